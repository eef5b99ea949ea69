/*
 * Copies a settings source into a temporary file that lives as long as the object. The constructor
 * reads the whole input up to a limit, then creates and fills the copy; Path gives its name and
 * the destructor deletes it. The object must therefore outlive any use of that path.
 */
#include "settings_copy.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "cli/input_error.h"
#include "params/bounded_read.h"
#include "params/error_text.h"

namespace {

// Far more than the 26 parameters need; /dev/zero and the like end here.
constexpr std::size_t kLargestSettings = 16u << 20;

}  // namespace

SettingsCopy::SettingsCopy(const std::string& path) {
    const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        throw InputError("--settings: cannot read file " + Quoted(path) + ": " +
                         std::strerror(errno));
    const BoundedText read = ReadAtMost(in, kLargestSettings);
    ::close(in);
    if (read.error != 0)
        throw InputError("--settings: cannot read file " + Quoted(path) + ": " +
                         std::strerror(read.error));
    if (read.tooLarge)
        throw InputError("--settings: " + Quoted(path) + " gives more than " +
                         std::to_string(kLargestSettings >> 20) + " MB; that is no settings file");
    const std::string& text = read.text;

    std::string pattern =
        (std::filesystem::temp_directory_path() / "harbex-sim-settings-XXXXXX").string();
    // mkstemp replaces the six X in place, so the pattern must be a writable string, and creates
    // the file under a name not yet taken.
    const int out = ::mkstemp(pattern.data());
    if (out < 0)
        throw InputError("--settings: cannot make a copy of " + Quoted(path) + ": " +
                         std::strerror(errno));
    copy_ = pattern;
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = ::write(out, text.data() + done, text.size() - done);
        // A signal came before anything was written: the same bytes are tried again.
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0) {
            // Saved first, because close may change errno.
            const int error = errno;
            ::close(out);
            throw InputError("--settings: cannot make a copy of " + Quoted(path) + ": " +
                             std::strerror(error));
        }
        // A write may take fewer bytes than asked; the loop goes on from there.
        done += static_cast<std::size_t>(written);
    }
    // Some file systems report a failed write only on close.
    if (::close(out) != 0)
        throw InputError("--settings: cannot make a copy of " + Quoted(path) + ": " +
                         std::strerror(errno));
}

SettingsCopy::~SettingsCopy() {
    if (!copy_.empty())
        ::unlink(copy_.c_str());
}
