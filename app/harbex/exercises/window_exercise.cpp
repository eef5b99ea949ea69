/*
 * Runs a training exercise in the main window, from the menu to the score sheet. Choose loads a
 * file and Start sets up the crane, pace, scorer and recorder for it; HoldsClock then keeps the
 * clock still until the trainee touches a control. After that AfterTick passes each tick to the
 * recorder and the scorer, and Finish shows the sheet once the scorer has ended. SaveResult and
 * ReplayCommand read the same scorer and recording, which therefore stay alive until the next
 * Start or ChooseNone. ChooseNone brings back what Start remembered of the free run.
 */
#include "exercises/window_exercise.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <limits>
#include <vector>

#include "cli/shell_word.h"
#include "config_ui/dialog_builder.h"
#include "driving/drive_input.h"
#include "driving/tick_input.h"
#include "exercise/attempt_history.h"
#include "exercise/exercise_file.h"
#include "exercise/score.h"
#include "exercise/slow_down_setting.h"
#include "exercise/start_pose.h"
#include "exercise/target_marker.h"
#include "exercises/attempt_keeping.h"
#include "exercises/demonstration.h"
#include "exercises/exercise_panel.h"
#include "exercises/history_window.h"
#include "exercises/score_sheet.h"
#include "input/commands_format.h"
#include "params/atomic_save.h"
#include "params/crane_limits.h"
#include "params/error_text.h"
#include "params/setting_keys.h"
#include "sim/crane_data.h"
#include "window/main_window_parts.h"
#include "window/run_files.h"

