// harbex-sim --save-settings: the file is replaced whole or left as it was, never lost.
#include <gtest/gtest.h>

#include <QLockFile>
#include <QString>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "run_sim.h"
#include "tests/support/troubled_folder.h"

namespace {

// Differs from the 55. that a save with --defaults writes, so old and new contents can be told
// apart.
const std::string kOldSettings = "[Drives]\nTXMAX=42.\n";

// The names in a folder, to see that no temporary file is left behind.
std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // directory_iterator gives the names in no set order; sorted, two listings can be compared.
    std::sort(names.begin(), names.end());
    return names;
}

mode_t Mode(const std::string& path) {
    struct stat info {};
    // The mask drops the file type and keeps the permission, set-id and sticky bits; 0 stands for
    // a file that cannot be examined.
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST(SaveSettings, KeepsTheFilesPermissions) {
    SimFolder folder;
    folder.Write("s.ini", kOldSettings);
    // Narrower than the mode a newly created file usually gets, so a replacement that did not take
    // over the old mode would show.
    ASSERT_EQ(::chmod(folder.Path("s.ini").c_str(), 0600), 0);
    const SimRun run = folder.Run({"--defaults", "--ticks", "0", "--save-settings", "s.ini"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(Mode(folder.Path("s.ini")), 0600u);
    EXPECT_NE(folder.Read("s.ini").find("TXMAX=55."), std::string::npos);
    EXPECT_EQ(Names(folder.Path("")),
              (std::vector<std::string>{".stderr", ".stdout", "config", "s.ini"}));
}

// One way for a save to fail: either a TroubledFolder of the given kind, or an ordinary folder
// whose lock file the test holds.
struct FailedSave {
    const char* name;
    TroubledFolder::Kind kind;  // ignored when the lock is held
    bool lockHeld;
    const char* reason;  // a part of the reason the line gives
};

void PrintTo(const FailedSave& c, std::ostream* os) { *os << c.name; }

class SaveSettingsFails : public ::testing::TestWithParam<FailedSave> {};

TEST_P(SaveSettingsFails, LeavesTheOldFileAndSaysWhy) {
    const FailedSave& c = GetParam();
    SimFolder run;
    std::unique_ptr<TroubledFolder> troubled;
    std::string folder;
    std::unique_ptr<QLockFile> lock;
    // The read-only case expects another reason unless the test runs as root. The lock case
    // carries kFull, so it keeps its own.
    const std::string reason = c.kind == TroubledFolder::Kind::kReadOnly && ::geteuid() != 0
                                   ? "Permission denied"
                                   : c.reason;
    if (c.lockHeld) {
        folder = run.Path("settings");
        std::filesystem::create_directory(folder);
        run.Write("settings/s.ini", kOldSettings);
        ::chmod((folder + "/s.ini").c_str(), 0600);
        lock = std::make_unique<QLockFile>(QString::fromStdString(folder + "/s.ini.lock"));
        // Does not wait for the lock. It is held until the test ends, and so throughout the run.
        ASSERT_TRUE(lock->tryLock(0));
    } else {
        troubled = std::make_unique<TroubledFolder>(
            c.kind, TroubledFolder::File{"s.ini", kOldSettings, 0600});
        if (!troubled->Skipped().empty())
            GTEST_SKIP() << troubled->Skipped();
        folder = troubled->Path("");
        folder.pop_back();
    }
    // Listed after the lock is taken, so s.ini.lock belongs to both listings and only files the
    // run leaves or removes make a difference.
    const std::vector<std::string> before = Names(folder);
    const std::string target = folder + "/s.ini";

    // A run stuck waiting for the lock is killed after 20 seconds and then fails the next check
    // with exit status -1.
    const SimRun result = run.Run({"--defaults", "--ticks", "5", "--save-settings", target}, 20);
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(result.out, "");
    // The first line break is the last character, so there is no second line. Empty text would
    // also pass, as size() - 1 wraps round to npos; the search for target below rules that out.
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
    EXPECT_NE(result.err.find(target), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(reason), std::string::npos) << result.err;
    // Opened directly because SimFolder::Read looks under its own root, while target may lie in
    // the troubled folder.
    std::FILE* file = std::fopen(target.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    char buffer[256] = {};
    // The buffer is larger than the 19 bytes of the old settings, so a file with something added
    // compares unequal too.
    const std::size_t got = std::fread(buffer, 1, sizeof buffer, file);
    std::fclose(file);
    EXPECT_EQ(std::string(buffer, got), kOldSettings);
    EXPECT_EQ(Mode(target), 0600u);
    EXPECT_EQ(Names(folder), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveSettingsFails,
    ::testing::Values(
        FailedSave{"full_disk", TroubledFolder::Kind::kFull, false, "No space left on device"},
        FailedSave{"read_only_folder", TroubledFolder::Kind::kReadOnly, false,
                   "Read-only file system"},
        FailedSave{"lock_held_by_another_program", TroubledFolder::Kind::kFull, true, "lock"}),
    [](const ::testing::TestParamInfo<FailedSave>& info) { return std::string(info.param.name); });

}  // namespace
