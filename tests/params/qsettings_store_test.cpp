// The INI-file settings store on temporary files: kinds, defaults, hand-edited and broken files.
#include "params/qsettings_store.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <string>

#include <QLockFile>

#include <sys/mount.h>
#include <sys/stat.h>

#include "expected_parameters.h"
#include "params/crane_parameters.h"
#include "params/memory_store.h"
#include "tests/support/troubled_folder.h"

namespace {

// The per-user location, set before anything asks QSettings for its paths.
QTemporaryDir* configHome = nullptr;

// Gives each test a temporary folder of its own and puts the global theCraneParameters back
// afterwards, because LoadCraneParameters fills that global and the tests also change it directly.
// The per-user location under configHome is not covered by this: it is shared by the whole run, so
// a test that leaves a file there must remove it.
class QSettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        saved_ = theCraneParameters;
    }
    void TearDown() override { theCraneParameters = saved_; }

    std::string Path(const char* name) const { return dir_.filePath(name).toStdString(); }

    // Returns the path in the form the store's constructor takes. The file is closed on return, so
    // its content is written out before a store opens it. The check is an EXPECT because ASSERT
    // can't be used in a function that returns a value.
    std::string WriteFile(const char* name, const QByteArray& content) const {
        QFile file(dir_.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return Path(name);
    }

    // A file that can't be opened reads as empty, so a missing file and an empty one look the same
    // to the caller.
    static QByteArray ReadFile(const std::string& path) {
        QFile file(QString::fromStdString(path));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir_;
    CraneParameters saved_{};
};

void ExpectDefaults() { expected::ExpectLoadedDefaults(theCraneParameters); }

TEST_F(QSettingsStoreTest, PerUserStoreLivesUnderTheConfigHome) {
    // Without a path the store picks the per-user file, which lies in the temporary home only
    // because main sets XDG_CONFIG_HOME first.
    QSettingsStore store;
    EXPECT_EQ(store.FilePath(),
              QDir(configHome->path()).filePath("HARBEX/harbex.ini").toStdString());
}

TEST_F(QSettingsStoreTest, PerUserStoreReadsNoOtherFile) {
    // A file beside the user's, where QSettings looks for organisation-wide values.
    const QString organisationWide = QDir(configHome->path()).filePath("HARBEX.ini");
    {
        QFile file(organisationWide);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Both values differ from the defaults (1.5 and 1.3 m), so a fallback to this file would
        // show in ExpectDefaults.
        file.write("[Drives]\nWXACCEL=9\n[Cabling]\nA12=4321\n");
    }
    {
        QSettingsStore store;
        LoadCraneParameters(store);
    }
    // Removed before the check, so that the file is gone for later tests whatever the result.
    QFile::remove(organisationWide);
    ExpectDefaults();
}

TEST_F(QSettingsStoreTest, MissingFileGivesEveryDefaultAndIsNotCreated) {
    const std::string path = Path("none.ini");
    {
        // The store is destroyed before the file is looked for, so a write made on destruction
        // would be noticed as well as one made by Flush.
        QSettingsStore store(path);
        LoadCraneParameters(store);
        EXPECT_TRUE(store.Flush());
    }
    ExpectDefaults();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
}

TEST_F(QSettingsStoreTest, LoadingAnExistingFileLeavesItUntouched) {
    const QByteArray content = "[Drives]\nWXACCEL=2.5\n";
    const std::string path = WriteFile("some.ini", content);
    {
        QSettingsStore store(path);
        LoadCraneParameters(store);
        store.Flush();
    }
    EXPECT_EQ(theCraneParameters.wxAccel, 2.5);
    EXPECT_EQ(ReadFile(path), content);
}

TEST_F(QSettingsStoreTest, SavedParametersLoadBackFromTheFile) {
    const std::string path = Path("saved.ini");
    CraneParameters& p = theCraneParameters;
    {
        // Loading from a store without a file sets every persisted field to its default, so fields
        // not assigned below have known values, such as WXMIN=-0.5.
        QSettingsStore empty(Path("empty.ini"));
        LoadCraneParameters(empty);
    }
    p.txMax = 55.0;
    p.wxAccel = 1.25;
    p.a12 = 1.234;
    // The largest length that fits: 4294967.295 m is 4294967295 mm, whose 32 bits read as a signed
    // number are -1. That is why the file shows C14=-1, and loading takes the same bits as
    // unsigned to get the metres back.
    p.c14 = 4294967.295;
    p.ks = 2.0e7;
    // Infinity is saved as "1.e+999", a number too large for a double, so that reading it
    // overflows back to infinity.
    p.ds = std::numeric_limits<double>::infinity();
    p.skew = -1;
    p.sway = std::numeric_limits<std::int32_t>::min();
    p.swing = 4;
    {
        QSettingsStore store(path);
        SaveCraneParameters(store);
        EXPECT_TRUE(store.Flush());
    }
    const QByteArray text = ReadFile(path);
    for (const char* line : {"TXMAX=55.", "WXMIN=-0.5", "A12=1234", "C14=-1", "KS=20000000.",
                             "DS=1.e+999", "Skew=-1", "Sway=-2147483648", "Swing=4"}) {
        EXPECT_TRUE(text.contains(line)) << line << " in\n" << text.toStdString();
    }
    const CraneParameters written = p;
    // Clears the set so that the comparisons below can hold only if the load really fills the
    // fields.
    std::memset(static_cast<void*>(&p), 0, sizeof p);
    QSettingsStore again(path);
    LoadCraneParameters(again);
    EXPECT_EQ(p.txMax, written.txMax);
    EXPECT_EQ(p.wxAccel, written.wxAccel);
    EXPECT_EQ(p.a12, written.a12);
    EXPECT_EQ(p.c14, written.c14);
    EXPECT_EQ(p.ks, written.ks);
    EXPECT_EQ(p.ds, written.ds);
    EXPECT_EQ(p.skew, -1);
    EXPECT_EQ(p.sway, written.sway);
    EXPECT_EQ(p.swing, 4);
}

TEST_F(QSettingsStoreTest, BinaryGarbageGivesEveryDefault) {
    QByteArray garbage;
    for (int i = 0; i < 4096; ++i) {
        // 37 is odd, so the low byte takes all 256 values before it repeats; the 4096 bytes hold
        // each value 16 times, zero bytes and line ends included.
        garbage.append(static_cast<char>((i * 37 + 11) & 0xff));
    }
    const std::string path = WriteFile("garbage.ini", garbage);
    QSettingsStore store(path);
    LoadCraneParameters(store);
    ExpectDefaults();
}

TEST_F(QSettingsStoreTest, UnreadableFileGivesEveryDefault) {
    // A folder under the file's name exists but can't be read as a file, which must count as
    // having no values.
    QDir(dir_.path()).mkdir("folder.ini");
    QSettingsStore store(Path("folder.ini"));
    LoadCraneParameters(store);
    ExpectDefaults();
}

struct IntCase {
    const char* stored;
    std::uint32_t read;
};

// Text is accepted as a whole number from -2147483648 to 4294967295 and returned as its 32 bits,
// so "-1" reads as 4294967295. One step past either end, a fraction, an exponent, hex, a comma or
// empty text gives the caller's default, here 7. Quotes belong to the INI syntax and are removed,
// so "\"12\"" is 12.
TEST_F(QSettingsStoreTest, IntegersOfTheWrongKindGiveTheDefault) {
    const IntCase cases[] = {
        {"1234", 1234},
        {"-1", 4294967295u},
        {"-2147483648", 2147483648u},
        {"4294967295", 4294967295u},
        {"+17", 17},
        {"4294967296", 7},
        {"-2147483649", 7},
        {"abc", 7},
        {"12.5", 7},
        {"1e3", 7},
        {"0x10", 7},
        {"", 7},
        {"1,2", 7},
        {"\"12\"", 12},
    };
    QByteArray content = "[Cabling]\n";
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // The key is the case's index, K0, K1 and so on; the loop below builds the same names to
        // find each case again.
        content += "K" + QByteArray::number(static_cast<int>(i)) + "=" + cases[i].stored + "\n";
    }
    QSettingsStore store(WriteFile("ints.ini", content));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(store.GetInt("Cabling", "K" + std::to_string(i), 7), cases[i].read)
            << cases[i].stored;
    }
    EXPECT_EQ(store.GetInt("Cabling", "Missing", 7), 7u);
}

