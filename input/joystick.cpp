/*
 * Turns raw stick samples into axes measured from a rest position, so a stick that sits off centre
 * at the start reads 0 there. The constructor or TakeUp picks the stick and stores its rest; Poll
 * then subtracts that rest from each new sample. They share m_lastError: a failed read stops Poll,
 * and a successful TakeUp sets it going again.
 */
#include "input/joystick.h"

#include <cstdlib>

#include "input/joystick_question.h"

double NormalisePosition(std::uint32_t r) { return r * 2.0 / 65535.0 - 1.0; }

CJoyStick::CJoyStick() : CJoyStick(DefaultJoystickDevice()) {}

CJoyStick::CJoyStick(JoystickDevice& device) : m_device(&device) {
    m_deviceId = 0;
    m_lastError = m_device->Read(0, m_sample);
    if (m_lastError != kJoystickOk)
        m_deviceId = 1;

    // The chosen stick is read once more; its position now is the rest position.
    m_lastError = m_device->Read(m_deviceId, m_sample);
    if (m_lastError != kJoystickOk) {
        if (!AskJoystickQuestion("Jostick Problem, Continue?", "HBX Animation"))
            std::exit(0);
        return;
    }
    m_restX = NormalisePosition(m_sample.x);
    m_restY = NormalisePosition(m_sample.y);
    m_restZ = NormalisePosition(m_sample.z);
}

CJoyStick::~CJoyStick() = default;

void CJoyStick::Poll() {
    if (m_lastError != kJoystickOk)
        return;

    m_lastError = m_device->Read(m_deviceId, m_sample);
    if (m_lastError != kJoystickOk)
        return;

    // The difference is not clamped: with a rest of 0.2 the axis runs from -1.2 to 0.8.
    m_axisX = NormalisePosition(m_sample.x) - m_restX;
    m_axisY = NormalisePosition(m_sample.y) - m_restY;
    for (int k = 0; k < 4; ++k)
        m_buttons[k] = static_cast<std::int32_t>((m_sample.buttons >> k) & 1u);
    m_axisZ = NormalisePosition(m_sample.z) - m_restZ;
}

bool CJoyStick::TakeUp(std::uint32_t number) {
    // Reading into a local keeps the present stick's state intact when this read fails.
    JoystickSample sample;
    if (m_device->Read(number, sample) != kJoystickOk)
        return false;
    m_deviceId = number;
    m_lastError = kJoystickOk;
    m_sample = sample;
    m_restX = NormalisePosition(m_sample.x);
    m_restY = NormalisePosition(m_sample.y);
    m_restZ = NormalisePosition(m_sample.z);
    return true;
}
