// "Keep Changes" against a settings file that others write too: two windows' kept values both
// stay, and a save that failed is written again only by the next Keep Changes.
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTimer>

#include <sys/mount.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "config_ui/hb_config.h"
#include "dialog_test_support.h"
#include "tests/support/troubled_folder.h"

namespace {

class KeepChanges : public DialogTest {};

// Opens the configuration dialog on the current store, types text into the cell, keeps the
// change and closes with OK.
void KeepCell(int cell, const char* text) {
    CHBConfig dialog;
    dialog.show();
    ClickBox(dialog.Control<QCheckBox>(1033));
    if (cell != 0) {
        QLineEdit* field = dialog.Control<QLineEdit>(cell);
        SelectAll(field);
        QTest::keyClicks(field, text);
    }
    dialog.accept();
}

QByteArray ReadAll(const std::string& path) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Closes every message box that comes up and keeps the last one's text.
class MessageBoxCloser : public QObject {
public:
    MessageBoxCloser() {
        connect(&poll_, &QTimer::timeout, this, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                text_ = box->text();
                box->accept();
            }
        });
        poll_.start(20);
    }
    QString Take() { return std::exchange(text_, QString()); }

private:
    QTimer poll_;
    QString text_;
};

struct TwoWindows {
    const char* name;
    int cellA;  // what window A keeps first
    const char* textA;
    int cellB;  // then window B, whose store was made before A saved
    const char* textB;
    std::map<std::string, std::string> drives;  // the file's Drives section afterwards
};

TEST_F(KeepChanges, TwoWindowsBothKeepTheirChanges) {
    const TwoWindows cases[] = {
        {"other values", 1024, "3", 1025, "4", {{"TXACCEL", "3."}, {"CLACCEL", "4."}}},
        {"the same value", 1024, "3", 1024, "5", {{"TXACCEL", "5."}}},
        {"a wagon and a limit", 1030, "40", 1026, "1.25", {{"TXMAX", "40."}, {"WXACCEL", "1.25"}}},
    };
    const CraneParameters defaults = theCraneParameters;
    for (const TwoWindows& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(QString::fromStdString(path_));
        QSettingsStore a(path_);
        QSettingsStore b(path_);

        SetCurrentSettingsStore(&a);
        theCraneParameters = defaults;
        KeepCell(c.cellA, c.textA);

        SetCurrentSettingsStore(&b);
        theCraneParameters = defaults;  // B's crane, as it was before A saved
        KeepCell(c.cellB, c.textB);

        SetCurrentSettingsStore(store_.get());
        auto file = FileValues();
        EXPECT_EQ(file["Drives"], c.drives);
        EXPECT_EQ(file.size(), 1u);
    }
}

// Makes room on the full folder's file system, as an operator freeing space would.
bool MakeRoom(const TroubledFolder& folder) {
    std::string path = folder.Path("");
    path.pop_back();
    return ::mount("tmpfs", path.c_str(), "tmpfs", MS_REMOUNT, "size=1m") == 0;
}

// What the file is after a commit of the pace alone on a copy of the old file: the old file's
// bytes apart from the pace.
QByteArray WithPaceAlone(const std::string& folder, const QByteArray& old) {
    const std::string copy = folder + "/pace-alone.ini";
    QFile file(QString::fromStdString(copy));
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(old);
    file.close();
    QSettingsStore store(copy);
    store.WriteString("Clock", "PACE", "2");
    return store.Commit().empty() ? ReadAll(copy) : QByteArray();
}

TEST_F(KeepChanges, FailedSaveIsWrittenOnlyByTheNextKeepChanges) {
    const QByteArray old = "[Drives]\nTXMAX=42.\n[Window]\nPlotsShown=1\n";
    TroubledFolder full(TroubledFolder::Kind::kFull, {"harbex.ini", old.toStdString(), 0644});
    if (!full.Skipped().empty())
        GTEST_SKIP() << full.Skipped();
    const std::string path = full.Path("harbex.ini");
    QSettingsStore store(path);
    SetCurrentSettingsStore(&store);
    LoadCraneParameters(store);
    MessageBoxCloser boxes;

    KeepCell(1024, "7");
    EXPECT_TRUE(boxes.Take().contains("not saved"));
    EXPECT_EQ(ReadAll(path), old);
    EXPECT_EQ(theCraneParameters.txAccel, 7.0);  // the crane runs on with it

    // Space again, and the pace changes ([Clock] PACE, committed at once): only the pace is new.
    ASSERT_TRUE(MakeRoom(full));
    store.WriteString("Clock", "PACE", "2");
    ASSERT_EQ(store.Commit(), "");
    EXPECT_EQ(ReadAll(path), WithPaceAlone(folder_.path().toStdString(), old));

    // The next Keep Changes, whatever it changed, saves the failed value too; then it is done.
    KeepCell(1025, "4");
    EXPECT_EQ(boxes.Take(), "");
    QSettingsStore reread(path);
    EXPECT_EQ(reread.GetString("Drives", "TXACCEL", "none"), "7.");
    EXPECT_EQ(reread.GetString("Drives", "CLACCEL", "none"), "4.");
    EXPECT_EQ(reread.GetString("Drives", "TXMAX", "none"), "42.");
    const QByteArray saved = ReadAll(path);
    KeepCell(0, nullptr);
    EXPECT_EQ(ReadAll(path), saved);
    SetCurrentSettingsStore(store_.get());
}

}  // namespace