// A dimension must be a whole number of millimetres: "abc" and "5.5" both give the default, while
// 6000 loads as 6.0 m. One bad entry does not spoil the others.
TEST_F(QSettingsStoreTest, TextUnderACablingKeyLoadsTheDefault) {
    QSettingsStore store(WriteFile("text.ini", "[Cabling]\nA12=abc\nA23=5.5\nA14=6000\n"));
    LoadCraneParameters(store);
    EXPECT_EQ(theCraneParameters.a12, 1.3);
    EXPECT_EQ(theCraneParameters.a23, 5.78);
    EXPECT_EQ(theCraneParameters.a14, 6.0);
}

// QSettings takes an unquoted comma as a list separator, so the store has to give the list back as
// the text that was typed, including the space in "1.5, 2". The %20 is how QSettings writes a
// space in a section name.
TEST_F(QSettingsStoreTest, HandEditedTextWithCommasReadsAsWritten) {
    QSettingsStore store(WriteFile("commas.ini",
                                   "[Drives]\nWXACCEL=1.5, 2\nTXMAX=1,5\nCLMAX=\"3,5\"\n"
                                   "[Cable%20Dynamics]\nKS=7e6,x\n"));
    EXPECT_EQ(store.GetString("Drives", "WXACCEL", "d"), "1.5, 2");
    EXPECT_EQ(store.GetString("Drives", "TXMAX", "d"), "1,5");
    EXPECT_EQ(store.GetString("Drives", "CLMAX", "d"), "3,5");
    EXPECT_EQ(store.GetString("Cable Dynamics", "KS", "d"), "7e6,x");
    LoadCraneParameters(store);
    // The store hands over the full text and the number reader stops at the comma, so "1.5, 2"
    // loads as 1.5 and "1,5" as 1, not as one and a half.
    EXPECT_EQ(theCraneParameters.wxAccel, 1.5);
    EXPECT_EQ(theCraneParameters.txMax, 1.0);
    EXPECT_EQ(theCraneParameters.ks, 7e6);
}

