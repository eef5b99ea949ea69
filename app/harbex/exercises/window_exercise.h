// Training exercises in the main window: the Exercises menu (the shipped exercises, Open...,
// No exercise, the slow-down zones), the chosen exercise's start, a panel over the view with its
// instruction, clock and live residual sway, the target marker in the 3-D view, and the score
// sheet at the end. The start, the zones and the score are exercise/'s, as harbex-sim uses them.
//
// An exercise starts the crane afresh, as a program start does (new model data whose initial pose
// is the exercise's; nothing is written into the state), so that its run, recorded from its
// first tick, gives harbex-sim --exercise the same score byte for byte.
#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "exercise/exercise.h"
#include "exercise/exercise_attempt.h"
#include "input/recorder.h"
#include "params/crane_parameters.h"
#include "run/run_loop.h"
#include "sim/clock_tick.h"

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

    // In the main window `window` (its 3-D view `scene`, may be null), on its run; `runFiles`
    // tells whether the window records or replays, `reset` presses its Reset.
    CWindowExercise(TemplateDialog& window, QWidget* scene, RunLoop& loop,
                    const CTickInput& runFiles, std::function<void()> reset,
                    ShowSceneNodes showNodes);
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

    QMenu* Menu() const { return m_menu; }
    QAction* SlowDownAction() const { return m_slowDownAction; }
    QLabel* Panel() const;
    QLabel* SlowDownLabel() const { return m_slowDownLabel; }
    CScoreSheet* ScoreSheet() const { return m_sheet; }

private:
    void BuildMenu();
    void FillMenu();
    void Start(const Exercise& exercise, const QString& path);
    void SetFieldTexts(const std::string& mass, const std::string& cgZ);
    void Finish();
    void ShowPanel();
    void UpdateSlowDownShown();

    TemplateDialog& m_window;
    QWidget* m_scene;
    RunLoop& m_loop;
    const CTickInput& m_runFiles;
    std::function<void()> m_reset;
    ShowSceneNodes m_showNodes;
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
};
