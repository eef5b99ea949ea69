// The stick the operator drives with, whatever it is and whenever it is plugged in: a joystick
// read exactly as the joystick reader reads it, or a game controller in a fixed layout; none (the
// stick at rest) until one is plugged in, and again after it is unplugged.
#pragma once

#include <cstdint>
#include <string>

#include "input/joystick.h"
#include "input/joystick_device.h"

enum class StickKind { kNone, kJoystick, kGamepad };

// What the stick gives one tick.
struct StickState {
    StickKind kind = StickKind::kNone;
    std::string name;
    double x = 0.0;  // the hoist axis, as the joystick's re-centred X
    double y = 0.0;  // the trolley axis, as the joystick's re-centred Y
    double z = 0.0;  // a joystick's third axis (it moves the skew slider); 0 for a game controller
    std::int32_t buttons[4] = {0, 0, 0, 0};
    int skewSteps = 0;  // a game controller's slider steps pressed since the last poll
};

// A game controller's stick within this of its rest reads as at rest.
constexpr double kGamepadDeadBand = 0.08;

class CStickHub {
public:
    // Starts with the reader that start-up probed: its stick when it found one (read as a game
    // controller when the device knows its layout), none otherwise.
    CStickHub(JoystickDevice& device, CJoyStick& reader);

    // Once per tick. A joystick is polled as the main window always polled it: once its read
    // has failed, its axes are 0 from the next tick on, and now its buttons are released too.
    // With no stick in use, one that has been plugged in (or another one that is still plugged
    // in when the one in use goes) is taken up.
    void Poll();

    const StickState& State() const { return m_state; }
    // What changed for the operator since the last call ("Joystick ... unplugged"), or empty.
    std::string TakeNotice();
    // Names the source for the operator: "joystick 'name'", "game controller 'name'", or empty.
    std::string SourceName() const;

private:
    void TakeUpPlugged();
    bool TakeUpGamepad(std::uint32_t number);
    void PollJoystick();
    void PollGamepad();
    void Unplugged();

    JoystickDevice& m_device;
    CJoyStick& m_reader;
    StickState m_state;
    std::uint64_t m_seenChanges = 0;
    bool m_lookForSticks = false;  // sticks came or went since the last look
    std::uint32_t m_padNumber = 0;
    double m_padRestX = 0.0;
    double m_padRestY = 0.0;
    std::uint32_t m_padSteppers = 0;  // shoulders and triggers down at the last poll
    std::string m_notice;
};