namespace {

// The controller choices of `from` in `to`; the rest of `to` stays.
void CopyControllers(const CraneParameters& from, CraneParameters& to) {
    to.swing = from.swing;
    to.swingMode = from.swingMode;
    to.skew = from.skew;
    to.skewMode = from.skewMode;
    to.sway = from.sway;
    to.swayMode = from.swayMode;
}

// Where the replay writes its score: NAME-again.json beside NAME.json, so the saved one stays.
QString AgainPathFor(const QString& scorePath) {
    QString path = scorePath;
    // A name without the ending just gets the suffix: "lift" gives "lift-again.json".
    if (path.endsWith(QLatin1String(".json"), Qt::CaseInsensitive))
        path.chop(5);
    return path + QStringLiteral("-again.json");
}

// A file name as one word of the shell command the sheet shows.
QString ShellWord(const QString& path) {
    return QString::fromStdString(ShellWordForPath(path.toStdString()));
}

// A file's text as a menu line shows it: one line, at most kMenuTextLength characters, an & an
// & and not a shortcut's mark.
QString MenuText(QString text) {
    constexpr qsizetype kMenuTextLength = 60;
    for (QChar& c : text) {
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    }
    // The cut comes before the & is doubled, so a doubled pair cannot be split and counts as one
    // character. A text of 70 characters keeps its first 57 and gets three dots, 60 in all.
    if (text.size() > kMenuTextLength)
        text = text.left(kMenuTextLength - 3) + QStringLiteral("...");
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// Returns an empty string, or what went wrong. The text is written in binary, so line ends stay as
// they are in memory.
std::string WriteWhole(const std::string& path, const std::string& text) {
    AtomicSaveOptions options;
    options.keepCurrentContent = false;
    return SaveFileAtomically(
        path,
        [&text](const std::string& temporary) -> std::string {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out << text;
            // Closed before the stream is tested, because buffered text may only reach the disk
            // here, and a full disk would otherwise go unnoticed.
            out.close();
            return out ? std::string() : std::string("cannot write");
        },
        options);
}

}  // namespace

// The order counts: the stored zone setting is read before BuildMenu, which ticks the menu line
// from it, and UpdateSlowDownShown comes last because it uses the action, the label and the panel.
// Try again and Show me are queued, so they run after the panel's click has been dealt with.
CWindowExercise::CWindowExercise(TemplateDialog& window, QWidget* scene, RunLoop& loop,
                                 const CTickInput& runFiles, WindowHooks hooks)
    : QObject(&window),
      m_window(window),
      m_scene(scene),
      m_loop(loop),
      m_runFiles(runFiles),
      m_hooks(std::move(hooks)),
      m_historyPath(DefaultHistoryPath()) {
    if (SettingsStore* store = CurrentSettingsStore())
        m_slowDown = LoadSlowDownZones(*store);
    m_loop.SetSlowDownZones(m_slowDown);
    BuildMenu();

    m_panel = new CExercisePanel(&m_window, m_scene);
    connect(m_panel, &CExercisePanel::FinishNowClicked, this, &CWindowExercise::FinishNow);
    connect(m_panel, &CExercisePanel::TryAgainClicked, this, &CWindowExercise::Again,
            Qt::QueuedConnection);
    connect(m_panel, &CExercisePanel::ShowMeClicked, this, &CWindowExercise::ShowMe,
            Qt::QueuedConnection);
    UpdateSlowDownShown();
}

// Here the types behind m_demo, m_scorer and m_recorder are complete, which unique_ptr needs to
// delete them.
CWindowExercise::~CWindowExercise() = default;

QString CWindowExercise::ExerciseFolder() {
    // As the world: the current folder first, then the resource folder beside the program
    // (the one the 3-D view finds hbx.wrl in, scene/browser/world_lookup.h).
    const QDir here(QDir::current().filePath(QStringLiteral("exercises")));
    if (here.exists())
        return here.absolutePath();
    // Returned whether or not it exists; without it FillMenu finds no files and says so in the
    // menu.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QLatin1String("/../share/harbex/exercises"));
}

void CWindowExercise::BuildMenu() {
    m_menu = new QMenu(tr("Exercises"), &m_window);
    m_menu->setObjectName(QStringLiteral("exerciseMenu"));
    m_slowDownAction = new QAction(tr("Slow-down zones near the end stops"), this);
    m_slowDownAction->setObjectName(QStringLiteral("slowDownAction"));
    m_slowDownAction->setCheckable(true);
    // Ticked before the signal is connected, so showing the stored setting does not count as the
    // user changing it.
    m_slowDownAction->setChecked(m_slowDown);
    m_slowDownAction->setToolTip(
        tr("Cut the trolley and hoist commands back near the trolley's end stops and the hoist's "
           "6 m limit, so the drives arrive there at crawl speed (Drive Limits/SLOWDOWN)"));
    connect(m_slowDownAction, &QAction::toggled, this, &CWindowExercise::SetSlowDownZones);
    // Refilled at every opening, so files added or changed, the current exercise and the trainee's
    // name show as they are at that moment.
    connect(m_menu, &QMenu::aboutToShow, this, &CWindowExercise::FillMenu);
    FillMenu();

    m_button = new QToolButton(&m_window);
    m_button->setObjectName(QStringLiteral("exerciseButton"));
    m_button->setText(tr("Exercises"));
    m_button->setMenu(m_menu);
    m_button->setPopupMode(QToolButton::InstantPopup);
    m_button->setToolTip(tr("Training exercises with a score, and the slow-down zones"));
    if (auto* view = m_window.findChild<QToolButton*>(QStringLiteral("viewButton"))) {
        const QRect g = view->geometry();
        // Fills the rest of the side column to the right of the view button. For a column 100 wide
        // and a view button 40 wide at x = 10, right() is 49, so this button starts at 52 and is
        // 53 wide.
        m_button->setGeometry(g.right() + 3, g.y(), MainWindowIds::kSideColumnWidth - g.width() - 7,
                              g.height());
    }

    m_slowDownLabel = new QLabel(tr("Slow-down zones on near the end stops"), &m_window);
    m_slowDownLabel->setObjectName(QStringLiteral("slowDownLabel"));
    m_slowDownLabel->setWordWrap(true);
    m_slowDownLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_slowDownLabel->setStyleSheet(QStringLiteral("color: #7a4a00;"));
    m_slowDownLabel->setToolTip(m_slowDownAction->toolTip());
    if (m_button->geometry().isValid()) {
        const QRect g = m_button->geometry();
        // Works back from the button to the left edge of the view button: with the numbers above,
        // 52 - (100 - 53 - 5) = 10. The label is two text lines high, as its words wrap.
        const int left = g.x() - (MainWindowIds::kSideColumnWidth - g.width() - 5);
        m_slowDownLabel->setGeometry(left, g.bottom() + 6, MainWindowIds::kSideColumnWidth - 6,
                                     2 * m_slowDownLabel->fontMetrics().height() + 2);
    }
}

void CWindowExercise::FillMenu() {
    // Deletes the actions the menu owns. m_slowDownAction belongs to this object instead, so it
    // survives and is added again at the end.
    m_menu->clear();
    const QDir folder(ExerciseFolder());
    const QStringList files =
        folder.entryList({QStringLiteral("*.json")}, QDir::Files | QDir::Readable, QDir::Name);
    // By level, then title; a file that is not an exercise after them all, by its title or name.
    struct Entry {
        QString name;
        QString title;
        std::int32_t level;
    };
    // The largest level there is, so files that could not be read sort after the exercises.
    constexpr std::int32_t kNotAnExercise = std::numeric_limits<std::int32_t>::max();
    std::vector<Entry> entries;
    for (const QString& name : files) {
        // Starts out as a file that is not an exercise, named by its file name; only a complete
        // load replaces the title and the level. A bad file thus still gets a line with the reason
        // and does not keep the others out of the menu.
        Entry entry{name, QFileInfo(name).completeBaseName(), kNotAnExercise};
        try {
            const Exercise exercise = LoadExerciseFile(folder.absoluteFilePath(name).toStdString());
            entry.title = QString::fromStdString(exercise.title);
            entry.level = exercise.level;
        } catch (const ExerciseError& error) {
            // Named by its title when it has one; the reason cut to what a menu line holds (the
            // whole line shows when it is chosen).
            if (!error.Title().empty())
                entry.title = MenuText(QString::fromStdString(error.Title()));
            entry.title +=
                tr(" (not an exercise: %1)").arg(MenuText(QString::fromStdString(error.Reason())));
        } catch (const std::exception&) {
            entry.title += tr(" (not an exercise: cannot be read)");
        }
        entries.push_back(entry);
    }
    // Level 1 "Swing" comes before level 2 "Aim", as the title decides only within a level.
    // Entries that compare equal keep the file name order of the folder listing.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.level != b.level)
            return a.level < b.level;
        return QString::compare(a.title, b.title, Qt::CaseInsensitive) < 0;
    });
    for (const Entry& entry : entries) {
        const QString& name = entry.name;
        const QString path = folder.absoluteFilePath(name);
        // The path is captured by value, as the action outlives this loop.
        QAction* action = m_menu->addAction(entry.title, this, [this, path] { Choose(path); });
        action->setObjectName(QStringLiteral("exercise:") + QFileInfo(name).completeBaseName());
        action->setCheckable(true);
        // Compared as files, not as text, so that another spelling of the same path still gets its
        // tick. m_exercise is tested first because m_path is empty without one.
        action->setChecked(m_exercise && QFileInfo(m_path) == QFileInfo(path));
        action->setToolTip(path);
    }
    if (files.isEmpty())
        m_menu->addAction(tr("(none in %1)").arg(folder.path()))->setEnabled(false);
    m_menu
        ->addAction(tr("Open..."), this,
                    [this] {
                        const QString path =
                            QFileDialog::getOpenFileName(&m_window, tr("Open an exercise"),
                                                         ExerciseFolder(), tr("Exercise (*.json)"));
                        if (!path.isEmpty())
                            Choose(path);
                    })
        ->setObjectName(QStringLiteral("exerciseOpen"));
    QAction* again = m_menu->addAction(tr("Again from the start"), this, &CWindowExercise::Again);
    again->setEnabled(m_exercise.has_value());
    m_menu->addAction(tr("History..."), this, &CWindowExercise::ShowHistory)
        ->setObjectName(QStringLiteral("exerciseHistory"));
    m_menu
        ->addAction(tr("Trainee: %1...").arg(TraineeName(CurrentSettingsStore())), this,
                    &CWindowExercise::AskTraineeName)
        ->setObjectName(QStringLiteral("exerciseTrainee"));
    QAction* none = m_menu->addAction(tr("No exercise"), this, &CWindowExercise::ChooseNone);
    none->setObjectName(QStringLiteral("exerciseNone"));
    none->setCheckable(true);
    none->setChecked(!m_exercise);
    m_menu->addSeparator();
    m_menu->addAction(m_slowDownAction);
}

