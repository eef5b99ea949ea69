// The window's own files: a file the run writes is never one it reads (the per-user settings,
// the world, the exercises, the history) or another it writes, at start-up and when a dialog
// saves; a save from a dialog asks before it replaces a file. The window's error lines are one
// short line whatever the input holds. The clock's keys leave Space to a focused button.
#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/input_error.h"
#include "clock/simulation_pacer.h"
#include "driving/tick_input.h"
#include "exercises/score_sheet.h"
#include "exercises/window_exercise.h"
#include "file_dialog_answer.h"
#include "plots/plot_panel.h"
#include "run_sim.h"
#include "sim/readouts.h"
#include "window/harbex_dlg.h"
#include "window/run_files.h"
#include "window_fixture.h"

using apptest::WindowTest;

namespace {

// Follows symbolic links, as stat() does, so a link gives its target's number. A file that can't
// be read this way gives 0. The tests compare the number before and after a run to notice a file
// swapped for a new one of the same name and the same bytes, which a comparison of contents would
// miss.
ino_t Inode(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// No raw control character but the line's end; one line of at most a few kB.
void ExpectOneShortLine(const std::string& text, const std::string& what) {
    // The emptiness check has to come first: back() on an empty string is undefined. An ASSERT in
    // this helper returns from the helper only, so the calling test goes on.
    ASSERT_FALSE(text.empty()) << what;
    EXPECT_EQ(text.back(), '\n') << what;
    EXPECT_LE(text.size(), 4096u) << what;
    // Stops one short of the end, leaving out the closing newline. A newline earlier in the text
    // is 0x0a, below 0x20, so it fails the check below; that is what proves there is a single
    // line.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        // Where char is signed, the bytes of a UTF-8 letter are negative and would fail the
        // comparison with 0x20; as unsigned they are 0x80 or more and pass.
        const auto byte = static_cast<unsigned char>(text[i]);
        ASSERT_TRUE(byte >= 0x20 && byte != 0x7f)
            << what << ": raw byte " << int(byte) << " at " << i;
    }
}

// ---- start-up: the command line's files against the window's own ----

struct ClashCase {
    // Becomes the last part of the test's name, so GoogleTest needs it unique and made of letters,
    // digits and underscores.
    const char* name;
    std::vector<std::string> args;
    // Relative to the test's folder. For the link case this is the link's target, hbx.wrl, not the
    // name given on the command line.
    const char* kept;  // the file that must stay as it was
    const char* says;  // in the refusal line
};

class WindowFileClash : public ::testing::TestWithParam<ClashCase> {};

// Points an output option at a file the window reads for itself, runs the real program, and
// expects the refusal to come before the output is opened: opening it for writing would already
// have emptied it.
TEST_P(WindowFileClash, EndsWithStatusTwoAndOneLineLeavingTheFileAsItWas) {
    const ClashCase& c = GetParam();
    SimFolder folder;
    folder.Write("config/HARBEX/harbex.ini", "[Drives]\nWXACCEL=0.75\n");
    // The world names crate.png as a texture; that reference alone is what makes crate.png a file
    // of the run in the texture case.
    folder.Write("hbx.wrl",
                 "#VRML V2.0 utf8\nShape { appearance Appearance { texture ImageTexture { url "
                 "\"crate.png\" } } }\n");
    folder.Write("crate.png", "not really a picture\n");
    folder.Write("exercises/mine.json", "{\"harbex_exercise\": 1}\n");
    folder.Write("data/harbex/history.sqlite", "not yet a database\n");
    // A relative link target is resolved from the link's own folder, so this leads to the hbx.wrl
    // written above.
    ASSERT_EQ(symlink("hbx.wrl", folder.Path("world-link.wrl").c_str()), 0);
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    // The program started below inherits this environment, so the history it looks up is the
    // data/harbex/history.sqlite written above.
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(folder.Path("data")));
    const std::string before = folder.Read(c.kept);
    const ino_t inode = Inode(folder.Path(c.kept));

