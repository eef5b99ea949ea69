#include "input/sdl_joystick_device.h"

#include <SDL.h>

#include <algorithm>

namespace {

std::uint32_t AxisPosition(SDL_Joystick* stick, int axis)
{
    if (axis >= SDL_JoystickNumAxes(stick)) return kJoystickMiddlePosition;
    return AxisToPosition(SDL_JoystickGetAxis(stick, axis));
}

std::uint32_t ButtonBits(SDL_Joystick* stick)
{
    const int count = std::min(SDL_JoystickNumButtons(stick), 32);
    std::uint32_t bits = 0;
    for (int k = 0; k < count; ++k) {
        if (SDL_JoystickGetButton(stick, k)) bits |= std::uint32_t{1} << k;
    }
    return bits;
}

}  // namespace

SdlJoystickDevice::~SdlJoystickDevice()
{
    for (auto& [number, stick] : m_open) SDL_JoystickClose(stick);
    if (m_started) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

bool SdlJoystickDevice::Start()
{
    if (m_started) return true;
    // Ctrl+C must still end the program, and the stick must be read while the window lacks focus.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return false;
    // The state is read directly; nobody drains SDL's event queue, so queue no joystick events.
    SDL_JoystickEventState(SDL_IGNORE);
    m_started = true;
    return true;
}

std::uint32_t SdlJoystickDevice::Read(std::uint32_t number, JoystickSample& sample)
{
    if (!Start()) return kJoystickNoDriver;
    SDL_JoystickUpdate();

    auto found = m_open.find(number);
    if (found != m_open.end() && !SDL_JoystickGetAttached(found->second)) {
        SDL_JoystickClose(found->second);
        m_open.erase(found);
        return kJoystickUnplugged;
    }
    if (found == m_open.end()) {
        const int count = SDL_NumJoysticks();
        if (count <= 0 || number >= static_cast<std::uint32_t>(count)) return kJoystickInvalidNumber;
        SDL_Joystick* stick = SDL_JoystickOpen(static_cast<int>(number));
        if (!stick) return kJoystickOpenFailed;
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
    sample.x = AxisPosition(stick, 0);
    sample.y = AxisPosition(stick, 1);
    sample.z = AxisPosition(stick, 2);
    sample.buttons = ButtonBits(stick);
    return kJoystickOk;
}

JoystickDevice& DefaultJoystickDevice()
{
    static SdlJoystickDevice device;
    return device;
}
