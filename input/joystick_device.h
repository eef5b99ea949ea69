// The joystick device layer: one raw read of a stick by its number.
#pragma once

#include <cstdint>

// One raw sample: positions 0..65535 and the button bits (bit k is button k + 1).
struct JoystickSample {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t z = 0;
    std::uint32_t buttons = 0;
};

// Result codes of a read; every non-zero code means no usable stick.
constexpr std::uint32_t kJoystickOk = 0;
constexpr std::uint32_t kJoystickNoDriver = 1;       // the joystick service cannot start
constexpr std::uint32_t kJoystickInvalidNumber = 2;  // no stick at that number
constexpr std::uint32_t kJoystickUnplugged = 3;      // the stick read before is gone
constexpr std::uint32_t kJoystickOpenFailed = 4;     // a stick is listed but cannot be opened

// Position of an axis the stick does not have.
constexpr std::uint32_t kJoystickMiddlePosition = 32768;

class JoystickDevice {
public:
    virtual ~JoystickDevice() = default;
    // Reads the current state of stick `number` (0 = first stick) into `sample`.
    // Returns kJoystickOk or an error code; on error `sample` is left as it was.
    virtual std::uint32_t Read(std::uint32_t number, JoystickSample& sample) = 0;
};

// The process's own device: SDL's joystick subsystem.
JoystickDevice& DefaultJoystickDevice();
