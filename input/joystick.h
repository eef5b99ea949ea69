// The joystick reader: finds a stick, takes its rest position and turns raw samples into
// re-centred axes and button states.
#pragma once

#include <cstdint>

#include "input/joystick_device.h"

// Raw position 0..65535 as -1..1.
double NormalisePosition(std::uint32_t r);

class CJoyStick {
public:
    // Probes stick 0, then stick 1; with neither usable asks "Jostick Problem, Continue?" and
    // ends the process with status 0 on No.
    CJoyStick();
    explicit CJoyStick(JoystickDevice& device);
    virtual ~CJoyStick();

    CJoyStick(const CJoyStick&) = delete;
    CJoyStick& operator=(const CJoyStick&) = delete;

    // One device read while the stick works; once a read has failed the reader stays failed.
    void Poll();

    // Takes up stick `number` after start-up (one plugged in during the run): reads it once, and
    // on success uses it from now on, its position now being the rest position. Never asks.
    bool TakeUp(std::uint32_t number);

    std::uint32_t m_deviceId = 0;
    double m_axisX = 0.0;
    double m_axisY = 0.0;
    double m_axisZ = 0.0;
    std::int32_t m_buttons[4] = {0, 0, 0, 0};
    std::uint32_t m_lastError = 0;
    JoystickSample m_sample;
    double m_restX = 0.0;
    double m_restY = 0.0;
    double m_restZ = 0.0;

private:
    JoystickDevice* m_device;
};
