#include "output_file.h"

#include <filesystem>

#include "input_error.h"

OutputFile::~OutputFile() { Close(); }

void OutputFile::Open(const std::string& option, const std::string& path)
{
    path_ = path;
    if (path == "-") {
        file_ = stdout;
        standardOutput_ = true;
        return;
    }
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored))
        throw InputError(option + ": '" + path + "' is a folder, not a file");
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_)
        throw InputError(option + ": cannot write file '" + path + "'");
}

bool OutputFile::Close()
{
    if (!file_)
        return true;
    bool ok = std::fflush(file_) == 0 && !std::ferror(file_);
    if (!standardOutput_)
        ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    return ok;
}
