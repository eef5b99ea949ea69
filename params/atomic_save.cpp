#include "params/atomic_save.h"

#include <QLockFile>
#include <QString>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <thread>

namespace {

std::string ErrorText(int error) { return std::strerror(error); }

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Copies the whole of one open file into another; empty on success, else the reason.
std::string CopyContent(int from, int to) {
    char buffer[65536];
    while (true) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return "cannot read it: " + ErrorText(errno);
        }
        if (got == 0)
            return {};
        if (!WriteAll(to, buffer, static_cast<std::size_t>(got)))
            return ErrorText(errno);
    }
}

// Where a library tells no reason for a failed write, the reason a small write of our own gets
// on the same file system (a full disk, most often).
std::string WhyWritesFail(int fd) {
    const off_t end = ::lseek(fd, 0, SEEK_END);
    char probe[512] = {};
    if (!WriteAll(fd, probe, sizeof probe) || ::fsync(fd) != 0)
        return ErrorText(errno);
    if (end >= 0 && ::ftruncate(fd, end) != 0)
        return ErrorText(errno);
    return {};
}

// The temporary file beside the target; removed unless it became the target.
struct TemporaryFile {
    std::string path;
    int fd = -1;
    ~TemporaryFile() {
        if (fd >= 0)
            ::close(fd);
        if (!path.empty())
            ::unlink(path.c_str());
    }
};

// What a temporary file's name starts with; every file of a save (its Qt lock and Qt's own
// temporaries included) starts so, and a name this distinct is nobody else's.
std::string TemporaryPrefix(const std::string& name) { return "." + name + ".saving."; }

// How old an empty lock file must be to be taken for abandoned: far longer than the instant in
// which a live owner's file is empty and not yet flocked.
constexpr long kEmptyLockMs = 250;

long AgeMs(const struct stat& info) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return (now.tv_sec - info.st_mtim.tv_sec) * 1000 +
           (now.tv_nsec - info.st_mtim.tv_nsec) / 1000000;
}

// Removes a Qt lock file whose owner is gone where Qt would wait for it: a live owner holds an
// flock on it, and one killed between creating it and writing its process id leaves it empty,
// which Qt takes for a live lock for 30 s. True when it removed the file.
bool RemoveAbandonedLock(const std::string& path, long emptyForMs = kEmptyLockMs) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool abandoned = false;
    struct stat held {};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode)) {
        char text[32] = {};
        const ssize_t got = ::read(fd, text, sizeof text - 1);
        const long pid = got > 0 ? std::strtol(text, nullptr, 10) : 0;
        if (pid > 0)
            abandoned = ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
        else
            abandoned = got == 0 && AgeMs(held) >= emptyForMs;
    }
    struct stat named {};
    // Only the file looked at: another saver may have put a new one in its place meanwhile.
    const bool removed = abandoned && ::lstat(path.c_str(), &named) == 0 &&
                         named.st_ino == held.st_ino && named.st_dev == held.st_dev &&
                         ::unlink(path.c_str()) == 0;
    ::close(fd);
    return removed;
}

// Removes what killed saves left beside the target. Called with the target's lock held: every
// save makes its temporaries only while it holds that lock, so whatever is there now is stale;
// so are the helper locks with which Qt removes a stale lock (NAME.lock.rmlock, .rmlock.rmlock)
// that nobody holds.
void RemoveStaleTemporaries(const std::string& folder, const std::string& name) {
    DIR* directory = ::opendir(folder.c_str());
    if (directory == nullptr)
        return;
    const std::string prefix = TemporaryPrefix(name);
    const std::string helperLock = name + ".lock.rmlock";
    const int at = ::dirfd(directory);
    while (const dirent* entry = ::readdir(directory)) {
        struct stat info {};
        if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) == 0 &&
            ::fstatat(at, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
            ::unlinkat(at, entry->d_name, 0);
        else if (std::strncmp(entry->d_name, helperLock.c_str(), helperLock.size()) == 0)
            RemoveAbandonedLock(folder + "/" + entry->d_name, 0);
    }
    ::closedir(directory);
}

mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