// The file is read completely before Start is called, so one that fails to load leaves the current
// exercise running as it was.
bool CWindowExercise::Choose(const QString& path) {
    Exercise exercise;
    try {
        exercise = LoadExerciseFile(path.toStdString());
    } catch (const ExerciseError& error) {
        QMessageBox::warning(&m_window, tr("Exercise not read"),
                             QString::fromStdString(OneLine(error.what())));
        return false;
    }
    Start(exercise, path);
    return true;
}

void CWindowExercise::OnWindowShown() {
    // The run's files are known by now.
    UpdateSlowDownShown();
    if (m_pending.isEmpty())
        return;
    // Taken out before Choose runs, so that the waiting exercise is started once, even if the
    // window is shown again or Choose stops at a message box.
    const QString path = m_pending;
    m_pending.clear();
    Choose(path);
}

void CWindowExercise::Again() {
    // Starts from the exercise held in memory, not from the file, so edits to the file take effect
    // only when it is chosen again. Start receives references to the members it later sets, so it
    // must not clear them before it has finished reading its arguments.
    if (m_exercise)
        Start(*m_exercise, m_path);
}

// Starts the exercise over with its demonstration at the controls. The demonstration is read
// before Start is called, so without one, or with one that cannot be read, the present run goes on
// and false is returned.
bool CWindowExercise::ShowMe() {
    if (!m_exercise)
        return false;
    const QString& path = m_demoPath;
    if (path.isEmpty()) {
        QMessageBox::information(&m_window, tr("No demonstration"),
                                 tr("This exercise has no demonstration beside it."));
        return false;
    }
    std::unique_ptr<CDemonstration> demo;
    try {
        // The field texts as the exercise sets them; the stick at rest.
        OperatorInput atStart;
        // Only the field texts are wanted here, so the start is applied to a copy; the running
        // crane's parameters must not change before the demonstration has been read.
        CraneParameters scratch = theCraneParameters;
        const LoadFieldTexts texts = ApplyExerciseStart(*m_exercise, scratch);
        atStart.massText = texts.mass;
        atStart.cgZText = texts.cgZ;
        demo = std::make_unique<CDemonstration>(path, atStart);
    } catch (const std::exception& error) {
        QMessageBox::warning(&m_window, tr("Demonstration not read"),
                             QString::fromStdString(OneLine(error.what())));
        return false;
    }
    Start(*m_exercise, m_path, std::move(demo));
    return true;
}

