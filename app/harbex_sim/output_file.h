// A text output of harbex-sim: a file, or standard output for "-". A file's text is kept and
// written in blocks (the first small, so that a device that takes nothing ends the run at once);
// standard output's goes to the stream at once, in the order its outputs write it.
#pragma once

#include <cstddef>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// An output that could not be written: ends the run at once with status 2.
class WriteError : public std::runtime_error {
public:
    explicit WriteError(const std::string& message) : std::runtime_error(message) {}
};

class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Opens (creating or emptying) the file, or takes standard output for "-"; raises InputError
    // naming the option.
    void Open(const std::string& option, const std::string& path);
    bool IsOpen() const { return file_ != nullptr; }
    // Raises WriteError naming the output and the reason when the text cannot be written.
    void Write(std::string_view text);
    // Room for `size` characters at the end of the text, to be written there and handed over
    // with Advance; raises WriteError as Write does (it may write the text before).
    char* Reserve(std::size_t size);
    // Takes the characters written since Reserve up to `end`; raises WriteError as Write does.
    void Advance(char* end);
    // Writes what waits, then closes (standard output is flushed only); raises WriteError as
    // Write does.
    void Close();
    const std::string& Path() const { return path_; }

private:
    [[noreturn]] void Fail(int error);
    // Writes what waits; the error number where that failed, 0 otherwise.
    int WritePending();

    std::FILE* file_ = nullptr;
    std::vector<char> pending_;  // a file's text not yet written
    std::size_t used_ = 0;
    std::size_t block_ = 0;  // how much is kept before it is written
    bool standardOutput_ = false;
    std::string option_;
    std::string path_;
};

// Makes sure that Open can make or write the file later, without opening it now: a pipe's reader
// would see the end of its input and a file not yet there would be made. A link to nothing is
// written through, as Open does; a socket is refused. Raises InputError naming the option.
void CheckWritableLater(const std::string& option, const std::string& path);

// Writes text to standard output; raises WriteError naming it and the reason on failure.
void WriteStandardOutput(const std::string& text);
// Flushes standard output; raises WriteError as above.
void FlushStandardOutput();
