// Telling by identity (device and inode), not by spelling, whether two paths name one file, so
// that no output of a run overwrites one of its inputs or another output.
#pragma once

#include <string>
#include <vector>

struct NamedFile {
    std::string option;  // "--trace", ...; "standard output" for the program's own output
    std::string path;    // empty for standard output
    bool output;
};

// Raises InputError naming both options when an output is the same file as an input or another
// output. Devices such as /dev/null may be named any number of times: writing there replaces
// nothing. Paths that name nothing yet are told apart by their folder and name.
void CheckDistinctFiles(const std::vector<NamedFile>& files);
