/*
 * Resolves each named file to a device and inode, then compares the files in pairs and throws on
 * the first clash that involves an output. Nothing is opened or created here, so the check can run
 * before an output is emptied.
 */
#include "cli/file_identity.h"

#include <sys/stat.h>
#include <unistd.h>

#include <optional>

#include "cli/input_error.h"
#include "params/error_text.h"

namespace {

struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    std::string name;  // for a file not there yet: its name in the folder given by device/inode
    bool characterDevice = false;

    // The name is empty for a file that exists, so a folder and a new file inside it, which share
    // device and inode, still differ.
    bool operator==(const Identity& other) const {
        return device == other.device && inode == other.inode && name == other.name;
    }
};

std::optional<Identity> Identify(const NamedFile& file) {
    struct stat info {};
    if (file.path.empty()) {
        // Asking the descriptor finds the file that the shell redirected standard output to, whose
        // path is not known here.
        if (::fstat(STDOUT_FILENO, &info) != 0)
            return std::nullopt;
    } else if (::stat(file.path.c_str(), &info) != 0) {
        // Not there yet: the folder it would be made in, and its name there.
        const std::size_t slash = file.path.rfind('/');
        // The slash stays with the folder: "/run.csv" gives "/" and "run.csv", where cutting
        // before it would leave an empty folder name.
        const std::string folder =
            slash == std::string::npos ? "." : file.path.substr(0, slash + 1);
        struct stat folderInfo {};
        if (::stat(folder.c_str(), &folderInfo) != 0)
            return std::nullopt;
        return Identity{folderInfo.st_dev, folderInfo.st_ino,
                        slash == std::string::npos ? file.path : file.path.substr(slash + 1),
                        false};
    }
    return Identity{info.st_dev, info.st_ino, {}, S_ISCHR(info.st_mode)};
}

std::string Describe(const NamedFile& file) {
    return file.path.empty() ? file.option : file.option + " " + Quoted(file.path);
}

}  // namespace

void CheckDistinctFiles(const std::vector<NamedFile>& files) {
    std::vector<std::optional<Identity>> identities;
    for (const NamedFile& file : files)
        identities.push_back(Identify(file));
    for (std::size_t j = 1; j < files.size(); ++j) {
        for (std::size_t i = 0; i < j; ++i) {
            // Two inputs may share a file, since neither is written.
            if (!files[i].output && !files[j].output)
                continue;
            // A file that could not be identified counts as distinct, so it raises no error here.
            if (!identities[i] || !identities[j] || !(*identities[i] == *identities[j]))
                continue;
            if (identities[i]->characterDevice)
                continue;
            // The line starts with the option named on the command line, the later one.
            const NamedFile& subject = files[j].path.empty() ? files[i] : files[j];
            // Standard output has no path to quote, so when it is the later of the two they trade
            // places.
            const NamedFile& other = files[j].path.empty() ? files[j] : files[i];
            throw InputError(subject.option + ": " + Quoted(subject.path) +
                             " is the same file as " + Describe(other) +
                             "; give each its own file");
        }
    }
}
