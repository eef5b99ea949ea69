// Three lamps, one per automatic controller (swing, skew, sway), lit while the last tick's step
// had that controller on, each with the joystick button and state that switch it.
#pragma once

#include <QWidget>

#include "sim/controller_switches.h"

class QLabel;
struct CraneParameters;

class CControllerLamps : public QWidget {
    Q_OBJECT

public:
    enum Lamp { kSwing, kSkew, kSway, kLampCount };

    explicit CControllerLamps(QWidget* parent = nullptr);

    // After a tick: the switches the step used and the button choices in force.
    void Show(const ControllerSwitches& on, const CraneParameters& params);

    bool IsLit(Lamp lamp) const { return m_lit[lamp]; }
    // The lamp's caption: the controller and the button it is tied to.
    QString Caption(Lamp lamp) const;

private:
    void SetLamp(Lamp lamp, bool lit, const QString& caption);

    QLabel* m_bulbs[kLampCount] = {};
    QLabel* m_captions[kLampCount] = {};
    bool m_lit[kLampCount] = {};
    bool m_shown = false;
};
