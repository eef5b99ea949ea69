// Reading a whole input file with a bound, so that a device or a file that never ends stops there
// instead of taking all memory. Shared by every reader of a file the operator names.
#pragma once

#include <cstddef>
#include <string>

struct BoundedText {
    std::string text;       // what was read, at most the limit and one byte more
    bool tooLarge = false;  // the file holds more than the limit
    int error = 0;          // errno of a read that failed, else 0
};

// Reads the open descriptor to its end or one byte past `limit`; it stays open.
BoundedText ReadAtMost(int descriptor, std::size_t limit);