void CWindowExercise::FinishNow() {
    // While the start is still held there is nothing to score yet, so the click does nothing.
    if (!Running() || m_waiting)
        return;
    // The scorer has to be ended first: Finish takes its result, and ReplayCommand later asks it
    // whether the run was ended by hand.
    m_scorer->FinishNow();
    Finish();
}

// True while the run must stand still. The live input is read only while waiting, and the first
// drive command or move of the skew slider ends the wait for the rest of the run. The slider is
// compared with its value at Start, so it need not stand at zero.
bool CWindowExercise::HoldsClock(const std::function<OperatorInput()>& live) {
    if (!m_waiting)
        return false;
    const OperatorInput input = live();
    if (!DrivesCrane(input) && input.slider == m_startSlider)
        return true;
    m_waiting = false;
    ShowPanel();
    return false;
}

void CWindowExercise::EndDemonstration() {
    if (!m_demo)
        return;
    // The loop holds a plain pointer to the demonstration, so it must get the live source back
    // before the demonstration is deleted. Without one the method does nothing, so it can be
    // called at any end or start of a run.
    m_loop.SetSource(m_hooks.liveSource);
    m_demo.reset();
}

void CWindowExercise::RestorePace() {
    if (m_paceBefore && m_hooks.setPace)
        m_hooks.setPace(*m_paceBefore);
    // Forgotten once given back, so that the next exercise started from the free run remembers the
    // pace of that moment.
    m_paceBefore.reset();
}

