// Where each tick's operator input comes from in the window: the stick (joystick or game
// controller, plugged in whenever), the keyboard laid over it, or a recording played back; and
// where the run goes: a recording of that input and a trace of every tick.
#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>

#include "input/keyboard_drive.h"
#include "input/stick_hub.h"
#include "params/crane_parameters.h"
#include "run_files.h"
#include "sim/clock_tick.h"

class CDriveKeyFilter;
class CHarbexDlg;
class CKeyLegend;
class QLabel;

class CTickInput : public QObject {
    Q_OBJECT

public:
    CTickInput(CHarbexDlg& window, JoystickDevice& device, CJoyStick& joystick);
    ~CTickInput() override;

    // Takes the run's files: the recording to play, the files to write.
    void UseRunFiles(RunFiles files);

    // The input of the next tick. `fields` holds what the window collected as it happened (the
    // load field texts, Reset); the stick, the keys or the recording give the rest, and move the
    // slider. Written to the recording, if any, before the tick runs.
    OperatorInput NextInput(const OperatorInput& fields);
    // After the tick (also one that failed): its trace row.
    void AfterTick(double simTime);

    // The input the last tick was given.
    const OperatorInput& LastInput() const { return m_last; }
    KeyboardDrive& Keys() { return m_keys; }
    const CStickHub& Sticks() const { return *m_sticks; }
    CKeyLegend* Legend() const { return m_legend; }
    // The line that tells the operator about the stick or the replay; empty when hidden.
    QString NoticeText() const;
    bool Replaying() const { return m_files.replaying; }
    bool Recording() const { return static_cast<bool>(m_files.record); }
    void ToggleLegend();

    // Keeps the legend and the notice over the view when it moves, grows or is raised.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PlaceNotice();
    OperatorInput ReplayInput();
    OperatorInput LiveInput(const OperatorInput& fields);
    void Record(const OperatorInput& input);
    void ShowNotice(const QString& text, bool stays);
    void UpdateSource();

    CHarbexDlg& m_window;
    KeyboardDrive m_keys;
    std::unique_ptr<CStickHub> m_sticks;
    CDriveKeyFilter* m_filter = nullptr;
    CKeyLegend* m_legend = nullptr;
    QLabel* m_notice = nullptr;
    RunFiles m_files;
    std::int64_t m_tick = 0;  // ticks begun
    OperatorInput m_last;
    // Replay: the next row, and the input in force.
    std::size_t m_nextRow = 0;
    OperatorInput m_replayInput;
    // Recording: the input last written and the parameters as they were at the last tick.
    bool m_recordedAny = false;
    OperatorInput m_recorded;
    CraneParameters m_parametersBefore{};
};
