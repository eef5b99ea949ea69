// The joystick device layer: one raw read of a stick by its number.
#pragma once

#include <cstdint>
#include <string>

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

// One raw sample of a game controller in its fixed layout: SDL's values, sticks and triggers
// -32768..32767 (triggers 0..32767), and the button bits below.
struct GamepadSample {
    std::int16_t leftX = 0;
    std::int16_t leftY = 0;  // negative is up
    std::int16_t leftTrigger = 0;
    std::int16_t rightTrigger = 0;
    std::uint32_t buttons = 0;
};
constexpr std::uint32_t kPadSouth = 1u << 0;  // A
constexpr std::uint32_t kPadEast = 1u << 1;   // B
constexpr std::uint32_t kPadWest = 1u << 2;   // X
constexpr std::uint32_t kPadNorth = 1u << 3;  // Y
constexpr std::uint32_t kPadLeftShoulder = 1u << 4;
constexpr std::uint32_t kPadRightShoulder = 1u << 5;

class JoystickDevice {
public:
    virtual ~JoystickDevice() = default;
    // Reads the current state of stick `number` (0 = first stick) into `sample`.
    // Returns kJoystickOk or an error code; on error `sample` is left as it was.
    virtual std::uint32_t Read(std::uint32_t number, JoystickSample& sample) = 0;

    // Hot-plug: a count that grows whenever a stick comes or goes (0 for ever where the device
    // cannot tell), and how many sticks are listed now.
    virtual std::uint64_t PlugChanges() { return 0; }
    virtual std::uint32_t StickCount() { return 0; }
    // Whether stick `number` is a game controller whose layout is known; such a stick is read
    // with ReadGamepad instead of Read.
    virtual bool IsGamepad(std::uint32_t /*number*/) { return false; }
    virtual std::uint32_t ReadGamepad(std::uint32_t /*number*/, GamepadSample& /*sample*/) {
        return kJoystickInvalidNumber;
    }
    // The name the device gives, for the operator; empty when unknown.
    virtual std::string Name(std::uint32_t /*number*/) { return {}; }
};

// The process's own device: SDL's joystick subsystem.
JoystickDevice& DefaultJoystickDevice();