std::string SaveFileAtomically(const std::string& path, const FillTemporaryFile& fill,
                               const AtomicSaveOptions& options) {
    // Through a link the link stays and the file it names is replaced.
    std::string target = path;
    struct stat current {};
    const bool exists = ::stat(path.c_str(), &current) == 0;
    if (exists) {
        if (!S_ISREG(current.st_mode))
            return "it is not a regular file";
        if (char* resolved = ::realpath(path.c_str(), nullptr)) {
            target = resolved;
            std::free(resolved);
        }
    } else {
        if (errno != ENOENT)
            return ErrorText(errno);
        struct stat link {};
        if (::lstat(path.c_str(), &link) == 0)
            return "it is a link to nothing";
    }
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);

    if (options.makeFolder) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error)
            return "cannot make its folder: " + error.message();
    }

    // The same lock file that Qt's settings take, so that two savers never interleave. Held until
    // the temporary file is gone (it is destroyed first).
    const std::string lockPath = target + ".lock";
    QLockFile lock(QString::fromStdString(lockPath));
    bool locked = false;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(options.lockTimeoutMs);
    while (true) {
        RemoveAbandonedLock(lockPath + ".rmlock");  // Qt's own, taken to remove a stale lock
        RemoveAbandonedLock(lockPath);
        locked = lock.tryLock(0);
        if (locked || lock.error() != QLockFile::LockFailedError ||
            std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }

    TemporaryFile temporary;
    std::string pattern =
        folder + (slash == std::string::npos ? "/" : "") + TemporaryPrefix(name) + "XXXXXX";
    if (locked)
        RemoveStaleTemporaries(folder, name);
    temporary.fd = ::mkstemp(pattern.data());
    if (temporary.fd < 0)
        return "cannot create a file in its folder: " + ErrorText(errno);
    temporary.path = pattern;

    if (!locked) {
        const std::string lockName = "'" + lockPath + "'";
        if (lock.error() == QLockFile::LockFailedError)
            return "another program holds its lock file " + lockName + " (waited " +
                   std::to_string((options.lockTimeoutMs + 999) / 1000) + " s)";
        const std::string why = WhyWritesFail(temporary.fd);
        return "cannot create its lock file " + lockName + (why.empty() ? "" : ": " + why);
    }

    if (options.keepCurrentContent && exists) {
        const int in = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
        if (in < 0)
            return "cannot read it: " + ErrorText(errno);
        const std::string why = CopyContent(in, temporary.fd);
        ::close(in);
        if (!why.empty())
            return why;
    }
    const mode_t mode = exists ? (current.st_mode & 07777) : NewFileMode();
    const int closed = ::close(temporary.fd);
    temporary.fd = -1;
    if (closed != 0)
        return ErrorText(errno);

    if (std::string why = fill(temporary.path); !why.empty()) {
        const int probe = ::open(temporary.path.c_str(), O_WRONLY | O_CLOEXEC);
        if (probe >= 0) {
            const std::string cause = WhyWritesFail(probe);
            ::close(probe);
            if (!cause.empty())
                why += ": " + cause;
        }
        return why;
    }

    // The filler may have put a file of its own in the temporary's place: set the mode on that.
    if (::chmod(temporary.path.c_str(), mode) != 0)
        return "cannot set its permissions: " + ErrorText(errno);
    if (exists && ::chown(temporary.path.c_str(), current.st_uid, current.st_gid) != 0) {
        // Only the owner's group or root may keep another owner; the mode is what matters.
    }
    const int synced = ::open(temporary.path.c_str(), O_RDONLY | O_CLOEXEC);
    if (synced < 0)
        return ErrorText(errno);
    const bool onDisk = ::fsync(synced) == 0;
    const int syncError = errno;
    ::close(synced);
    if (!onDisk)
        return ErrorText(syncError);

    if (::rename(temporary.path.c_str(), target.c_str()) != 0)
        return "cannot replace it: " + ErrorText(errno);
    temporary.path.clear();
    // The rename itself lasts once the folder is on the disk.
    const int directory = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory >= 0) {
        ::fsync(directory);
        ::close(directory);
    }
    return {};
}