    // Refused before any window shows; one that did show is ended by the time limit.
    const SimRun run = folder.RunProgram(HARBEX_WINDOW_PATH, c.args, 30);
    // Put back before the checks, and no ASSERT stands between the change and this line, so later
    // tests in the process get their own data folder again.
    qputenv("XDG_DATA_HOME", dataHome);
    EXPECT_EQ(run.exitStatus, 2) << run.err;
    ExpectOneShortLine(run.err, c.name);
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty());
    EXPECT_EQ(folder.Read(c.kept), before);
    // Equal contents are not enough: a program that wrote a copy and renamed it over the file
    // would pass the check above and fail here.
    EXPECT_EQ(Inode(folder.Path(c.kept)), inode);
}

// The last case gives two outputs of which only the second clashes, so its expected text is the
// option's name: the refusal must blame --record, not --trace.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowFileClash,
    ::testing::Values(
        ClashCase{"trace_onto_the_settings",
                  {"--trace", "config/HARBEX/harbex.ini"},
                  "config/HARBEX/harbex.ini",
                  "--trace: 'config/HARBEX/harbex.ini' is the same file as the per-user settings"},
        ClashCase{"record_onto_the_world",
                  {"--record", "hbx.wrl"},
                  "hbx.wrl",
                  "--record: 'hbx.wrl' is the same file as the world"},
        ClashCase{"trace_through_a_link_to_the_world",
                  {"--trace", "world-link.wrl"},
                  "hbx.wrl",
                  "is the same file as the world"},
        ClashCase{"record_onto_a_texture_the_world_names",
                  {"--record", "crate.png"},
                  "crate.png",
                  "is the same file as a file the world names"},
        ClashCase{"record_onto_an_exercise",
                  {"--record", "./exercises/mine.json"},
                  "exercises/mine.json",
                  "is the same file as the exercise"},
        ClashCase{"trace_onto_the_history",
                  {"--trace", "data/harbex/history.sqlite"},
                  "data/harbex/history.sqlite",
                  "is the same file as the history of attempts"},
        ClashCase{"record_onto_the_exercise_being_run",
                  {"--trace", "out.csv", "--exercise", "exercises/mine.json", "--record",
                   "exercises/mine.json"},
                  "exercises/mine.json",
                  "--record"}),
    [](const ::testing::TestParamInfo<ClashCase>& info) { return std::string(info.param.name); });