TEST_F(QSettingsStoreTest, StringsAndIntegersKeepTheirValues) {
    const std::string path = Path("kinds.ini");
    {
        QSettingsStore store(path);
        // These texts clash with the INI syntax: a comma separates list items, a leading @ marks a
        // typed value in QSettings, and a semicolon starts a comment. The empty text must stay
        // apart from a missing key, which gives "d".
        EXPECT_TRUE(store.WriteString("Drives", "A", "a,b"));
        EXPECT_TRUE(store.WriteString("Drives", "B", ""));
        EXPECT_TRUE(store.WriteString("Drives", "C", "@odd ; text"));
        EXPECT_TRUE(store.WriteInt("Controllers", "D", -1));
        EXPECT_TRUE(store.WriteInt("Controllers", "E", std::numeric_limits<std::int32_t>::min()));
        EXPECT_TRUE(store.Flush());
    }
    QSettingsStore store(path);
    EXPECT_EQ(store.GetString("Drives", "A", "d"), "a,b");
    EXPECT_EQ(store.GetString("Drives", "B", "d"), "");
    EXPECT_EQ(store.GetString("Drives", "C", "d"), "@odd ; text");
    EXPECT_EQ(store.GetString("Drives", "Missing", "d"), "d");
    EXPECT_EQ(store.GetInt("Controllers", "D", 7), 4294967295u);
    EXPECT_EQ(store.GetInt("Controllers", "E", 7), 2147483648u);
    // A whole number read as text is its digits.
    EXPECT_EQ(store.GetString("Controllers", "D", "d"), "-1");
}

TEST_F(QSettingsStoreTest, FlushReportsAFileThatCannotBeWritten) {
    WriteFile("plain", "x");
    // "plain" is an ordinary file, so no folder of that name can be made to hold harbex.ini, and
    // Flush has to return false.
    QSettingsStore store(Path("plain") + "/harbex.ini");
    store.WriteInt("Cabling", "A12", 1);
    EXPECT_FALSE(store.Flush());
}

