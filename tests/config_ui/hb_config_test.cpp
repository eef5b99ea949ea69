// The crane configuration dialog: drive cells taken over as typed, controller choices taken on OK,
// "Keep Changes" saving what the dialog changed when the dialog object goes.
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLockFile>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include "config_ui/cable_geom.h"
#include "config_ui/hb_config.h"
#include "config_ui/main_window_ref.h"
#include "dialog_test_support.h"
#include "tests/support/troubled_folder.h"

#include <cstdio>
#include <memory>

namespace {

// The tests drive a CHBConfig with keys and clicks and follow each value into theCraneParameters
// and, through FileValues, into the settings file. Values travel by three routes: a drive cell
// writes its parameter on each text change, lists and boxes are taken on OK, and the file is
// written when the dialog object is destroyed with "Keep Changes" clicked on. Tests about saving
// therefore put the dialog in an inner scope and read the file after it.
class ConfigDialog : public DialogTest {};

QLineEdit* Field(CHBConfig& dialog, int id) { return dialog.Control<QLineEdit>(id); }

struct Cell {
    int id;
    double CraneParameters::*parameter;
};

// Pairs each cell with the parameter it must write. 1036, the wagon minimum, is left out because
// it is only shown, and 1033 is the "Keep Changes" box.
constexpr Cell kEditableCells[] = {
    {1024, &CraneParameters::txAccel}, {1025, &CraneParameters::clAccel},
    {1026, &CraneParameters::wxAccel}, {1027, &CraneParameters::txVeloc},
    {1028, &CraneParameters::clVeloc}, {1029, &CraneParameters::wxVeloc},
    {1030, &CraneParameters::txMax},   {1031, &CraneParameters::clMax},
    {1032, &CraneParameters::wxMax},   {1034, &CraneParameters::txMin},
    {1035, &CraneParameters::clMin},
};

}  // namespace

// Opening formats the drive values and reads the texts back, so 1.234 becomes 1.23 in the
// parameter itself. Cancel does not undo this. The four characters of 1.23 are followed by a
// blank, the six of -55.00 are not.
TEST_F(ConfigDialog, OpeningShowsTwoDecimalsAndRoundsTheParameters) {
    theCraneParameters.txAccel = 1.234;
    theCraneParameters.txMin = -55.0;
    theCraneParameters.clMax = 7.777;
    {
        CHBConfig dialog;
        dialog.show();
        EXPECT_EQ(Field(dialog, 1024)->text(), "1.23 ");
        EXPECT_EQ(Field(dialog, 1034)->text(), "-55.00");
        EXPECT_EQ(Field(dialog, 1031)->text(), "7.78 ");
        EXPECT_EQ(Field(dialog, 1026)->text(), "1.50 ");
        EXPECT_EQ(theCraneParameters.txAccel, 1.23);
        EXPECT_EQ(theCraneParameters.clMax, 7.78);
        dialog.reject();
    }
    EXPECT_EQ(theCraneParameters.txAccel, 1.23);
    EXPECT_EQ(theCraneParameters.clMax, 7.78);
    // The rounding changed parameters, yet nothing is saved because "Keep Changes" was not
    // clicked.
    EXPECT_TRUE(FileValues().empty());
}

TEST_F(ConfigDialog, EveryEditableCellTakesItsTextAsTyped) {
    CHBConfig dialog;
    dialog.show();
    for (const Cell& cell : kEditableCells) {
        SCOPED_TRACE(cell.id);
        QLineEdit* field = Field(dialog, cell.id);
        SelectAll(field);
        // "2e" reads as 2 because the exponent has no digits yet, and the 1 that follows makes it
        // 2e1, which is 20.
        QTest::keyClicks(field, "2e");
        EXPECT_EQ(theCraneParameters.*cell.parameter, 2.0);
        QTest::keyClick(field, Qt::Key_1);
        EXPECT_EQ(theCraneParameters.*cell.parameter, 20.0);
        field->clear();
        EXPECT_EQ(theCraneParameters.*cell.parameter, 0.0);
        // The cell's own id serves as its value, so 1024 gets "1024x" and reads 1024: the number
        // ends at the first character that does not fit.
        field->setText(QString::number(cell.id) + "x");
        EXPECT_EQ(theCraneParameters.*cell.parameter, double(cell.id));
    }
}

