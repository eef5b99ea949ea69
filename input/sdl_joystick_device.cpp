/*
 * Reads sticks and game controllers by polling SDL instead of taking its events. The public calls
 * go through Start first, so SDL comes up on first use. Plain sticks and game controllers have
 * separate maps of open handles, keyed by stick number: a handle is opened at the first read,
 * reused afterwards, and closed and dropped once SDL reports it detached. PlugChanges compares
 * SDL's list with the one it saw last.
 */
#include "input/sdl_joystick_device.h"

#include <SDL.h>

#include <algorithm>

namespace {

std::uint32_t AxisPosition(SDL_Joystick* stick, int axis) {
    // A stick with two axes gives 32768 for axis 2, so its Z stays at the middle.
    if (axis >= SDL_JoystickNumAxes(stick))
        return kJoystickMiddlePosition;
    return AxisToPosition(SDL_JoystickGetAxis(stick, axis));
}

std::uint32_t ButtonBits(SDL_Joystick* stick) {
    // The bits fit in 32, and shifting a 32-bit value by 32 or more is undefined. A negative
    // count, SDL's sign of an error, runs no loop.
    const int count = std::min(SDL_JoystickNumButtons(stick), 32);
    std::uint32_t bits = 0;
    for (int k = 0; k < count; ++k) {
        if (SDL_JoystickGetButton(stick, k))
            bits |= std::uint32_t{1} << k;
    }
    return bits;
}

}  // namespace

SdlJoystickDevice::~SdlJoystickDevice() {
    // Handles are closed while SDL's subsystems still run; quitting first would leave them
    // pointing at a stopped subsystem.
    for (auto& [number, pad] : m_pads)
        SDL_GameControllerClose(pad);
    for (auto& [number, stick] : m_open)
        SDL_JoystickClose(stick);
    if (m_started)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK);
}

bool SdlJoystickDevice::Start() {
    if (m_started)
        return true;
    // Ctrl+C must still end the program, and the stick must be read while the window lacks focus.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // The signal hint must be set before this call, because starting joysticks also starts SDL's
    // events, where the handlers are installed. On failure m_started stays false, so the next call
    // tries again.
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0)
        return false;
    // Game controllers too where SDL can (its database of layouts); plain sticks work without.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        SDL_ClearError();
    // The state is read directly; nobody drains SDL's event queue, so queue no joystick events.
    SDL_JoystickEventState(SDL_IGNORE);
    SDL_GameControllerEventState(SDL_IGNORE);
    m_started = true;
    return true;
}

std::uint32_t SdlJoystickDevice::Read(std::uint32_t number, JoystickSample& sample) {
    if (!Start())
        return kJoystickNoDriver;
    SDL_JoystickUpdate();

    auto found = m_open.find(number);
    // Dropping the handle lets the next Read look the number up afresh in SDL's list, where a
    // stick plugged in again may be found.
    if (found != m_open.end() && !SDL_JoystickGetAttached(found->second)) {
        SDL_JoystickClose(found->second);
        m_open.erase(found);
        return kJoystickUnplugged;
    }
    if (found == m_open.end()) {
        // The sign is tested before the cast: -1 as unsigned would be 4294967295 and let nearly
        // any number through.
        const int count = SDL_NumJoysticks();
        if (count <= 0 || number >= static_cast<std::uint32_t>(count))
            return kJoystickInvalidNumber;
        SDL_Joystick* stick = SDL_JoystickOpen(static_cast<int>(number));
        if (!stick)
            return kJoystickOpenFailed;
        found = m_open.emplace(number, stick).first;
        // A stick just opened shows its state only after the next update.
        SDL_JoystickUpdate();
        if (!SDL_JoystickGetAttached(stick)) {
            SDL_JoystickClose(stick);
            m_open.erase(found);
            return kJoystickUnplugged;
        }
    }

    SDL_Joystick* stick = found->second;
    // The sample is written only after the last error return, which keeps the promise that a
    // failed read leaves it as it was.
    sample.x = AxisPosition(stick, 0);
    sample.y = AxisPosition(stick, 1);
    sample.z = AxisPosition(stick, 2);
    sample.buttons = ButtonBits(stick);
    return kJoystickOk;
}

