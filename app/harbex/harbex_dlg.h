// The main window: the crane scene, the read-outs, the load fields, the skew slider and the
// simulation clock.
#pragma once

#include <QIcon>

#include <string>

#include "config_ui/dialog_builder.h"
#include "input/joystick.h"
#include "scene_control.h"
#include "sim/clock_tick.h"
#include "sim/motion_watch.h"
#include "sim/readouts.h"

class CModelChoice;
class CTickInput;
class CWindowExercise;
class CWindowExtras;
class QLabel;
class QLineEdit;
class QSlider;
class QTimer;
class CSimulationPacer;
class CViewNotice;

class CHarbexDlg : public TemplateDialog, public IMainDialog {
    Q_OBJECT

public:
    // Control ids of template 102 that the window looks up.
    enum ControlId {
        kExit = 1,
        kSimulationTime = kReadoutSimulationTime,
        kSceneControl = 1002,
        kLoadCgZ = 1003,
        kLoadMass = 1009,
        kHelp = 1012,
        kReset = 1017,
        kConfigure = 1018,
        kSkewSlider = 1021,
    };

    // The window with the process's own joystick and the 3-D view (defined with the view).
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
    CWindowExtras* Extras() const { return m_extras; }
    // Places the scene (and the plots beside it) in the window as it is now.
    void LayOutScene() { PlaceSceneControl(); }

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

private:
    void BuildControls(const SceneControlFactory& makeSceneControl);
    void BindMessages();
    void Tick();
    void ReportTickError(const std::string& text);
    // Names a load that runs away, in the view and where tick errors show, until it is steady.
    void WatchMotion();
    void ClearTickError();
    void PlaceSceneControl();

    SceneControl m_sceneControl;
    CSimulationPacer* m_pacer = nullptr;
    QTimer* m_clock = nullptr;  // the pacer's
    // The simulated time and the load field texts in force.
    SimulationClock m_simClock;
    // The next tick's input: the joystick's part is read at the tick, the rest as it happens.
    OperatorInput m_input;
    CTickInput* m_tickInput = nullptr;
    CWindowExercise* m_exercise = nullptr;
    CModelChoice* m_modelChoice = nullptr;
    QLabel* m_modelLabel = nullptr;
    QLabel* m_errorLabel = nullptr;
    std::string m_lastTickError;
    CViewNotice* m_viewNotice = nullptr;
    MotionWatch m_motionWatch;
    std::string m_unstableText;
    bool m_sceneFilled = false;
    CWindowExtras* m_extras = nullptr;
    // Distance of the scene control from the right and bottom edges of the client area.
    int m_sceneRightMargin = 0;
    int m_sceneBottomMargin = 0;
};
