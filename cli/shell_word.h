// A file name as one word of a POSIX shell's command line, for the commands the programs show the
// user to type again.
#pragma once

#include <string>
#include <string_view>

// In single quotes, where the shell takes every character as it is, a single quote in it written
// as '\'' (close, an escaped quote, open again); after "./" when it starts with '-', so that the
// command it is given to does not take it for an option.
inline std::string ShellWordForPath(std::string_view path) {
    std::string word = "'";
    if (!path.empty() && path.front() == '-')
        word += "./";
    for (const char c : path) {
        if (c == '\'')
            word += "'\\''";
        else
            word += c;
    }
    return word + "'";
}