void CWindowExercise::SetFieldTexts(const std::string& mass, const std::string& cgZ) {
    // As typed: the fields' handlers take them, and a recording records them.
    if (QLineEdit* field = m_window.Control<QLineEdit>(MainWindowIds::kLoadCgZ))
        field->setText(QString::fromStdString(cgZ));
    if (QLineEdit* field = m_window.Control<QLineEdit>(MainWindowIds::kLoadMass))
        field->setText(QString::fromStdString(mass));
}

// Sets up a run in a fixed order: remember the free run, make a new crane, apply the exercise's
// parameters and field texts, choose who drives, then make a new scorer and recorder. Without a
// demo the live controls or a replayed recording drive. The panel and the zones' state are
// refreshed last, since they read the members set here.
void CWindowExercise::Start(const Exercise& exercise, const QString& path,
                            std::unique_ptr<CDemonstration> demo) {
    // Taken only when coming from the free run. Going from one exercise to another keeps the first
    // copy, so ChooseNone gives back the trainee's own settings and not those of an exercise.
    if (!m_freeRun) {
        const QLineEdit* mass = m_window.Control<QLineEdit>(MainWindowIds::kLoadMass);
        const QLineEdit* cgZ = m_window.Control<QLineEdit>(MainWindowIds::kLoadCgZ);
        m_freeRun =
            FreeRun{theCraneParameters, mass ? mass->text().toStdString() : kDefaultMassText,
                    cgZ ? cgZ->text().toStdString() : kDefaultCgZText};
    }
    // A new crane, as at a program start: a Reset alone would keep the wagon drive's memory and
    // the sway shift of the run before, and the exercise's run would not replay the same.
    m_loop.StartAfresh(InitialPoseOf(exercise.start));
    const LoadFieldTexts texts = ApplyExerciseStart(exercise, theCraneParameters);
    SetFieldTexts(texts.mass, texts.cgZ);
    if (m_hooks.reset)
        m_hooks.reset();
    m_loop.ShowStartPose();

    EndDemonstration();
    // Kept apart from m_demo, because Finish deletes the demonstration before it decides whether
    // the attempt is to be kept.
    m_demonstrationRun = demo != nullptr;
    if (demo) {
        m_demo = std::move(demo);
        m_loop.SetSource(m_demo.get());
    }
    // A replayed recording or the demonstration drives from the first tick by itself.
    m_waiting = !m_demo && !m_runFiles.Replaying();
    // Read after the texts and the reset hook above, so that a change they make to the slider is
    // not taken for the trainee's first move.
    if (const QSlider* slider = m_window.Control<QSlider>(MainWindowIds::kSkewSlider))
        m_startSlider = slider->value();
    if (m_hooks.setPace) {
        const Pace before = m_hooks.setPace(Pace{exercise.pace.clock, exercise.pace.factor});
        // Only the first pace is remembered. From a free run at factor 1, an exercise at 2 and
        // then one at 3, the second call returns 2, but ChooseNone must go back to 1.
        if (!m_paceBefore)
            m_paceBefore = before;
    }
    if (!exercise.viewpoint.empty() && m_hooks.bindViewpoint)
        m_hooks.bindViewpoint(exercise.viewpoint);

    m_exercise = exercise;
    // Made absolute, so that the replay command and the check in SaveResult still mean this file
    // if the current folder changes.
    m_path = QFileInfo(path).absoluteFilePath();
    m_demoPath = CDemonstration::PathFor(m_path);
    m_scorer = std::make_unique<ExerciseScorer>(exercise);
    m_tick = 0;
    m_time = 0.0;
    m_maxSwing = 0.0;
    // Recorded as the window's recorder does, from the exercise's first tick; that row sets every
    // parameter, so the recording replays the same from any settings.
    m_recording.clear();
    // The lines are gathered in memory, and SaveResult writes them out when asked. The string is
    // emptied before the recorder is made, so nothing of the run before stays in it.
    m_recorder =
        std::make_unique<Recorder>(Recorder::FirstRow::kEverySetting,
                                   [this](const std::string& line) { m_recording += line; });
    // The old sheet has to go, as its Save would now read the new run's scorer and recording.
    // deleteLater waits for the event loop, so events still under way for the sheet can finish.
    if (m_sheet) {
        m_sheet->close();
        m_sheet->deleteLater();
        m_sheet = nullptr;
    }
    if (m_hooks.showNodes)
        m_hooks.showNodes(TargetMarkerVrml(exercise));
    ShowPanel();
    UpdateSlowDownShown();
}

