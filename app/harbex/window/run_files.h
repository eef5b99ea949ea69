// What the window's command line asks of a run: a recording to write, one to play back, and a
// trace of every tick. Everything is checked and opened before anything runs.
#pragma once

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "input/commands_format.h"
#include "window/window_options.h"

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using OwnedFile = std::unique_ptr<std::FILE, FileCloser>;

struct RunFiles {
    std::string recordPath;
    OwnedFile record;
    std::string tracePath;
    OwnedFile trace;
    std::string replayPath;
    bool replaying = false;
    std::vector<CommandRow> replay;
};

// Bad input on the window's command line: one line naming the option or the file and line.
class RunOptionError : public std::runtime_error {
public:
    explicit RunOptionError(const std::string& what) : std::runtime_error(what) {}
};

// Reads the recording to play (its rows starting from `atStart`, as harbex-sim's commands start
// from the load texts in force) and opens the files to write, in that order; raises
// RunOptionError.
RunFiles OpenRunFiles(const WindowOptions& options, const OperatorInput& atStart = OperatorInput{});
