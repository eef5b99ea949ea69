// A text output of harbex-sim: a file, or standard output for "-".
#pragma once

#include <cstdio>
#include <string>

class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Opens (creating or emptying) the file; raises InputError naming the option.
    void Open(const std::string& option, const std::string& path);
    bool IsOpen() const { return file_ != nullptr; }
    void Write(const std::string& text) { std::fputs(text.c_str(), file_); }
    // Flushes and closes; false when anything written was lost.
    bool Close();
    const std::string& Path() const { return path_; }

private:
    std::FILE* file_ = nullptr;
    bool standardOutput_ = false;
    std::string path_;
};
