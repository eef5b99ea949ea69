#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "cli/input_error.h"
#include "params/error_text.h"

namespace {

[[noreturn]] void StandardOutputFails(int error) {
    throw WriteError(std::string("standard output: cannot write: ") + std::strerror(error));
}

// Where a path's links lead while they lead to nothing: the file that writing through it makes.
std::filesystem::path EndOfLinks(const std::filesystem::path& path) {
    std::filesystem::path at = path;
    std::error_code error;
    // The kernel's own limit on links in a row; stat has refused a longer chain already.
    for (int hop = 0; hop < 40 && std::filesystem::is_symlink(at, error); ++hop) {
        const std::filesystem::path next = std::filesystem::read_symlink(at, error);
        if (error)
            break;
        at = next.is_absolute() ? next : at.parent_path() / next;
    }
    return at;
}

}  // namespace

OutputFile::~OutputFile() {
    if (file_ && !standardOutput_)
        std::fclose(file_);
}

void OutputFile::Open(const std::string& option, const std::string& path) {
    option_ = option;
    path_ = path;
    if (path == "-") {
        file_ = stdout;
        standardOutput_ = true;
        return;
    }
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored))
        throw InputError(option + ": " + Quoted(path) + " is a folder, not a file");
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_)
        throw InputError(option + ": cannot write file " + Quoted(path) + ": " +
                         std::strerror(errno));
}

void OutputFile::Fail(int error) {
    if (standardOutput_)
        StandardOutputFails(error);
    throw WriteError(option_ + ": cannot write file " + Quoted(path_) + ": " +
                     std::strerror(error));
}

void OutputFile::Write(const std::string& text) {
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::ferror(file_))
        Fail(errno != 0 ? errno : EIO);
}

void OutputFile::Close() {
    if (!file_)
        return;
    std::FILE* file = file_;
    file_ = nullptr;
    errno = 0;
    if (std::fflush(file) != 0 || std::ferror(file)) {
        const int error = errno != 0 ? errno : EIO;
        if (!standardOutput_)
            std::fclose(file);
        Fail(error);
    }
    if (!standardOutput_ && std::fclose(file) != 0)
        Fail(errno);
}

void CheckWritableLater(const std::string& option, const std::string& path) {
    const auto cannotWrite = [&](int error) {
        return InputError(option + ": cannot write file " + Quoted(path) + ": " +
                          std::strerror(error));
    };
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            throw InputError(option + ": " + Quoted(path) + " is a folder, not a file");
        // Opening one fails (ENXIO) only after the run.
        if (S_ISSOCK(info.st_mode))
            throw cannotWrite(ENXIO);
        if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
            throw cannotWrite(errno);
        return;
    }
    if (errno != ENOENT)
        throw cannotWrite(errno);
    // Not there yet: the folder it is to be made in must let it be made.
    std::filesystem::path folder = EndOfLinks(path).parent_path();
    if (folder.empty())
        folder = ".";
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        throw cannotWrite(errno);
}

void WriteStandardOutput(const std::string& text) {
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::ferror(stdout))
        StandardOutputFails(errno != 0 ? errno : EIO);
}

void FlushStandardOutput() {
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        StandardOutputFails(errno != 0 ? errno : EIO);
}