// The places the window finds by itself, for a resource folder of the test's own.
TEST(WindowFilesOfRun, TheResourceFoldersWorldAndExercisesCountToo) {
    SimFolder folder;
    // Each piece tests one rule for finding names. A url in a comment, the word url inside a Text
    // string, a WorldInfo string and an http address must not count; a list of urls, backUrl and a
    // file: url must. The %20 is to be decoded, so "file:crate%20one.png" stands for "crate
    // one.png".
    folder.Write("share/hbx.wrl",
                 "#VRML V2.0 utf8\n# ImageTexture { url \"comment.png\" }\n"
                 "Inline { url [ \"gone.wrl\" \"parts/inlined.wrl\" ] }\n"
                 "Shape { appearance Appearance { texture ImageTexture { url "
                 "\"file:crate%20one.png\" } } geometry Text { string \"url\" } }\n"
                 "WorldInfo { info \"label.png\" } Background { backUrl \"back.jpg\" }\n"
                 "Anchor { url \"http://example.org/remote.png\" }\n");
    // What an Inline names counts too, and what that names in turn, the loop back included.
    folder.Write("share/parts/inlined.wrl",
                 "#VRML V2.0 utf8\nInline { url \"inner.wrl\" }\n"
                 "EXTERNPROTO Rail [] \"protos.wrl#Rail\"\n");
    // Names are taken from the folder of the file that holds them: from share/parts, "deep.png" is
    // share/parts/deep.png and "../hbx.wrl" is the outer world again. The search has to end in
    // spite of that circle.
    folder.Write(
        "share/parts/inner.wrl",
        "#VRML V2.0 utf8\nInline { url \"../hbx.wrl\" } ImageTexture { url \"deep.png\" }\n");
    folder.Write("share/parts/deep.png", "not a world\n");
    folder.Write("share/exercises/a.json", "{}");
    folder.Write("share/exercises/a.demo.csv", "");
    folder.Write("share/exercises/notes.txt", "");
    const RunPlaces places = FindRunPlaces(folder.Path("share"));
    // An ASSERT, because back() below needs a vector that isn't empty.
    ASSERT_EQ(places.worlds.size(), 2u);
    EXPECT_EQ(places.worlds.back(), folder.Path("share/hbx.wrl"));

    // The places are then set to the test's folder alone, so the verdicts below don't hang on the
    // current folder or on the user's own history.
    RunPlaces here = places;
    here.worlds = {folder.Path("share/hbx.wrl")};
    here.exerciseFolder = folder.Path("share/exercises");
    here.history = folder.Path("history.sqlite");
    // The flag says whether a trace to that path must be refused. Several of the refused paths,
    // such as share/gone.wrl and share/back.jpg, are never created here, so the comparison has to
    // work for files that don't exist.
    const std::pair<const char*, bool> traces[] = {
        {"share/hbx.wrl", true},
        {"share/exercises/a.json", true},
        {"share/exercises/a.demo.csv", true},
        {"share/exercises/notes.txt", false},
        {"history.sqlite", true},
        {"trace.csv", false},
        {"share/parts/inlined.wrl", true},
        {"share/parts/inner.wrl", true},
        {"share/parts/deep.png", true},
        {"share/parts/protos.wrl", true},
        {"share/gone.wrl", true},
        {"share/crate one.png", true},
        {"share/back.jpg", true},
        {"share/comment.png", false},
        {"share/label.png", false},
        {"share/remote.png", false},
    };
    for (const auto& [trace, clashes] : traces) {
        // Fresh options with nothing but the trace set, so a refusal can only be due to this one
        // path.
        WindowOptions options;
        options.trace = folder.Path(trace);
        bool refused = false;
        try {
            FilesOfRun(options, here).CheckApart();
        } catch (const InputError&) {
            // Only an InputError counts as a refusal; an exception of another type leaves the loop
            // and fails the test.
            refused = true;
        }
        EXPECT_EQ(refused, clashes) << trace;
    }
}

// ---- the window's error lines ----

TEST(WindowErrorLines, ControlCharactersAreEscapedAndLongLinesCut) {
    SimFolder folder;
    // A 20 MB key, and a key of terminal escapes, in otherwise plain exercise files.
    folder.Write("huge.json", "{\"harbex_exercise\": 1, \"" + std::string(20'000'000, 'k') +
                                  "\": 1, \"title\": \"t\"}\n");
    folder.Write("escapes.json",
                 "{\"harbex_exercise\": 1, \"\\u001b]0;owned\\u0007\\u001b[2J\": 1}\n");
    // Holds an escape, a newline, a bell and a delete character; any of them printed raw would
    // fail ExpectOneShortLine.
    const std::string control = "a\x1b[31m\nb\x07\x7f";
    // The awkward text arrives by different ways: as a key inside a file, as a file name, as an
    // option's value and as the option itself. The 100,000-letter path is far over the 4096 bytes
    // a line may have, so it must be cut.
    const std::vector<std::string> cases[] = {
        {"--exercise", "huge.json"},
        {"--exercise", "escapes.json"},
        {"--exercise", control + ".json"},
        {"--replay", control + ".csv"},
        {"--trace", "no/such/" + control},
        {"--record", "no/such/" + std::string(100'000, 'r')},
        {"--pace", control},
        {"--" + control},
    };
    for (const std::vector<std::string>& args : cases) {
        const SimRun run = folder.RunProgram(HARBEX_WINDOW_PATH, args, 30);
        EXPECT_EQ(run.exitStatus, 2) << args.front();
        // The label takes at most 20 characters of the last argument, so that a failure doesn't
        // print the whole long path.
        ExpectOneShortLine(run.err, args.front() + " " + args.back().substr(0, 20));
    }
}

// The message box of a refused exercise, chosen in the window.
TEST(WindowErrorLines, TheExerciseMessageBoxIsOneShortLine) {
    SimFolder folder;
    folder.Write("huge.json", "{\"harbex_exercise\": 1, \"" + std::string(20'000'000, 'k') +
                                  "\x1b[2J\": 1, \"title\": \"t\"}\n");
    folder.Write("x\x1b[2J\x07.json", "{\"harbex_exercise\": 1, \"\\u001b[2J\": 1}\n");
    WindowTest t;
    t.ShowStopped();
    for (const char* name : {"huge.json", "x\x1b[2J\x07.json", "none\x1b.json"}) {
        QString shown;
        // Queued before Choose() is called, since Choose() doesn't return while its message box is
        // open. The box's own event loop runs the timer, which notes the text and closes the box.
        QTimer::singleShot(0, [&shown] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown = box->text();
                box->done(QMessageBox::Ok);
            }
        });
        EXPECT_FALSE(t.window->Exercises().Choose(QString::fromStdString(folder.Path(name))));
        // The box's text has no line end of its own, so one is added to meet the helper's rule.
        ExpectOneShortLine(shown.toStdString() + "\n", name);
    }
}