// Undoes Start, and does nothing without an exercise. The exercise and scorer are cleared before
// UpdateSlowDownShown, which asks whether a run is on and then sets the zones' menu line
// accordingly.
void CWindowExercise::ChooseNone() {
    if (!m_exercise)
        return;
    EndDemonstration();
    RestorePace();
    m_waiting = false;
    m_loop.StartAfresh(std::nullopt);
    if (m_freeRun) {
        // After the new crane is made, only the controller choices and the two field texts of the
        // remembered free run are put back, not its other parameters. Resetting m_freeRun lets the
        // next Start take a new copy.
        CopyControllers(m_freeRun->params, theCraneParameters);
        SetFieldTexts(m_freeRun->mass, m_freeRun->cgZ);
        m_freeRun.reset();
    }
    if (m_hooks.reset)
        m_hooks.reset();
    m_exercise.reset();
    m_path.clear();
    m_demoPath.clear();
    m_scorer.reset();
    if (m_sheet) {
        m_sheet->close();
        m_sheet->deleteLater();
        m_sheet = nullptr;
    }
    if (m_hooks.showNodes)
        m_hooks.showNodes(std::string());
    m_panel->hide();
    UpdateSlowDownShown();
}

void CWindowExercise::AfterTick(const TickReport& report) {
    if (!Running())
        return;
    // Recorded before the scorer sees the tick, because the scorer may end the run on it and
    // Finish then saves the recording, which must hold this last tick as well.
    m_recorder->Record(++m_tick, report.input, report.params);
    // The attempt dates from its first tick, not from Start, as the run may have waited a long
    // time for the trainee.
    if (m_tick == 1)
        m_startedAt = NowUtc();
    // The exercise's own time, from 0 as harbex-sim's; a failed tick does not advance it.
    if (report.error.empty())
        m_time = m_time + kTickTime;
    m_scorer->AfterTick(m_tick, m_time, report.row, report.data, report.params.model);
    // Takes the newest row; a tick that adds none gives the same figure again, which leaves the
    // maximum as it was.
    if (!m_scorer->Rows().empty())
        m_maxSwing = std::max(m_maxSwing, ResidualSwing(m_scorer->Rows().back().trace));
    if (m_scorer->Finished())
        Finish();
    else if (m_panel->isVisible())
        ShowPanel();
}