TEST_F(ConfigDialog, TypingIntoTrolleyVelocityOneCharacterAtATime) {
    CHBConfig dialog;
    dialog.show();
    QLineEdit* velocity = Field(dialog, 1027);
    SelectAll(velocity);
    std::vector<double> seen;
    for (const char* key : {"3", ".", "5"}) {
        QTest::keyClicks(velocity, key);
        seen.push_back(theCraneParameters.txVeloc);
    }
    EXPECT_EQ(seen, (std::vector<double>{3.0, 3.0, 3.5}));
    dialog.reject();
    EXPECT_EQ(theCraneParameters.txVeloc, 3.5);  // taken over as typed, Cancel or not
}

TEST_F(ConfigDialog, ControllerChoiceIsTakenOnOkOnly) {
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        // Set again for each round, so that OK and Cancel start from the same choice.
        theCraneParameters.swing = 0;
        CHBConfig dialog;
        dialog.show();
        QComboBox* swing = dialog.Control<QComboBox>(1051);
        EXPECT_EQ(swing->currentIndex(), 0);
        swing->setFocus();
        QTest::keyClick(swing, Qt::Key_Down);
        QTest::keyClick(swing, Qt::Key_Down);
        // Makes sure the two Down keys reached the list; otherwise the Cancel round would pass
        // without a change to discard.
        ASSERT_EQ(swing->currentText(), "2");
        EXPECT_EQ(theCraneParameters.swing, 0);
        QTest::mouseClick(dialog.Control<QPushButton>(ok ? 1 : 2), Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(theCraneParameters.swing, ok ? 2 : 0);
    }
}

TEST_F(ConfigDialog, OkTakesAllThreeListsAndBoxes) {
    // The starting values differ between sway and skew, for the lists as well as the boxes, so a
    // mix-up of the two shows up right after opening.
    theCraneParameters.sway = 1;
    theCraneParameters.skew = 4;
    theCraneParameters.swing = 0;
    theCraneParameters.swayMode = 0;
    theCraneParameters.skewMode = 1;
    theCraneParameters.swingMode = 0;
    CHBConfig dialog;
    dialog.show();
    EXPECT_EQ(dialog.Control<QComboBox>(1048)->currentIndex(), 1);
    EXPECT_EQ(dialog.Control<QComboBox>(1049)->currentIndex(), 4);
    EXPECT_TRUE(dialog.Control<QCheckBox>(1047)->isChecked());
    EXPECT_FALSE(dialog.Control<QCheckBox>(1046)->isChecked());
    dialog.Control<QComboBox>(1048)->setCurrentIndex(3);
    dialog.Control<QComboBox>(1049)->setCurrentIndex(0);
    // Each click toggles its box: sway mode goes from 0 to 1, skew mode from 1 to 0 and swing mode
    // from 0 to 1. The swing list is not touched and must keep its 0.
    ClickBox(dialog.Control<QCheckBox>(1046));
    ClickBox(dialog.Control<QCheckBox>(1047));
    ClickBox(dialog.Control<QCheckBox>(1050));
    EXPECT_EQ(theCraneParameters.swayMode, 0);  // nothing before OK
    QTest::mouseClick(dialog.Control<QPushButton>(1), Qt::LeftButton);
    EXPECT_EQ(theCraneParameters.sway, 3);
    EXPECT_EQ(theCraneParameters.skew, 0);
    EXPECT_EQ(theCraneParameters.swing, 0);
    EXPECT_EQ(theCraneParameters.swayMode, 1);
    EXPECT_EQ(theCraneParameters.skewMode, 0);
    EXPECT_EQ(theCraneParameters.swingMode, 1);
}

TEST_F(ConfigDialog, EscapeLeavesTheControllersAlone) {
    CHBConfig dialog;
    dialog.show();
    dialog.Control<QComboBox>(1048)->setCurrentIndex(4);
    ClickBox(dialog.Control<QCheckBox>(1046));
    // QDialog turns Escape into a reject, so this takes the same way out as Cancel.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(theCraneParameters.sway, 0);
    EXPECT_EQ(theCraneParameters.swayMode, 0);
}