TEST_F(QSettingsStoreTest, CommitKeepsTheFilesOtherValuesAndItsPermissions) {
    const std::string path = WriteFile("user.ini", "[Window]\nPlace=10 20\n[Drives]\nTXMAX=1.\n");
    // Sets a mode that a newly made file would not normally get, so a save that replaces the file
    // without carrying its permissions over is caught.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    QSettingsStore store(path);
    store.WriteString("Drives", "TXMAX", "55.");
    EXPECT_EQ(store.Commit(), "");
    const QByteArray text = ReadFile(path);
    EXPECT_TRUE(text.contains("Place=10 20")) << text.toStdString();
    EXPECT_TRUE(text.contains("TXMAX=55.")) << text.toStdString();
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    // Hidden files count too, so a leftover temporary or lock file would raise the number above
    // one.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).size(), 1)
        << "a temporary file is left";
}

TEST_F(QSettingsStoreTest, FirstSaveOfThePerUserStoreMakesItsFolder) {
    // Removes the folder first, since an earlier test may already have made it, and the save must
    // create it itself.
    QDir(QDir(configHome->path()).filePath("HARBEX")).removeRecursively();
    QSettingsStore store;
    store.WriteInt("Cabling", "A12", 1400);
    EXPECT_EQ(store.Commit(), "");
    EXPECT_TRUE(ReadFile(store.FilePath()).contains("A12=1400"));
    // Left in place, A12=1400 would load as 1.4 m in PerUserStoreReadsNoOtherFile, which expects
    // the defaults from this same location.
    QFile::remove(QString::fromStdString(store.FilePath()));
}

// The store in memory reads back what was written to it exactly as the file does once saved:
// texts and whole numbers under either kind of read, and the default for what it lacks.
TEST_F(QSettingsStoreTest, MemoryStoreReadsBackAsTheSavedFileDoes) {
    // isText picks the kind of write: text is null for whole numbers, and number is unused for
    // texts.
    struct Write {
        const char* key;
        bool isText;
        const char* text;
        std::int32_t number;
    };
    const Write writes[] = {
        {"Text", true, "1.5", 0},
        {"Empty", true, "", 0},
        {"Commas", true, "a,b", 0},
        {"WholeText", true, "1300", 0},
        {"SignedText", true, "+7", 0},
        {"LargestText", true, "4294967295", 0},
        {"TooLargeText", true, "4294967296", 0},
        {"NegativeText", true, "-2147483648", 0},
        {"Minus", false, nullptr, -1},
        {"Lowest", false, nullptr, std::numeric_limits<std::int32_t>::min()},
        {"Zero", false, nullptr, 0},
    };
    MemoryStore memory;
    {
        QSettingsStore file(Path("same.ini"));
        for (const Write& w : writes) {
            // Both stores get the same writes through the common interface, so any difference
            // found below comes from how they hold or read the values.
            for (SettingsStore* store :
                 {static_cast<SettingsStore*>(&memory), static_cast<SettingsStore*>(&file)}) {
                ASSERT_TRUE(w.isText ? store->WriteString("Section", w.key, w.text)
                                     : store->WriteInt("Section", w.key, w.number));
            }
        }
        ASSERT_EQ(file.Commit(), "");
    }
    QSettingsStore saved(Path("same.ini"));
    EXPECT_EQ(memory.Size(), std::size(writes));
    for (const Write& w : writes) {
        EXPECT_EQ(memory.GetString("Section", w.key, "d"), saved.GetString("Section", w.key, "d"))
            << w.key;
        EXPECT_EQ(memory.GetInt("Section", w.key, 7), saved.GetInt("Section", w.key, 7)) << w.key;
    }
    EXPECT_EQ(memory.GetString("Section", "Missing", "d"), "d");
    // "Text" exists under "Section" only, so this shows that the section is part of the lookup and
    // not just the key.
    EXPECT_EQ(memory.GetInt("Other", "Text", 7), 7u);
    EXPECT_EQ(memory.Find("Other", "Text"), nullptr);
}

enum class Trouble { kFullDisk, kReadOnlyFolder, kLockHeld };

