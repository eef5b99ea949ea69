// Training exercises in the main window: the Exercises menu (the shipped exercises, Open...,
// No exercise, the slow-down zones), the chosen exercise's start, a panel over the view with its
// instruction, clock and live residual sway, the target marker in the 3-D view, and the score
// sheet at the end. The start, the zones and the score are exercise/'s, as harbex-sim uses them.
//
// An exercise starts the crane afresh, as a program start does (new model data whose initial pose
// is the exercise's; nothing is written into the state), so that its run, recorded from its
// first tick, gives harbex-sim --exercise the same score byte for byte. Its clock waits at the
// start pose until the operator first drives (the first tick of the exercise is the first one
// driven), runs at the exercise's pace, and ends early once the goal is met and held.
#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "clock/pace.h"
#include "exercise/exercise.h"
#include "exercise/exercise_attempt.h"
#include "input/recorder.h"
#include "params/crane_parameters.h"
#include "run/run_loop.h"
#include "sim/clock_tick.h"

class CDemonstration;
class CExercisePanel;
class CScoreSheet;
struct ScoreReplay;
class CTickInput;
class TemplateDialog;
class QAction;
class QLabel;
class QMenu;
class QToolButton;

class CWindowExercise : public QObject, public RunObserver {
    Q_OBJECT

public:
    // Shows extra nodes (VRML97 text; empty: none) in the 3-D view; may be empty.
    using ShowSceneNodes = std::function<void(const std::string& vrml)>;

    // What an exercise does to the rest of the window; any may be empty.
    struct WindowHooks {
        std::function<void()> reset;  // presses Reset
        ShowSceneNodes showNodes;
        // Binds the world's viewpoint of that description; false when there is none.
        std::function<bool(const std::string& description)> bindViewpoint;
        // Sets the clock's pace; returns the pace before.
        std::function<Pace(const Pace&)> setPace;
        // The window's own input, the run's source again after a demonstration.
        InputSource* liveSource = nullptr;
    };

    // In the main window `window` (its 3-D view `scene`, may be null), on its run; `runFiles`
    // tells whether the window records or replays.
    CWindowExercise(TemplateDialog& window, QWidget* scene, RunLoop& loop,
                    const CTickInput& runFiles, WindowHooks hooks);
    ~CWindowExercise() override;

    // The folder of the shipped exercises: ./exercises when there is one, otherwise the program's
    // resource folder's (share/harbex/exercises), as the world is found.
    static QString ExerciseFolder();

    // Reads the file and starts it; a malformed file is refused with its one-line message in a
    // message box, and nothing changes.
    bool Choose(const QString& path);
    // Back to the free run from the fixed pose, with the controllers and load texts as they were.
    void ChooseNone();
    // The same exercise from its start again.
    void Again();
    // The exercise from its start with its demonstration as the input; false (with a message
    // box) when it has none or it cannot be read.
    bool ShowMe();
    // Ends the running exercise now and scores it as it stands.
    void FinishNow();

    // Whether the exercise holds the clock at its start until the operator drives. `live` reads
    // the operator's input as the next tick would take it; input that drives ends the hold.
    bool HoldsClock(const std::function<OperatorInput()>& live);
    bool Waiting() const { return m_waiting; }
    bool Demonstrating() const { return m_demo != nullptr; }
    // The command line's exercise, started once the window has set its fields.
    void StartWhenShown(const QString& path) { m_pending = path; }
    void OnWindowShown();

    // After each tick of the run: while the exercise runs, its input into the exercise's
    // recording and its row to the scorer (a failed tick does not advance the exercise's time).
    void AfterTick(const TickReport& report) override;

    bool SlowDownZones() const { return m_slowDown; }
    void SetSlowDownZones(bool on);

    const std::optional<Exercise>& Current() const { return m_exercise; }
    QString CurrentPath() const { return m_path; }
    bool Running() const { return m_scorer && !m_scorer->Finished(); }
    const ExerciseScorer* Scorer() const { return m_scorer.get(); }
    // The exercise's recording from its first tick (the extended commands file).
    const std::string& Recording() const { return m_recording; }
    // Writes the score file and the recording beside it (.json -> .csv); empty or the reason.
    QString SaveResult(const QString& scorePath) const;
    // The harbex-sim command line that gives the saved score again, into NAME-again.json beside
    // it, and the comparison of the two.
    ScoreReplay ReplayCommand(const QString& scorePath) const;

    // The history database the window's attempts go to (the per-user one by default).
    void SetHistoryPath(const std::string& path) { m_historyPath = path; }
    const std::string& HistoryPath() const { return m_historyPath; }
    // Opens the History window on it.
    void ShowHistory();
    // Asks for the trainee's name the attempts are kept under.
    void AskTraineeName();

    QMenu* Menu() const { return m_menu; }
    QAction* SlowDownAction() const { return m_slowDownAction; }
    CExercisePanel* Panel() const { return m_panel; }
    QLabel* SlowDownLabel() const { return m_slowDownLabel; }
    CScoreSheet* ScoreSheet() const { return m_sheet; }

private:
    void BuildMenu();
    void FillMenu();
    void Start(const Exercise& exercise, const QString& path,
               std::unique_ptr<CDemonstration> demo = nullptr);
    void EndDemonstration();
    void RestorePace();
    void SetFieldTexts(const std::string& mass, const std::string& cgZ);
    void Finish();
    void ShowPanel();
    void UpdateSlowDownShown();

    TemplateDialog& m_window;
    QWidget* m_scene;
    RunLoop& m_loop;
    const CTickInput& m_runFiles;
    WindowHooks m_hooks;
    QToolButton* m_button = nullptr;
    QMenu* m_menu = nullptr;
    QAction* m_slowDownAction = nullptr;
    CExercisePanel* m_panel = nullptr;
    QLabel* m_slowDownLabel = nullptr;
    CScoreSheet* m_sheet = nullptr;
    QString m_pending;

    bool m_slowDown = false;
    std::optional<Exercise> m_exercise;
    QString m_path;
    QString m_demoPath;  // the demonstration beside it, found at the start; empty: none
    // The free run's controller choices and load texts, given back by No exercise.
    struct FreeRun {
        CraneParameters params;
        std::string mass;
        std::string cgZ;
    };
    std::optional<FreeRun> m_freeRun;

    // The run of the exercise: its ticks, its own simulated time from 0, its rows and recording.
    std::unique_ptr<ExerciseScorer> m_scorer;
    std::int64_t m_tick = 0;
    double m_time = 0.0;
    double m_maxSwing = 0.0;
    std::string m_recording;
    std::unique_ptr<Recorder> m_recorder;
    bool m_waiting = false;
    int m_startSlider = 0;
    std::unique_ptr<CDemonstration> m_demo;  // while the run is the demonstration
    bool m_demonstrationRun = false;         // the run is (or was) the demonstration
    std::optional<Pace> m_paceBefore;        // the operator's pace, given back after the exercise
    std::string m_historyPath;
    std::string m_startedAt;  // UTC, at the exercise's first tick
};
