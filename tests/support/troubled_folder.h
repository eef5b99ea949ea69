// Folders where writing fails the way it does on a user's machine: a tiny file system that is
// full, and a folder that cannot be written. Both need a mount of their own where the test runs
// as root (root writes into any folder whatever its permissions); where mounting is not allowed
// the folder is not made and Skipped() says why.
#pragma once

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

class TroubledFolder {
public:
    enum class Kind { kFull, kReadOnly };

    // Files put in before the trouble starts are there afterwards.
    struct File {
        std::string name;
        std::string content;
        mode_t mode;
    };

    TroubledFolder(Kind kind, const File& file) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "harbex-troubled-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            why_ = "cannot make a temporary folder";
            return;
        }
        path_ = pattern;
        const bool root = ::geteuid() == 0;
        if (kind == Kind::kFull || root) {
            if (::mount("tmpfs", path_.c_str(), "tmpfs", 0, "size=16k,mode=0755") != 0) {
                why_ =
                    std::string("cannot mount a small file system here: ") + std::strerror(errno);
                return;
            }
            mounted_ = true;
        }
        if (!Put(file))
            return;
        if (kind == Kind::kFull) {
            Fill();
        } else if (mounted_) {
            if (::mount("tmpfs", path_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) != 0)
                why_ =
                    std::string("cannot make the file system read-only: ") + std::strerror(errno);
        } else {
            ::chmod(path_.c_str(), 0555);
        }
    }

    ~TroubledFolder() {
        if (mounted_)
            ::umount2(path_.c_str(), MNT_DETACH);
        if (!path_.empty()) {
            ::chmod(path_.c_str(), 0755);
            std::error_code ignored;
            std::filesystem::remove_all(path_, ignored);
        }
    }

    TroubledFolder(const TroubledFolder&) = delete;
    TroubledFolder& operator=(const TroubledFolder&) = delete;

    // Why the folder could not be made; empty when it is ready.
    const std::string& Skipped() const { return why_; }
    std::string Path(const std::string& name) const { return path_ + "/" + name; }

private:
    bool Put(const File& file) {
        std::FILE* out = std::fopen(Path(file.name).c_str(), "wb");
        if (!out ||
            std::fwrite(file.content.data(), 1, file.content.size(), out) != file.content.size() ||
            std::fclose(out) != 0 || ::chmod(Path(file.name).c_str(), file.mode) != 0) {
            why_ = "cannot put the old file in place";
            return false;
        }
        return true;
    }

    // Writes a filler until the file system has no block left.
    void Fill() {
        std::FILE* filler = std::fopen(Path(".filler").c_str(), "wb");
        if (!filler) {
            why_ = "cannot fill the file system";
            return;
        }
        std::setvbuf(filler, nullptr, _IONBF, 0);
        const char block[512] = {};
        while (std::fwrite(block, 1, sizeof block, filler) == sizeof block) {
        }
        std::fclose(filler);
    }

    std::string path_;
    std::string why_;
    bool mounted_ = false;
};