// Makes room on the full folder's file system, as an operator freeing space would.
bool MakeRoom(const TroubledFolder& folder) {
    std::string path = folder.Path("");
    path.pop_back();
    // A remount keeps the files in place and only raises the size limit, so the store can carry on
    // with the same file.
    return ::mount("tmpfs", path.c_str(), "tmpfs", MS_REMOUNT, "size=1m") == 0;
}

class QSettingsStoreCommitFails : public QSettingsStoreTest,
                                  public ::testing::WithParamInterface<Trouble> {};

// Runs in three stages. First a commit fails: it must return a reason and leave the file's bytes
// alone, while the store still reads its new value. Then, with the trouble gone, committing a
// different setting must not carry the failed values along. Last, writing the failed value again
// saves it. The read-only case ends after the first stage.
TEST_P(QSettingsStoreCommitFails, LeavesTheFileAsItWasAndSaysWhy) {
    const QByteArray old = "[Drives]\nTXMAX=42.\n";
    std::unique_ptr<TroubledFolder> troubled;
    std::unique_ptr<QLockFile> lock;
    std::string path;
    if (GetParam() == Trouble::kLockHeld) {
        path = WriteFile("harbex.ini", old);
        // Holds the lock file from outside the store. The name, the path plus ".lock", has to
        // match the one Commit takes, or the commit would go through.
        lock = std::make_unique<QLockFile>(QString::fromStdString(path + ".lock"));
        ASSERT_TRUE(lock->tryLock(0));
    } else {
        troubled = std::make_unique<TroubledFolder>(
            GetParam() == Trouble::kFullDisk ? TroubledFolder::Kind::kFull
                                             : TroubledFolder::Kind::kReadOnly,
            TroubledFolder::File{"harbex.ini", old.toStdString(), 0644});
        // The folder gives a reason when this machine can't set up the trouble; the test is then
        // skipped, not failed.
        if (!troubled->Skipped().empty()) {
            GTEST_SKIP() << troubled->Skipped();
        }
        path = troubled->Path("harbex.ini");
    }
    QSettingsStore store(path);
    // Differs from the 42. in the file, so the new value and the old one can be told apart in both
    // the file and the store.
    theCraneParameters.txMax = 55.0;
    SaveCraneParameters(store);
    EXPECT_NE(store.Commit(), "");
    EXPECT_EQ(ReadFile(path), old);
    // The process reads on what it wrote.
    EXPECT_EQ(store.GetString("Drives", "TXMAX", "d"), "55.");

    // Once the trouble is over, another setting's commit writes that setting alone.
    if (GetParam() == Trouble::kReadOnlyFolder)
        return;
    if (lock)
        lock->unlock();
    else
        ASSERT_TRUE(MakeRoom(*troubled));
    // A key that SaveCraneParameters does not write, so anything else that changes in the file
    // must come from the failed commit.
    store.WriteString("Clock", "PACE", "2");
    ASSERT_EQ(store.Commit(), "");
    // Builds the expected file by making the same single write on a copy of the old content.
    // Comparing whole files catches any extra key, not only TXMAX.
    QSettingsStore paceAlone(WriteFile("pace-alone.ini", old));
    paceAlone.WriteString("Clock", "PACE", "2");
    ASSERT_EQ(paceAlone.Commit(), "");
    EXPECT_EQ(ReadFile(path), ReadFile(paceAlone.FilePath()));
    EXPECT_FALSE(ReadFile(path).contains("TXMAX=55.")) << ReadFile(path).toStdString();
    // The value that was not saved is still what this store returns, though the file now holds 42.
    // beside the new setting.
    EXPECT_EQ(store.GetString("Drives", "TXMAX", "d"), "55.");
    // Written again, the failed value is saved.
    store.WriteString("Drives", "TXMAX", "55.");
    ASSERT_EQ(store.Commit(), "");
    EXPECT_TRUE(ReadFile(path).contains("TXMAX=55.")) << ReadFile(path).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Troubles, QSettingsStoreCommitFails,
                         ::testing::Values(Trouble::kFullDisk, Trouble::kReadOnlyFolder,
                                           Trouble::kLockHeld));

}  // namespace

// Has its own main because the configuration folder must be set before the first QSettings is
// made. The temporary home is a local here, so it outlives all tests and is removed when main
// returns.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QTemporaryDir home;
    configHome = &home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    return RUN_ALL_TESTS();
}