// ---- saves from the score sheet and the plots ----

// Answers the modal boxes of a save: the file dialog with the chosen file, the question whether
// to replace with `answer`, a warning with OK; what each said is kept.
class SaveAnswers {
public:
    // Must be built before the call that opens the dialogs: that call blocks, and only the timer,
    // run by the dialogs' event loops, can then answer them.
    SaveAnswers(const QString& chosen, QMessageBox::StandardButton answer)
        : dialogAnswer_(chosen), answer_(answer) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Answer(); });
        timer_.start(20);
    }

    QStringList questions;
    QStringList warnings;

private:
    // Runs every 20 ms and deals with whichever modal window is on top at that moment, so a file
    // dialog followed by a question is handled in successive ticks. With no modal window both
    // casts give null and nothing happens.
    void Answer() {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            dialogAnswer_.Answer(dialog);
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            // The icon is what tells the question whether to replace from a warning; any box
            // without the question icon is counted as a warning.
            if (box->icon() == QMessageBox::Question) {
                questions << box->text();
                // The answer has to be a button the question offers, since button() returns null
                // for one it lacks.
                box->button(answer_)->click();
            } else {
                warnings << box->text();
                box->button(QMessageBox::Ok)->click();
            }
        }
    }

    FileDialogAnswer dialogAnswer_;
    QMessageBox::StandardButton answer_;
    // Declared last and so destroyed first, which ends the ticks before the members that Answer()
    // uses are gone.
    QTimer timer_;
};

enum class Dialog { kScore, kPlots };

struct SaveCase {
    const char* name;
    Dialog dialog;
    const char* chosen;                  // in the test's folder
    // False for run.csv and trace.csv as well, although they are there: the test makes those two
    // itself as the session's files, and writing "old" into them would spoil the check.
    bool existing;                       // there before (for a score, its recording beside it too)
    QMessageBox::StandardButton answer;  // to the question whether to replace
    // Whether the question to replace comes up. It stays false in the refused cases, because a
    // file of the run is turned down without asking.
    bool asked;
    // Exactly one warning is expected, and the session's files stay untouched.
    bool refused;
    bool saved;
};

class DialogSave : public ::testing::TestWithParam<SaveCase> {
protected:
    // The files in use are a global, so they are cleared after each case, also after one that an
    // ASSERT cut short; otherwise the next test would inherit its refusals.
    void TearDown() override { theFilesInUse = FilesInUse(); }
};

// Opens for writing, which creates the file or empties an existing one, and hands the handle to
// the returned owner.
OwnedFile Create(const std::string& path) { return OwnedFile(std::fopen(path.c_str(), "wb")); }