// A choice outside the list selects nothing, and OK then stores -1: no controller is switched.
TEST_F(ConfigDialog, StoredChoiceOutsideTheListSelectsNothing) {
    // 7 lies past the last entry and -1 is no entry at all, while 4 is still in the list. After OK
    // the 7 is lost and replaced by -1, and the 4 comes through unchanged.
    theCraneParameters.skew = 7;
    theCraneParameters.sway = -1;
    theCraneParameters.swing = 4;
    CHBConfig dialog;
    dialog.show();
    EXPECT_EQ(dialog.Control<QComboBox>(1049)->currentIndex(), -1);
    EXPECT_EQ(dialog.Control<QComboBox>(1048)->currentIndex(), -1);
    EXPECT_EQ(dialog.Control<QComboBox>(1051)->currentIndex(), 4);
    dialog.accept();
    EXPECT_EQ(theCraneParameters.skew, -1);
    EXPECT_EQ(theCraneParameters.sway, -1);
    EXPECT_EQ(theCraneParameters.swing, 4);
}

TEST_F(ConfigDialog, KeepChangesThenCancelSavesWhatTheDialogChanged) {
    // The file's values, as another window left them, and the rest at their defaults.
    {
        // Written past the store. The inner scope closes the file, and so flushes it, before the
        // new store opens it.
        QFile file(QString::fromStdString(path_));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            "[Controllers]\nSkew=2\nSwaymode=1\n[Cable%20Dynamics]\nKS=35000000.\n"
            "[Cabling]\nA12=1234\n");
    }
    store_ = std::make_unique<QSettingsStore>(path_);
    // Replacing store_ destroyed the old store, so the current store must be set again before a
    // dialog uses it.
    SetCurrentSettingsStore(store_.get());
    LoadCraneParameters(*store_);
    const auto before = FileValues();
    {
        CHBConfig dialog;
        dialog.show();
        ClickBox(dialog.Control<QCheckBox>(1033));
        QLineEdit* accel = Field(dialog, 1024);
        SelectAll(accel);
        QTest::keyClicks(accel, "2.5");
        dialog.Control<QComboBox>(1049)->setCurrentIndex(4);  // not taken: Cancel
        QTest::mouseClick(dialog.Control<QPushButton>(2), Qt::LeftButton);
        // FileValues flushes the store first, so a change already handed to the store would show
        // up here.
        EXPECT_EQ(FileValues(), before);  // saved when the dialog object goes, not before
    }
    auto file = FileValues();
    using Section = std::map<std::string, std::string>;
    // Only the changed key is written, not the whole drive grid. Keys the dialog did not change
    // keep their text, down to the point at the end of "35000000.".
    EXPECT_EQ(file["Drives"], (Section{{"TXACCEL", "2.5"}}));
    EXPECT_EQ(file["Cabling"], (Section{{"A12", "1234"}}));
    EXPECT_EQ(file["Controllers"], (Section{{"Skew", "2"}, {"Swaymode", "1"}}));
    EXPECT_EQ(file["Cable Dynamics"], (Section{{"KS", "35000000."}}));

    // Loaded back from another store on the same file, the values are the ones the dialog left.
    const std::vector<double> expected = Snapshot();
    store_.reset();
    // Fresh parameters make sure that the values compared below come from the file and not from
    // memory.
    theCraneParameters = CraneParameters{};
    QSettingsStore again(path_);
    LoadCraneParameters(again);
    // Set by hand after loading, as the fixture does.
    theCraneParameters.loadMass = 25000.0;
    EXPECT_EQ(Snapshot(), expected);
    EXPECT_EQ(theCraneParameters.txAccel, 2.5);
    EXPECT_EQ(theCraneParameters.skew, 2);
}

TEST_F(ConfigDialog, KeepChangesCheckedThenUncheckedSavesNothing) {
    {
        CHBConfig dialog;
        dialog.show();
        QCheckBox* keep = dialog.Control<QCheckBox>(1033);
        ClickBox(keep);
        // Without this check two clicks that both miss the indicator would look like on and off
        // again, and the test would pass for the wrong reason.
        ASSERT_TRUE(keep->isChecked());
        ClickBox(keep);
        ASSERT_FALSE(keep->isChecked());
        dialog.accept();
    }
    EXPECT_TRUE(FileValues().empty());
}

