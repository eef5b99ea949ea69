// What the window's command line asks of a run: a recording to write, one to play back, and a
// trace of every tick. Everything is checked and opened before anything runs; no file written is
// one the run reads (its own files too: the settings, the world, the exercises) or writes.
#pragma once

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/file_identity.h"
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

// The files a run of the window reads and writes, told apart by device and inode as harbex-sim's
// are (cli/file_identity.h): the command line's and those the window finds by itself. Paths are
// kept, not identities, so that a file replaced since (a settings save makes a new inode) is
// still recognised.
class FilesInUse {
public:
    void Add(const std::string& what, const std::string& path, bool written);
    const std::vector<NamedFile>& Files() const { return files_; }
    // Raises InputError when a file written is the same file as another one here.
    void CheckApart() const;
    // Why the files of a save (each named for what it is, marked written) may not be written:
    // one of them is a file here, or two of them are one file; empty when they may.
    std::string Refusal(const std::vector<NamedFile>& saved) const;

private:
    std::vector<NamedFile> files_;
};

// The window's own files beside the command line's: the per-user settings, the places the world
// is looked for (the current folder's, then the resource folder's), the folder of the shipped
// exercises and the history of attempts.
struct RunPlaces {
    std::string settings;
    std::vector<std::string> worlds;
    std::string exerciseFolder;
    std::string history;
};

// The places as the window finds them, for the program's resource folder (share/harbex beside
// the program); no application object is needed.
RunPlaces FindRunPlaces(const std::string& resourceFolder);
// <folder of the running program>/../share/harbex.
std::string ProgramResourceFolder();

// Every file the run reads or writes: the places' (the files the world names in its url fields
// and EXTERNPROTOs, and what the worlds among them name in turn; each exercise and demonstration in the exercise folder), then --replay and --exercise, then
// the files written.
FilesInUse FilesOfRun(const WindowOptions& options, const RunPlaces& places);

// The running window's files, filled at start-up; every save from a dialog is checked against
// them before anything is opened.
extern FilesInUse theFilesInUse;

// Reads the recording to play (its rows starting from `atStart`, as harbex-sim's commands start
// from the load texts in force) and opens the files to write, in that order; raises
// RunOptionError.
RunFiles OpenRunFiles(const WindowOptions& options, const OperatorInput& atStart = OperatorInput{});