// Sets up a session with a record and a trace, tries one save through the real dialogs, and then
// judges it by the questions, the warnings and the files on disk.
TEST_P(DialogSave, AsksBeforeReplacingAndRefusesTheRunsOwnFiles) {
    const SaveCase& c = GetParam();
    SimFolder folder;
    const std::string old = "old\n";
    const std::string chosen = folder.Path(c.chosen);
    // A score is saved together with a recording, so a harmless name can still clash: for run.json
    // the recording beside it is run.csv, the session's own record.
    const std::string beside = RecordingPathBeside(QString::fromStdString(chosen)).toStdString();
    const bool score = c.dialog == Dialog::kScore;
    if (c.existing) {
        folder.Write(c.chosen, old);
        // Write() is given a path within the folder, so only the file name of the full path is
        // passed.
        if (score)
            folder.Write(std::filesystem::path(beside).filename().string(), old);
    }
    // The session records into run.csv and traces into trace.csv, as the command line said.
    folder.Write("trace.csv", "trace\n");
    WindowOptions options;
    options.record = folder.Path("run.csv");
    options.trace = folder.Path("trace.csv");
    // The places are left empty, so the record and the trace are the only files protected in this
    // test.
    theFilesInUse = FilesOfRun(options, RunPlaces{});
    WindowTest t;
    RunFiles files;
    // Opened for real, so that the session records into it while the window ticks. The trace is
    // not opened and keeps the text written above.
    files.record = Create(options.record);
    t.window->TickInput().UseRunFiles(std::move(files));
    t.ShowStopped();
    t.Ticks(5);
    CWindowExercise& exercises = t.window->Exercises();
    if (score) {
        ASSERT_TRUE(exercises.Choose(CWindowExercise::ExerciseFolder() +
                                     QStringLiteral("/stop_by_hand.json")));
        QTest::keyPress(t.window.get(), Qt::Key_Left);
        t.Ticks(20);
        QTest::keyRelease(t.window.get(), Qt::Key_Left);
        // Ends the attempt after 20 ticks instead of waiting for the exercise's full length;
        // AskSave() needs the score sheet this brings up.
        exercises.FinishNow();
        ASSERT_NE(exercises.ScoreSheet(), nullptr);
    }
    // The session's recording as it stands, which no save may replace.
    const std::string recordBefore = folder.Read("run.csv");
    const std::string traceBefore = folder.Read("trace.csv");
    const ino_t recordInode = Inode(options.record);
    const ino_t traceInode = Inode(options.trace);

    bool saved = false;
    SaveAnswers answers(QString::fromStdString(chosen), c.answer);
    if (score) {
        // Returns only when the dialogs have been answered, so the questions and warnings are
        // complete by the checks below.
        saved = exercises.ScoreSheet()->AskSave();
        EXPECT_EQ(saved, c.saved);
        // Nor does the window's own keeping of attempts write there.
        if (c.refused) {
            // SaveResult() shows no dialog and returns the reason for a failure, or an empty
            // string on success. The refusal must therefore sit below the dialog and not only in
            // it.
            EXPECT_FALSE(exercises.SaveResult(QString::fromStdString(chosen)).isEmpty());
        }
    } else {
        auto* plots = t.window->findChild<CPlotPanel*>();
        ASSERT_NE(plots, nullptr);
        // No result is read here, so for the plots success is judged by the file's contents
        // further down.
        plots->AskSaveCsv();
    }

    EXPECT_EQ(answers.questions.size(), c.asked ? 1 : 0)
        << answers.questions.join("|").toStdString();
    // Both files would be replaced, so the question has to name the recording as well as the score
    // the user picked.
    if (c.asked && score && c.existing) {
        EXPECT_TRUE(answers.questions.value(0).contains(QString::fromStdString(beside)));
    }
    EXPECT_EQ(answers.warnings.size(), c.refused ? 1 : 0)
        << answers.warnings.join("|").toStdString();
    if (c.refused) {
        EXPECT_TRUE(answers.warnings.value(0).contains(QStringLiteral("is the same file as")));
    }
    EXPECT_EQ(folder.Read("run.csv"), recordBefore);
    EXPECT_EQ(Inode(options.record), recordInode);
    EXPECT_EQ(folder.Read("trace.csv"), traceBefore);
    EXPECT_EQ(Inode(options.trace), traceInode);
    const std::string now = folder.Read(c.chosen);
    if (c.saved) {
        EXPECT_FALSE(now.empty());
        // Differing from "old" shows that the file was really written, not just reported as saved.
        EXPECT_NE(now, old);
    } else if (c.existing) {
        EXPECT_EQ(now, old);
        if (score) {
            // Answering No must spare the recording too, not only the score.
            EXPECT_EQ(folder.Read(std::filesystem::path(beside).filename().string()), old);
        }
    }
}