TEST_F(ConfigDialog, KeepChangesSetInCodeIsNotAClick) {
    // Only the operator's click counts; a check state set without a click is not remembered.
    {
        CHBConfig dialog;
        dialog.show();
        // In Qt setChecked emits toggled but not clicked, so a dialog that listened to toggled, or
        // asked for the state at the end, would save here.
        dialog.Control<QCheckBox>(1033)->setChecked(true);
        dialog.accept();
    }
    EXPECT_TRUE(FileValues().empty());
}

// The drive grid says, on its group and on each trolley and hoisting cell, that only the slow-down
// zones use those values; the wagon cells, which the model drives by, say nothing of it.
TEST_F(ConfigDialog, DriveGridSaysTheTrolleyAndHoistValuesServeOnlyTheSlowDownZones) {
    CHBConfig dialog;
    dialog.show();
    const QString zones = QStringLiteral("Only the slow-down zones");
    int groups = 0;
    for (QGroupBox* group : dialog.findChildren<QGroupBox*>()) {
        if (group->title() == QLatin1String("Drive Design - Max Rating")) {
            ++groups;
            EXPECT_TRUE(group->toolTip().contains(zones)) << group->toolTip().toStdString();
            EXPECT_TRUE(group->toolTip().contains(QStringLiteral("does not use")));
        }
    }
    // The loop checks nothing if no group has this title, so the count proves that the group was
    // found.
    EXPECT_EQ(groups, 1);
    for (int id : {1024, 1027, 1030, 1034, 1025, 1028, 1031, 1035})
        EXPECT_TRUE(Field(dialog, id)->toolTip().contains(zones)) << id;
    for (int id : {1026, 1029, 1032, 1036})
        EXPECT_FALSE(Field(dialog, id)->toolTip().contains(zones)) << id;
    dialog.reject();
}

TEST_F(ConfigDialog, WagonMinimumIsShownOnlyAndNeverChanges) {
    // Shown as -0.57 but kept at -0.567, unlike the editable cells, whose parameters are rounded
    // on opening.
    theCraneParameters.wxMin = -0.567;
    {
        CHBConfig dialog;
        dialog.show();
        QLineEdit* minimum = Field(dialog, 1036);
        EXPECT_FALSE(minimum->isEnabled());
        EXPECT_EQ(minimum->text(), "-0.57");
        QTest::keyClicks(minimum, "9");
        minimum->setText("3");  // even a text set in code is not read back
        QTest::mouseClick(dialog.Control<QPushButton>(1), Qt::LeftButton);
    }
    EXPECT_EQ(theCraneParameters.wxMin, -0.567);
}

