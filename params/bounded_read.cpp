/*
 * Gathers a descriptor's bytes block by block until its end, a failed read or too much data.
 */
#include "params/bounded_read.h"

#include <unistd.h>

#include <cerrno>

BoundedText ReadAtMost(int descriptor, std::size_t limit) {
    BoundedText read;
    char buffer[65536];
    // With `<=`, a file of exactly `limit` bytes gets one more read, meets its end and is not
    // called too large.
    while (read.text.size() <= limit) {
        const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            read.error = errno;
            return read;
        }
        if (got == 0)
            return read;
        read.text.append(buffer, static_cast<std::size_t>(got));
    }
    read.tooLarge = true;
    return read;
}