// Runs once the scorer has ended, from AfterTick or FinishNow. The live controls get the crane
// back first, since it runs on behind the sheet. The scorer is kept, as the sheet's callbacks need
// it as long as the sheet is open.
void CWindowExercise::Finish() {
    EndDemonstration();
    ShowPanel();
    UpdateSlowDownShown();
    const Score score = m_scorer->Result();
    const QString suggested = QDir::current().filePath(QString::fromStdString(m_exercise->name) +
                                                       QStringLiteral("-score.json"));
    m_sheet = new CScoreSheet(
        &m_window, *m_exercise, score, suggested,
        [this](const QString& path) { return SaveResult(path); },
        [this](const QString& path) { return ReplayCommand(path); });
    // Closing only hides the sheet, so m_sheet stays valid until Start or ChooseNone deletes it.
    m_sheet->setAttribute(Qt::WA_DeleteOnClose, false);
    // Queued, because Again leads to Start, which closes the sheet and marks it for deletion; that
    // must wait until the sheet's own click handler has returned.
    connect(m_sheet, &CScoreSheet::AgainClicked, this, &CWindowExercise::Again,
            Qt::QueuedConnection);
    connect(m_sheet, &CScoreSheet::HistoryClicked, this, &CWindowExercise::ShowHistory);
    // The trainee's own attempts are kept; a demonstration is not one.
    if (!m_demonstrationRun) {
        // Kept whether passed or not, and also when finished by hand. The files are written by the
        // same SaveResult as the sheet's Save, and the sheet shows where they went or why not.
        const KeptAttempt kept =
            KeepAttempt([this](const QString& path) { return SaveResult(path); }, score,
                        TraineeName(CurrentSettingsStore()), m_startedAt, m_historyPath);
        m_sheet->ShowHistoryNote(kept.note, kept.failed);
    }
    m_sheet->show();
}

// Writes the score and the recording beside it, and returns an empty string or the reason on one
// line. Before the run has ended, or with no exercise, nothing is written.
QString CWindowExercise::SaveResult(const QString& scorePath) const {
    if (!m_scorer || !m_scorer->Finished())
        return tr("The exercise has not ended yet.");
    // Neither file may be one the run reads or writes (its --record, the world, ...), nor the
    // exercise being scored or its demonstration, wherever they were opened from.
    const QString recordingPath = RecordingPathBeside(scorePath);
    // A copy, so the exercise and its demonstration are added for this check alone and the
    // program's own list stays as it is.
    FilesInUse read = theFilesInUse;
    read.Add("the exercise", m_path.toStdString(), false);
    read.Add("the demonstration", m_demoPath.toStdString(), false);
    if (const std::string refusal =
            read.Refusal({{"the score", scorePath.toStdString(), true},
                          {"the score's recording", recordingPath.toStdString(), true}});
        !refusal.empty())
        return QString::fromStdString(OneLine(refusal));
    const std::string scoreWhy = WriteWhole(scorePath.toStdString(), m_scorer->ResultJson());
    if (!scoreWhy.empty())
        return QString::fromStdString(
            OneLine(Quoted(scorePath.toStdString()) + " not saved: " + scoreWhy));
    // Written after the score, so if this fails the score file is already in place, and the
    // message names the recording as the one not saved.
    const std::string recordingWhy = WriteWhole(recordingPath.toStdString(), m_recording);
    if (!recordingWhy.empty())
        return QString::fromStdString(
            OneLine(Quoted(recordingPath.toStdString()) + " not saved: " + recordingWhy));
    return QString();
}