TEST_F(ConfigDialog, HelpOpensTheManualAtTheDialogsSectionAndLeavesTheCraneAlone) {
    // The opener is a lambda without captures, so it can reach only static variables. They outlive
    // the test and are therefore cleared at the start of each run.
    static QWidget* openedFrom = nullptr;
    static std::string openedAt;
    static int opened = 0;
    openedFrom = nullptr;
    openedAt.clear();
    opened = 0;
    // Without an opener (no application set one) Help does nothing; with one, it asks for the
    // dialogs' section of the manual.
    for (const bool withOpener : {false, true}) {
        // The plus turns the lambda into a plain function pointer, which gives both branches of
        // the condition a common type.
        SetHelpOpener(withOpener ? +[](QWidget* from, const char* section) {
            openedFrom = from;
            openedAt = section;
            ++opened;
        }
                                 : nullptr);
        CHBConfig dialog;
        dialog.show();
        const std::vector<double> before = Snapshot();
        QPushButton* help = dialog.Control<QPushButton>(9);
        ASSERT_TRUE(help->isEnabled());
        QTest::mouseClick(help, Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(Snapshot(), before);
        EXPECT_EQ(opened, withOpener ? 1 : 0);
        if (withOpener) {
            EXPECT_EQ(openedFrom, &dialog);
            EXPECT_EQ(openedAt, "the-configuration-dialogs");
        }
        dialog.reject();
    }
    // Takes the opener out again so that later tests do not call it. OpenHelp then reports false.
    SetHelpOpener(nullptr);
    EXPECT_FALSE(OpenHelp(nullptr, "the-configuration-dialogs"));
}

TEST_F(ConfigDialog, CablingGeometryButtonRunsTheCablingDialogModally) {
    CHBConfig dialog;
    dialog.show();
    QString seenTitle;
    bool seenModal = false;
    // Must be queued before the click. The click returns only after the cabling dialog has closed,
    // and the timer fires in that dialog's own event loop. The captured locals are still alive
    // then because the test is waiting in the click.
    QTimer::singleShot(0, [&] {
        auto* cabling = qobject_cast<CCableGeom*>(QApplication::activeModalWidget());
        if (cabling != nullptr) {
            seenTitle = cabling->windowTitle();
            seenModal = cabling->isModal();
            QLineEdit* stiffness = cabling->Control<QLineEdit>(1040);
            stiffness->setText("1e6");
            // Ends the modal loop so that the click below can return. The stiffness typed before
            // stays, Cancel or not.
            cabling->reject();
        }
    });
    QTest::mouseClick(dialog.Control<QPushButton>(1023), Qt::LeftButton);
    EXPECT_EQ(seenTitle, "Velko Container Crane Cabling Geometry");
    EXPECT_TRUE(seenModal);
    EXPECT_EQ(theCraneParameters.ks, 1e6);
    EXPECT_TRUE(dialog.isVisible());
}

namespace {

class CountingWindow : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        ++paints;
        QPainter(this).fillRect(rect(), Qt::gray);
    }
};

}  // namespace

TEST_F(ConfigDialog, DestructionRepaintsTheMainWindowAtOnce) {
    CountingWindow main;
    MarkAsMainWindow(&main);
    main.resize(200, 100);
    main.show();
    // Lets the first paint events through, so that they are not counted as the effect of the
    // destruction.
    QApplication::processEvents();
    ASSERT_EQ(FindMainWindow(), &main);
    auto dialog = std::make_unique<CHBConfig>();
    dialog->show();
    dialog->reject();
    // Read after reject, so only paints caused by destroying the dialog count. No events are
    // processed before the check, so a repaint that was merely scheduled would not be enough.
    const int before = main.paints;
    dialog.reset();
    EXPECT_GT(main.paints, before);
}

TEST_F(ConfigDialog, NumbersAreTheSameOnAGermanDesktop) {
    GermanDesktop german;
    theCraneParameters.txAccel = 1.5;
    CHBConfig dialog;
    dialog.show();
    EXPECT_EQ(Field(dialog, 1024)->text(), "1.50 ");
    QLineEdit* velocity = Field(dialog, 1027);
    SelectAll(velocity);
    QTest::keyClicks(velocity, "2.25");
    EXPECT_EQ(theCraneParameters.txVeloc, 2.25);
    SelectAll(velocity);
    QTest::keyClicks(velocity, "2,5");
    EXPECT_EQ(theCraneParameters.txVeloc, 2.0);  // a comma ends the number
}

namespace {

// Closes the first message box that comes up and keeps its text.
class MessageBoxCatcher : public QObject {
public:
    // A message box blocks its caller in an event loop of its own, where the timer still fires.
    // Every 20 ms it looks for an active box, keeps its text and accepts it. Polling goes on
    // afterwards, so a further box is closed too and its text replaces the earlier one.
    MessageBoxCatcher() {
        connect(&poll_, &QTimer::timeout, this, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                text_ = box->text();
                box->accept();
            }
        });
        poll_.start(20);
    }
    const QString& Text() const { return text_; }

private:
    QTimer poll_;
    QString text_;
};

}  // namespace

