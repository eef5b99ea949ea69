// The joystick device over SDL2's joystick subsystem, with no SDL window.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "input/joystick_device.h"

struct _SDL_Joystick;
struct _SDL_GameController;

// SDL axis value -32768..32767 as a position 0..65535.
constexpr std::uint32_t AxisToPosition(std::int16_t value) {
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

    // Sticks listed by SDL; the count grows when that list (by SDL's instance ids) changes.
    std::uint64_t PlugChanges() override;
    std::uint32_t StickCount() override;
    // Sticks in SDL's game-controller database (or given a mapping) are game controllers.
    bool IsGamepad(std::uint32_t number) override;
    std::uint32_t ReadGamepad(std::uint32_t number, GamepadSample& sample) override;
    std::string Name(std::uint32_t number) override;

private:
    bool m_started = false;
    std::map<std::uint32_t, _SDL_Joystick*> m_open;
    std::map<std::uint32_t, _SDL_GameController*> m_pads;
    std::vector<std::int32_t> m_listed;  // instance ids at the last look
    std::uint64_t m_plugChanges = 0;
};