// A run ended by hand at tick 1200 and saved as a.json gives --commands a.csv, --score
// a-again.json and --ticks 1200. Without the tick count harbex-sim would not know where the
// trainee stopped.
ScoreReplay CWindowExercise::ReplayCommand(const QString& scorePath) const {
    // --defaults: the recording's first row sets every parameter, and the zones are said here.
    const QString again = AgainPathFor(scorePath);
    ScoreReplay replay;
    // A run finished by hand ends at its last tick; harbex-sim ends the others as the window did.
    QString ticks;
    if (m_scorer && m_scorer->HowEnded() == ExerciseScorer::Ending::kByHand)
        ticks = QStringLiteral(" --ticks %1").arg(m_scorer->Ticks());
    // One arg() call fills all five places, so a percent sign and digit in a file name are not
    // taken for a place. The last two values bring their own leading space and are empty when not
    // needed.
    replay.command =
        QStringLiteral("harbex-sim --defaults --exercise %1 --commands %2 --score %3%4%5")
            .arg(ShellWord(m_path), ShellWord(RecordingPathBeside(scorePath)), ShellWord(again),
                 m_slowDown ? QStringLiteral(" --slow-down-zones") : QString(), ticks);
    replay.comparison = QStringLiteral("cmp %1 %2").arg(ShellWord(scorePath), ShellWord(again));
    return replay;
}

void CWindowExercise::ShowHistory() { CHistoryWindow::Open(&m_window, m_historyPath); }

void CWindowExercise::AskTraineeName() {
    bool ok = false;
    const QString name = QInputDialog::getText(
        &m_window, tr("Trainee"), tr("The name your attempts are kept under:"), QLineEdit::Normal,
        TraineeName(CurrentSettingsStore()), &ok);
    // Cancelling, or entering only blanks, leaves the name as it was.
    if (ok && !name.trimmed().isEmpty())
        SaveTraineeName(CurrentSettingsStore(), name);
}

// Reached from the menu line or from code. The loop is told in either case, but the setting is
// stored only when it really changes.
void CWindowExercise::SetSlowDownZones(bool on) {
    m_loop.SetSlowDownZones(on);
    if (m_slowDown != on) {
        m_slowDown = on;
        if (SettingsStore* store = CurrentSettingsStore()) {
            SaveSlowDownZones(*store, on);
            store->Commit();
        }
    }
    if (m_slowDownAction->isChecked() != on) {
        // Signals are blocked while the tick is brought into line, otherwise toggled would call
        // this method again.
        const QSignalBlocker quiet(m_slowDownAction);
        m_slowDownAction->setChecked(on);
    }
    UpdateSlowDownShown();
}

void CWindowExercise::UpdateSlowDownShown() {
    m_slowDownLabel->setVisible(m_slowDown);
    // A recording or an exercise's run replays with or without --slow-down-zones, for all of it.
    const bool held = Running() || m_runFiles.Recording() || m_runFiles.Replaying();
    m_slowDownAction->setEnabled(!held);
    m_slowDownAction->setStatusTip(held ? tr("Held while an exercise runs or the window records or "
                                             "replays, so that harbex-sim replays it the same")
                                        : QString());
    if (m_panel->isVisible())
        ShowPanel();
}

// Gathers the run's figures afresh at each call. With an exercise set it reads m_scorer without a
// test, so the two must be set and cleared together, as Start and ChooseNone do.
void CWindowExercise::ShowPanel() {
    if (!m_exercise)
        return;
    CExercisePanel::Figures figures;
    figures.time = m_time;
    // The scorer gives the length in ticks; multiplied by the tick time it is in seconds, like
    // m_time, so the panel can set one against the other.
    figures.limit = static_cast<double>(m_scorer->Length()) * kTickTime;
    // Before the first row there is no swing to show, and the row and residual are left unset.
    if (!m_scorer->Rows().empty()) {
        figures.row = m_scorer->Rows().back().trace;
        figures.residual = ResidualSwing(*figures.row);
    }
    figures.largest = m_maxSwing;
    figures.slowDownZones = m_slowDown;
    figures.waiting = m_waiting;
    figures.demonstration = m_demonstrationRun;
    figures.canShow = !m_demoPath.isEmpty();
    // The verdict is filled in only at the end; until then it stays unset, so the panel can tell a
    // run still going from one not passed.
    if (m_scorer->Finished())
        figures.passed = m_scorer->Result().passed;
    m_panel->Show(*m_exercise, figures);
}
