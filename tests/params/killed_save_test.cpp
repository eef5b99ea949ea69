// Saves of the INI-file store killed at any instant (kill -9): the file is always the old one or
// a whole new one, and the next save leaves nothing of the killed ones beside it.
#include "params/qsettings_store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <random>
#include <string>

namespace {

constexpr int kKeys = 24;

// Every key of one save holds the save's number, so a file mixed from two saves shows.
std::string Save(const std::string& path, long number) {
    QSettingsStore store(path);
    for (int k = 0; k < kKeys; ++k)
        store.WriteString("Drives", "K" + std::to_string(k), std::to_string(number));
    return store.Commit();
}

// The save number the file holds, or -1 when it is not one save's whole file.
long SavedNumber(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    std::map<std::string, std::string> values;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (const qsizetype eq = line.indexOf('='); eq > 0)
            values[line.left(eq).toStdString()] = line.mid(eq + 1).toStdString();
    }
    if (values.size() != kKeys)
        return -1;
    for (const auto& [key, value] : values) {
        if (value != values.begin()->second)
            return -1;
    }
    return std::stol(values.begin()->second);
}

QStringList Entries(const QTemporaryDir& dir) {
    return QDir(dir.path())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

TEST(KilledSave, FileIsOldOrWholeNewAndTheNextSaveLeavesNoTemporary) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("harbex.ini");
    ASSERT_EQ(Save(file.toStdString(), 0), "");

    std::minstd_rand random(22);
    std::uniform_int_distribution<int> delayUs(0, 4000);
    long last = 0;
    int killsThatLeftFiles = 0;
    for (int kill = 1; kill <= 200; ++kill) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (long round = 1;; ++round)
                Save(file.toStdString(), kill * 1000000L + round);
        }
        ::usleep(static_cast<useconds_t>(delayUs(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));

        const long now = SavedNumber(file);
        ASSERT_GE(now, last) << "after kill " << kill << ": not one save's whole file";
        last = now;
        if (Entries(dir).size() > 1)
            ++killsThatLeftFiles;
    }
    // Without it the test would show nothing: the kills must land inside saves.
    EXPECT_GT(killsThatLeftFiles, 0);

    ASSERT_EQ(Save(file.toStdString(), 1), "");
    EXPECT_EQ(Entries(dir), QStringList{"harbex.ini"});
    EXPECT_EQ(SavedNumber(file), 1);
}

}  // namespace