TEST_F(ConfigDialog, KeepChangesThatCannotBeSavedSaysSoAndLeavesTheFile) {
    const QByteArray old = "[Drives]\nTXMAX=42.\n";
    struct Case {
        const char* name;
        bool fullDisk;  // else another program holds the file's lock
        const char* reason;
    };
    for (const Case& c :
         {Case{"full disk", true, "No space left on device"}, Case{"lock held", false, "lock"}}) {
        SCOPED_TRACE(c.name);
        // The round before leaves 56 here, and typing 56 again would then be no change and nothing
        // to save.
        theCraneParameters.txMax = 55.0;  // the change kept below is a change in every case
        // Declared ahead of the store, so the folder and the lock last until the store has been
        // destroyed.
        std::unique_ptr<TroubledFolder> full;
        std::unique_ptr<QLockFile> lock;
        std::string path = path_;
        if (c.fullDisk) {
            full = std::make_unique<TroubledFolder>(
                TroubledFolder::Kind::kFull,
                TroubledFolder::File{"harbex.ini", old.toStdString(), 0644});
            // A full disk cannot be set up everywhere. The reason is printed and the other case
            // still runs.
            if (!full->Skipped().empty()) {
                std::printf("full disk skipped: %s\n", full->Skipped().c_str());
                continue;
            }
            path = full->Path("harbex.ini");
        } else {
            QFile file(QString::fromStdString(path));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(old);
            file.close();
            // Holds the lock file that belongs to the settings file, the same path with ".lock"
            // added, while the store tries to write. A wait of 0 means the lock is had at once or
            // the test stops.
            lock = std::make_unique<QLockFile>(QString::fromStdString(path + ".lock"));
            ASSERT_TRUE(lock->tryLock(0));
        }
        QSettingsStore store(path);
        SetCurrentSettingsStore(&store);
        // Must be running before the dialog goes: the message comes up during its destruction at
        // the end of the inner scope and waits there to be closed.
        MessageBoxCatcher catcher;
        {
            CHBConfig dialog;
            dialog.show();
            ClickBox(dialog.Control<QCheckBox>(1033));
            SelectAll(Field(dialog, 1030));
            QTest::keyClicks(Field(dialog, 1030), "56");
            dialog.accept();
        }
        // The local store ends with this round, so the fixture's store becomes the current one
        // again first.
        SetCurrentSettingsStore(store_.get());
        EXPECT_TRUE(catcher.Text().contains("not saved")) << catcher.Text().toStdString();
        EXPECT_TRUE(catcher.Text().contains(c.reason)) << catcher.Text().toStdString();
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Compared byte for byte: a failed save must neither empty the file nor leave part of the
        // new text in it.
        EXPECT_EQ(file.readAll(), old);
    }
}

TEST_F(ConfigDialog, ValuesThatMakeTheLoadRunAwayAreNamedAndKept) {
    {
        CHBConfig dialog;
        dialog.show();
        auto* label = dialog.findChild<QLabel*>("runawayValues");
        ASSERT_NE(label, nullptr);
        // A child counts as visible only once its window is shown, so this says something about
        // the label only after show.
        EXPECT_FALSE(label->isVisible());
        EXPECT_FALSE(dialog.ControlWidget(1023)->property("runsAway").toBool());
        dialog.reject();
    }
    // Both values are set before the second dialog is built, and the warning is there on opening
    // without any typing. 500 kg is below the limit of 651 kg named in the tool tip.
    theCraneParameters.ks = 0.0;
    theCraneParameters.loadMass = 500.0;
    CHBConfig dialog;
    dialog.show();
    auto* label = dialog.findChild<QLabel*>("runawayValues");
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isVisible());
    EXPECT_TRUE(label->text().contains("KS")) << label->text().toStdString();
    EXPECT_TRUE(label->text().contains("Mass")) << label->text().toStdString();
    EXPECT_TRUE(label->toolTip().contains("KS is zero or below")) << label->toolTip().toStdString();
    EXPECT_TRUE(label->toolTip().contains("Mass is below 651 kg"))
        << label->toolTip().toStdString();
    // The cabling geometry holds KS: its button is marked too.
    EXPECT_TRUE(dialog.ControlWidget(1023)->property("runsAway").toBool());
    // OK neither refuses nor corrects the values; the label only names them.
    dialog.accept();
    EXPECT_EQ(theCraneParameters.ks, 0.0);
    EXPECT_EQ(theCraneParameters.loadMass, 500.0);
}
