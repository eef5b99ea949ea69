// The joystick device over SDL2's joystick subsystem, with no SDL window.
#pragma once

#include <cstdint>
#include <map>

#include "input/joystick_device.h"

struct _SDL_Joystick;

// SDL axis value -32768..32767 as a position 0..65535.
constexpr std::uint32_t AxisToPosition(std::int16_t value)
{
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(value) + 32768);
}

// Stick number n is the n-th stick SDL lists when it is first read; the opened stick is kept
// for that number until it is unplugged. Axes 0, 1 and 2 are X, Y and Z (an axis the stick
// lacks reads as the middle position); SDL button k sets bit k, for the first 32 buttons.
class SdlJoystickDevice final : public JoystickDevice {
public:
    SdlJoystickDevice() = default;
    ~SdlJoystickDevice() override;
    SdlJoystickDevice(const SdlJoystickDevice&) = delete;
    SdlJoystickDevice& operator=(const SdlJoystickDevice&) = delete;

    // Starts SDL's joystick subsystem once; true when it runs. Read calls it on its own.
    bool Start();

    std::uint32_t Read(std::uint32_t number, JoystickSample& sample) override;

private:
    bool m_started = false;
    std::map<std::uint32_t, _SDL_Joystick*> m_open;
};
