// Where each tick's operator input comes from in the window: the stick (joystick or game
// controller, plugged in whenever), the keyboard laid over it, or a recording played back; and
// where the run goes: a recording of that input and a trace of every tick.
#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>

#include "input/keyboard_drive.h"
#include "input/recorder.h"
#include "input/stick_hub.h"
#include "run/command_rows_source.h"
#include "run/run_loop.h"
#include "sim/clock_tick.h"
#include "window/run_files.h"

class CDriveKeyFilter;
class CKeyLegend;
class QLabel;
class QSlider;
class TemplateDialog;

class CTickInput : public QObject, public InputSource, public RunObserver {
    Q_OBJECT

public:
    // In the main window `window` (its 3-D view `scene`, may be null); `fields` holds what the
    // window collects as it happens (the load field texts, Reset).
    CTickInput(TemplateDialog& window, QWidget* scene, JoystickDevice& device, CJoyStick& joystick,
               const OperatorInput& fields);
    ~CTickInput() override;

    // Takes the run's files: the recording to play, the files to write.
    void UseRunFiles(RunFiles files);

    // The input of the tick: the window's fields with the stick and the keys, or the recording's
    // row (its field texts typed into the fields); either moves the slider.
    OperatorInput Next(std::int64_t tick, std::vector<SettingAssignment>& settings) override;
    // After the tick (also one that failed): its row to the trace file, its input to the
    // recording.
    void AfterTick(const TickReport& report) override;

    // The operator's input as the next tick would take it, without taking it: for a clock held
    // until the operator drives. A replayed recording's is the stick at rest.
    OperatorInput PeekInput();
    // The input the last tick was given.
    const OperatorInput& LastInput() const { return m_last; }
    KeyboardDrive& Keys() { return m_keys; }
    const CStickHub& Sticks() const { return *m_sticks; }
    CKeyLegend* Legend() const { return m_legend; }
    // The line that tells the operator about the stick or the replay; empty when hidden.
    QString NoticeText() const;
    bool Replaying() const { return m_files.replaying; }
    // Whether the window writes a recording of the run.
    bool Recording() const { return static_cast<bool>(m_files.record); }
    void ToggleLegend();

    // Keeps the legend and the notice over the view when it moves, grows or is raised.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PlaceNotice();
    OperatorInput ReplayInput(std::int64_t tick, std::vector<SettingAssignment>& settings);
    OperatorInput LiveInput();
    void ShowNotches();
    void ShowNotice(const QString& text, bool stays);
    void UpdateSource();

    TemplateDialog& m_window;
    QWidget* m_scene;
    QSlider* m_slider;
    const OperatorInput& m_fields;
    KeyboardDrive m_keys;
    std::unique_ptr<CStickHub> m_sticks;
    CDriveKeyFilter* m_filter = nullptr;
    CKeyLegend* m_legend = nullptr;
    QLabel* m_notice = nullptr;
    RunFiles m_files;
    OperatorInput m_last;
    std::string m_notchesShown;  // the notches' text over the view; empty without notches
    std::unique_ptr<CommandRowsSource> m_replay;
    std::unique_ptr<Recorder> m_recorder;
};
