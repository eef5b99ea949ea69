#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

// The first block is the size that the C library's stream would have written at; each after is
// twice the one before, up to the largest.
constexpr std::size_t kFirstBlock = 4096;
constexpr std::size_t kLargestBlock = 1 << 16;

}  // namespace

OutputFile::~OutputFile() {
    // A run that ends on an error keeps what it wrote, as the stream's own close would.
    if (file_ && !standardOutput_) {
        WritePending();
        std::fclose(file_);
    }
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
    // The blocks are written as they are, in one write each.
    std::setvbuf(file_, nullptr, _IONBF, 0);
    pending_.resize(kLargestBlock);
    block_ = kFirstBlock;
}

void OutputFile::Fail(int error) {
    if (standardOutput_)
        StandardOutputFails(error);
    throw WriteError(option_ + ": cannot write file " + Quoted(path_) + ": " +
                     std::strerror(error));
}

int OutputFile::WritePending() {
    if (used_ == 0)
        return 0;
    const std::size_t size = used_;
    used_ = 0;
    errno = 0;
    if (std::fwrite(pending_.data(), 1, size, file_) != size || std::ferror(file_))
        return errno != 0 ? errno : EIO;
    block_ = std::min(block_ * 2, kLargestBlock);
    return 0;
}

void OutputFile::Write(std::string_view text) {
    if (text.empty())
        return;
    char* at = Reserve(text.size());
    std::memcpy(at, text.data(), text.size());
    Advance(at + text.size());
}

char* OutputFile::Reserve(std::size_t size) {
    if (standardOutput_) {
        if (pending_.size() < size)
            pending_.resize(size);
        return pending_.data();
    }
    if (used_ + size > block_) {
        if (const int error = WritePending())
            Fail(error);
    }
    if (pending_.size() < used_ + size)
        pending_.resize(used_ + size);
    return pending_.data() + used_;
}

void OutputFile::Advance(char* end) {
    if (standardOutput_) {
        const auto size = static_cast<std::size_t>(end - pending_.data());
        errno = 0;
        if (std::fwrite(pending_.data(), 1, size, file_) != size || std::ferror(file_))
            Fail(errno != 0 ? errno : EIO);
        return;
    }
    used_ = static_cast<std::size_t>(end - pending_.data());
    if (used_ >= block_) {
        if (const int error = WritePending())
            Fail(error);
    }
}

void OutputFile::Close() {
    if (!file_)
        return;
    if (const int error = standardOutput_ ? 0 : WritePending()) {
        std::fclose(file_);
        file_ = nullptr;
        Fail(error);
    }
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