// The answers are chosen to work against the expected result: a new file has No ready, so a
// needless question would stop the save, and a refused one has Yes, so only the refusal itself can
// protect the file.
INSTANTIATE_TEST_SUITE_P(
    Cases, DialogSave,
    ::testing::Values(SaveCase{"score_new", Dialog::kScore, "new.json", false, QMessageBox::No,
                               false, false, true},
                      SaveCase{"score_existing_kept", Dialog::kScore, "old.json", true,
                               QMessageBox::No, true, false, false},
                      SaveCase{"score_existing_replaced", Dialog::kScore, "old.json", true,
                               QMessageBox::Yes, true, false, true},
                      SaveCase{"score_recording_onto_the_record", Dialog::kScore, "run.json", false,
                               QMessageBox::Yes, false, true, false},
                      SaveCase{"score_onto_the_trace", Dialog::kScore, "trace.csv", false,
                               QMessageBox::Yes, false, true, false},
                      SaveCase{"plots_new", Dialog::kPlots, "plots.csv", false, QMessageBox::No,
                               false, false, true},
                      SaveCase{"plots_existing_kept", Dialog::kPlots, "old.csv", true,
                               QMessageBox::No, true, false, false},
                      SaveCase{"plots_existing_replaced", Dialog::kPlots, "old.csv", true,
                               QMessageBox::Yes, true, false, true},
                      SaveCase{"plots_onto_the_record", Dialog::kPlots, "run.csv", false,
                               QMessageBox::Yes, false, true, false}),
    [](const ::testing::TestParamInfo<SaveCase>& info) { return std::string(info.param.name); });

// An exercise opened from anywhere, and its demonstration, are never written over by its score.
TEST(ScoreSave, NeverOverTheExerciseBeingScoredOrItsDemonstration) {
    SimFolder folder;
    const std::string shipped = CWindowExercise::ExerciseFolder().toStdString();
    std::filesystem::copy_file(shipped + "/stop_by_hand.json", folder.Path("mine.json"));
    std::filesystem::copy_file(shipped + "/stop_by_hand.demo.csv", folder.Path("mine.demo.csv"));
    const std::string exercise = folder.Read("mine.json");
    const std::string demonstration = folder.Read("mine.demo.csv");
    WindowTest t;
    t.ShowStopped();
    CWindowExercise& exercises = t.window->Exercises();
    ASSERT_TRUE(exercises.Choose(QString::fromStdString(folder.Path("mine.json"))));
    QTest::keyPress(t.window.get(), Qt::Key_Left);
    t.Ticks(20);
    QTest::keyRelease(t.window.get(), Qt::Key_Left);
    exercises.FinishNow();
    // The first name is the exercise itself. The second clashes only through its recording: beside
    // mine.demo.json that is mine.demo.csv, the demonstration.
    for (const char* score : {"mine.json", "mine.demo.json"}) {
        const QString why = exercises.SaveResult(QString::fromStdString(folder.Path(score)));
        EXPECT_TRUE(why.contains(QStringLiteral("is the same file as"))) << why.toStdString();
    }
    EXPECT_EQ(folder.Read("mine.json"), exercise);
    EXPECT_EQ(folder.Read("mine.demo.csv"), demonstration);
    // A free name is accepted for the same finished attempt, which shows that the refusals were
    // about the paths and not about the score.
    EXPECT_TRUE(exercises.SaveResult(QString::fromStdString(folder.Path("other.json"))).isEmpty());
}

// ---- the clock's keys and a focused widget ----