std::uint64_t SdlJoystickDevice::PlugChanges() {
    if (!Start())
        return m_plugChanges;
    // The update looks for sticks that came or went.
    SDL_JoystickUpdate();
    std::vector<std::int32_t> listed;
    for (int index = 0; index < SDL_NumJoysticks(); ++index)
        listed.push_back(SDL_JoystickGetDeviceInstanceID(index));
    // Ids show a swap that a count would miss: a list of 0, 1 that becomes 0, 2 still has two
    // sticks. m_listed starts empty, so sticks present at the first call count as one change.
    if (listed != m_listed) {
        m_listed = std::move(listed);
        ++m_plugChanges;
    }
    return m_plugChanges;
}

std::uint32_t SdlJoystickDevice::StickCount() {
    if (!Start())
        return 0;
    const int count = SDL_NumJoysticks();
    return count > 0 ? static_cast<std::uint32_t>(count) : 0;
}

bool SdlJoystickDevice::IsGamepad(std::uint32_t number) {
    // Start succeeds even when the game-controller part did not come up, so that part is checked
    // separately.
    if (!Start() || !SDL_WasInit(SDL_INIT_GAMECONTROLLER))
        return false;
    // An open pad still counts as a game controller after it is unplugged, until ReadGamepad finds
    // it detached, drops it and returns kJoystickUnplugged.
    if (m_pads.count(number))
        return true;
    return number < StickCount() && SDL_IsGameController(static_cast<int>(number));
}

std::uint32_t SdlJoystickDevice::ReadGamepad(std::uint32_t number, GamepadSample& sample) {
    if (!Start() || !SDL_WasInit(SDL_INIT_GAMECONTROLLER))
        return kJoystickNoDriver;
    SDL_GameControllerUpdate();

    auto found = m_pads.find(number);
    if (found != m_pads.end() && !SDL_GameControllerGetAttached(found->second)) {
        SDL_GameControllerClose(found->second);
        m_pads.erase(found);
        return kJoystickUnplugged;
    }
    if (found == m_pads.end()) {
        if (number >= StickCount() || !SDL_IsGameController(static_cast<int>(number)))
            return kJoystickInvalidNumber;
        SDL_GameController* pad = SDL_GameControllerOpen(static_cast<int>(number));
        if (!pad)
            return kJoystickOpenFailed;
        found = m_pads.emplace(number, pad).first;
        // The update above ran before this pad was open, so a second one fetches its first state.
        SDL_GameControllerUpdate();
    }

    SDL_GameController* pad = found->second;
    sample.leftX = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
    sample.leftY = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY);
    sample.leftTrigger = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    sample.rightTrigger = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    const std::pair<SDL_GameControllerButton, std::uint32_t> buttons[] = {
        {SDL_CONTROLLER_BUTTON_A, kPadSouth},
        {SDL_CONTROLLER_BUTTON_B, kPadEast},
        {SDL_CONTROLLER_BUTTON_X, kPadWest},
        {SDL_CONTROLLER_BUTTON_Y, kPadNorth},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, kPadLeftShoulder},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, kPadRightShoulder},
    };
    // Bits are only added below, so those left from the caller's last sample must go first. South
    // with the left shoulder gives 1 + 16 = 17.
    sample.buttons = 0;
    for (const auto& [button, bit] : buttons) {
        if (SDL_GameControllerGetButton(pad, button))
            sample.buttons |= bit;
    }
    return kJoystickOk;
}

std::string SdlJoystickDevice::Name(std::uint32_t number) {
    if (!Start() || number >= StickCount())
        return {};
    const int index = static_cast<int>(number);
    const char* name = SDL_WasInit(SDL_INIT_GAMECONTROLLER) && SDL_IsGameController(index)
                           ? SDL_GameControllerNameForIndex(index)
                           : SDL_JoystickNameForIndex(index);
    // SDL may give a null name, and a std::string must not be built from null.
    return name ? name : "";
}

JoystickDevice& DefaultJoystickDevice() {
    // Built at the first call and destroyed at normal process exit, including the std::exit in
    // CJoyStick's constructor, so the destructor closes the handles then.
    static SdlJoystickDevice device;
    return device;
}
