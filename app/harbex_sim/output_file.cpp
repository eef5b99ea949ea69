#include "output_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "cli/input_error.h"
#include "params/error_text.h"

namespace {

[[noreturn]] void StandardOutputFails(int error) {
    throw WriteError(std::string("standard output: cannot write: ") + std::strerror(error));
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