struct KeyCase {
    const char* name;
    int focus;  // the control the key goes to
    Qt::Key key;
    // The paused state after the key; the pacer starts out running.
    bool pauses;
    bool presses;  // presses Reset
    bool changesPace;
};

class ClockKeys : public ::testing::TestWithParam<KeyCase> {};

// Sends one key to the focused control and checks all three possible effects, so a key that does
// its own job and a second one as well is caught.
TEST_P(ClockKeys, ActInTheReadOutsAndLeaveSpaceToAFocusedButton) {
    const KeyCase& c = GetParam();
    WindowTest t;
    t.window->show();
    QApplication::setActiveWindow(t.window.get());
    // Keyboard focus takes effect only in the active window, so the test waits for that before it
    // sets the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(t.window.get()));
    t.window->Clock()->stop();
    CSimulationPacer* pacer = t.window->Pacer();
    // With both timers stopped, no tick comes in between, and a change in the pacer can only be
    // the key's doing.
    pacer->Timer()->stop();
    const Pace pace = pacer->CurrentPace();
    int resets = 0;
    auto* reset = t.window->Control<QPushButton>(CHarbexDlg::kReset);
    ASSERT_NE(reset, nullptr);
    // Counts real clicks. A push button clicks when Space is released, and keyClick() sends both
    // the press and the release.
    QObject::connect(reset, &QPushButton::clicked, [&resets] { ++resets; });
    QWidget* target = t.window->ControlWidget(c.focus);
    ASSERT_NE(target, nullptr);
    target->setFocus();

    QTest::keyClick(target, c.key);
    EXPECT_EQ(pacer->Paused(), c.pauses);
    EXPECT_EQ(resets, c.presses ? 1 : 0);
    EXPECT_EQ(pacer->CurrentPace() != pace, c.changesPace);
}

// The keyboard starts where Space pauses, and a click on a button leaves it there.
TEST(ClockKeysFocus, SpacePausesAtTheStartAndAfterAButtonIsClicked) {
    WindowTest t;
    t.window->show();
    QApplication::setActiveWindow(t.window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(t.window.get()));
    t.window->Clock()->stop();
    CSimulationPacer* pacer = t.window->Pacer();
    pacer->Timer()->stop();
    QWidget* start = QApplication::focusWidget();
    ASSERT_NE(start, nullptr);
    // A button in focus at the start would take Space for itself, and the clock could not be
    // paused from the keyboard.
    EXPECT_EQ(qobject_cast<QAbstractButton*>(start), nullptr) << start->objectName().toStdString();
    QTest::keyClick(start, Qt::Key_Space);
    EXPECT_TRUE(pacer->Paused());

    auto* reset = t.window->Control<QPushButton>(CHarbexDlg::kReset);
    ASSERT_NE(reset, nullptr);
    QTest::mouseClick(reset, Qt::LeftButton);
    // The button must not take the focus when clicked; if it did, the next Space would press Reset
    // again.
    EXPECT_EQ(QApplication::focusWidget(), start);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    // Space toggles: the first one paused the clock, and this second one lets it run again.
    EXPECT_FALSE(pacer->Paused());
}

// Reset appears twice to show the split: Space belongs to the button, while the bracket key still
// changes the pace from there. The skew slider has no use for Space, so there it pauses as in a
// read-out.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClockKeys,
    ::testing::Values(
        KeyCase{"space_on_reset_presses_it", CHarbexDlg::kReset, Qt::Key_Space, false, true, false},
        KeyCase{"pace_key_on_reset_still_paces", CHarbexDlg::kReset, Qt::Key_BracketLeft, false,
                false, true},
        KeyCase{"space_on_a_readout_pauses", kReadoutLength, Qt::Key_Space, true, false, false},
        KeyCase{"space_on_the_time_pauses", kReadoutSimulationTime, Qt::Key_Space, true, false,
                false},
        KeyCase{"space_on_the_skew_slider_pauses", CHarbexDlg::kSkewSlider, Qt::Key_Space, true,
                false, false}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

}  // namespace
