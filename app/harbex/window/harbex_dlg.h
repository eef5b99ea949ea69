// The main window: the crane scene, the read-outs, the load fields, the skew slider and the
// simulation clock.
#pragma once

#include <QIcon>

#include <memory>
#include <string>

#include "config_ui/dialog_builder.h"
#include "input/joystick.h"
#include "run/run_loop.h"
#include "sim/clock_tick.h"
#include "sim/motion_watch.h"
#include "sim/readouts.h"
#include "window/main_window_parts.h"
#include "window/scene_control.h"

class CModelChoice;
class CTickInput;
class CWindowExercise;
class CSideColumn;
class QLabel;
class QLineEdit;
class QSlider;
class QTimer;
class CSimulationPacer;
class CViewNotice;

class CHarbexDlg : public TemplateDialog,
                   public IMainDialog,
                   public RunObserver,
                   public MainWindowIds {
    Q_OBJECT

public:
    // The window with the process's own joystick and the 3-D view (defined with start-up).
    explicit CHarbexDlg(QWidget* parent = nullptr);
    // The window with a given joystick device and scene control (tests, other front ends).
    CHarbexDlg(JoystickDevice& joystickDevice, SceneControlFactory makeSceneControl,
               QWidget* parent = nullptr);
    ~CHarbexDlg() override;

    // The simulation step's read-outs: sets the text of the edit field with this id.
    void SetFieldText(int controlId, const std::string& text) override;

    // Message handlers, in the order the window binds them.
    void OnTimer();
    void OnChangeLoadCgZ();
    void OnChangeLoadMass();
    void OnReset();
    void OnConfigure();

    QLineEdit* Field(int controlId) const;
    QWidget* SceneWidget() const { return m_sceneControl.widget; }
    // The widget that draws the scene (inside SceneWidget, or SceneWidget itself).
    QWidget* SceneView() const {
        return m_sceneControl.view ? m_sceneControl.view : m_sceneControl.widget;
    }
    QTimer* Clock() const { return m_clock; }
    // The pace, pause and single step of the clock, and its rates.
    CSimulationPacer* Pacer() const { return m_pacer; }
    // The simulated time shown in field 1006.
    double SimTime() const { return m_simClock.simTime; }
    // The text last shown for an error that escaped a tick; empty when none did or a tick has
    // succeeded since.
    QString TickErrorText() const;
    // Units, lamps, plots and the rest beyond the template.
    CSideColumn* SideColumn() const { return m_sideColumn; }
    // Places the scene (and the plots beside it) in the window as it is now.
    void LayOutScene() { PlaceSceneControl(); }

    // The run: its ticks from the input source to the observers (the window among them).
    RunLoop& Loop() { return *m_loop; }
    // Where the ticks' input comes from (stick, keys, a recording) and where the run is written.
    CTickInput& TickInput() const { return *m_tickInput; }
    // The training exercises, their score and the slow-down zones.
    CWindowExercise& Exercises() const { return *m_exercise; }
    // The model the window runs, its menu and its line under the pace.
    CModelChoice& ModelChoice() const { return *m_modelChoice; }

    QIcon m_hIcon;
    CJoyStick m_joystick;
    QSlider* m_slider = nullptr;

protected:
    void OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;

    // After each tick: its error or the end of one, a load that runs away, the model in use.
    void AfterTick(const TickReport& report) override;

private:
    void BuildControls(const SceneControlFactory& makeSceneControl);
    void BindMessages();
    void ReportTickError(const std::string& text);
    // Names a load that runs away, in the view and where tick errors show, until it is steady.
    void ShowMotion(MotionWatch::Change change);
    void ClearTickError();
    void PlaceSceneControl();

    SceneControl m_sceneControl;
    CSimulationPacer* m_pacer = nullptr;
    QTimer* m_clock = nullptr;  // the pacer's
    // The simulated time and the load field texts in force.
    SimulationClock m_simClock;
    // The next tick's input: the joystick's part is read at the tick, the rest as it happens.
    OperatorInput m_input;
    std::unique_ptr<RunLoop> m_loop;
    CTickInput* m_tickInput = nullptr;
    CWindowExercise* m_exercise = nullptr;
    CModelChoice* m_modelChoice = nullptr;
    QLabel* m_modelLabel = nullptr;
    QLabel* m_errorLabel = nullptr;
    std::string m_lastTickError;
    CViewNotice* m_viewNotice = nullptr;
    std::string m_unstableText;
    bool m_sceneFilled = false;
    CSideColumn* m_sideColumn = nullptr;
    // Distance of the scene control from the right and bottom edges of the client area.
    int m_sceneRightMargin = 0;
    int m_sceneBottomMargin = 0;
};
