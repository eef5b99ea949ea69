#include "input/stick_hub.h"

#include <cmath>

namespace {

// A trigger counts as pressed beyond 60 % of its travel.
constexpr std::int16_t kTriggerPressed = 20000;
constexpr std::uint32_t kTriggerLeftBit = 1u << 0;
constexpr std::uint32_t kTriggerRightBit = 1u << 1;
constexpr std::uint32_t kShoulderLeftBit = 1u << 2;
constexpr std::uint32_t kShoulderRightBit = 1u << 3;

// A game controller's axis as a joystick position 0..65535, normalised as the joystick's are.
double PadAxis(std::int16_t value) {
    return NormalisePosition(static_cast<std::uint32_t>(static_cast<std::int32_t>(value) + 32768));
}

// " 'name'", or nothing for a stick without a name.
std::string Named(const std::string& name) { return name.empty() ? "" : " '" + name + "'"; }

}  // namespace

CStickHub::CStickHub(JoystickDevice& device, CJoyStick& reader)
    : m_device(device), m_reader(reader), m_seenChanges(device.PlugChanges()) {
    if (m_reader.m_lastError != kJoystickOk)
        return;
    const std::uint32_t number = m_reader.m_deviceId;
    if (m_device.IsGamepad(number) && TakeUpGamepad(number))
        return;
    m_state.kind = StickKind::kJoystick;
    m_state.name = m_device.Name(number);
}

void CStickHub::Poll() {
    m_state.skewSteps = 0;
    const std::uint64_t changes = m_device.PlugChanges();
    if (changes != m_seenChanges)
        m_lookForSticks = true;
    m_seenChanges = changes;
    if (m_state.kind == StickKind::kNone && m_lookForSticks) {
        m_lookForSticks = false;
        TakeUpPlugged();
    }

    switch (m_state.kind) {
    case StickKind::kJoystick:
        PollJoystick();
        break;
    case StickKind::kGamepad:
        PollGamepad();
        break;
    case StickKind::kNone:
        // As the window always did for a missing stick: the reader's axes are 0.
        m_reader.m_axisX = 0.0;
        m_reader.m_axisY = 0.0;
        m_reader.m_axisZ = 0.0;
        break;
    }
}

void CStickHub::TakeUpPlugged() {
    const std::uint32_t count = m_device.StickCount();
    for (std::uint32_t number = 0; number < count; ++number) {
        if (m_device.IsGamepad(number)) {
            if (!TakeUpGamepad(number))
                continue;
            m_notice = "Game controller" + Named(m_state.name) + " plugged in";
            return;
        }
        if (!m_reader.TakeUp(number))
            continue;
        m_state.kind = StickKind::kJoystick;
        m_state.name = m_device.Name(number);
        m_notice = "Joystick" + Named(m_state.name) + " plugged in";
        return;
    }
}

bool CStickHub::TakeUpGamepad(std::uint32_t number) {
    GamepadSample sample;
    if (m_device.ReadGamepad(number, sample) != kJoystickOk)
        return false;
    m_padNumber = number;
    m_padRestX = PadAxis(sample.leftX);
    m_padRestY = PadAxis(sample.leftY);
    m_padSteppers = ~0u;  // what is held when it is taken up counts as no press
    m_state = StickState{};
    m_state.kind = StickKind::kGamepad;
    m_state.name = m_device.Name(number);
    // The joystick reader is not used meanwhile.
    m_reader.m_axisX = m_reader.m_axisY = m_reader.m_axisZ = 0.0;
    return true;
}

void CStickHub::PollJoystick() {
    if (m_reader.m_lastError != kJoystickOk) {
        Unplugged();
        m_reader.m_axisX = 0.0;
        m_reader.m_axisY = 0.0;
        m_reader.m_axisZ = 0.0;
        return;
    }
    // In the tick whose read fails the reader keeps its last values, and they are used.
    m_reader.Poll();
    m_state.x = m_reader.m_axisX;
    m_state.y = m_reader.m_axisY;
    m_state.z = m_reader.m_axisZ;
    for (int b = 0; b < 4; ++b)
        m_state.buttons[b] = m_reader.m_buttons[b];
}

void CStickHub::PollGamepad() {
    GamepadSample sample;
    if (m_device.ReadGamepad(m_padNumber, sample) != kJoystickOk) {
        Unplugged();
        return;
    }
    // The left stick as the screen shows the crane: right is the trolley out (the joystick
    // forward, y negative), up the hoist up (x negative).
    auto deadBand = [](double v) { return std::fabs(v) < kGamepadDeadBand ? 0.0 : v; };
    m_state.x = deadBand(PadAxis(sample.leftY) - m_padRestY);
    m_state.y = deadBand(-(PadAxis(sample.leftX) - m_padRestX));
    m_state.z = 0.0;
    const std::uint32_t faces[4] = {kPadSouth, kPadEast, kPadWest, kPadNorth};
    for (int b = 0; b < 4; ++b)
        m_state.buttons[b] = (sample.buttons & faces[b]) ? 1 : 0;

    // Shoulders and triggers step the skew slider, one degree per press.
    std::uint32_t steppers = 0;
    if (sample.leftTrigger >= kTriggerPressed)
        steppers |= kTriggerLeftBit;
    if (sample.rightTrigger >= kTriggerPressed)
        steppers |= kTriggerRightBit;
    if (sample.buttons & kPadLeftShoulder)
        steppers |= kShoulderLeftBit;
    if (sample.buttons & kPadRightShoulder)
        steppers |= kShoulderRightBit;
    const std::uint32_t pressed = steppers & ~m_padSteppers;
    m_padSteppers = steppers;
    if (pressed & kTriggerLeftBit)
        --m_state.skewSteps;
    if (pressed & kShoulderLeftBit)
        --m_state.skewSteps;
    if (pressed & kTriggerRightBit)
        ++m_state.skewSteps;
    if (pressed & kShoulderRightBit)
        ++m_state.skewSteps;
}

void CStickHub::Unplugged() {
    const bool pad = m_state.kind == StickKind::kGamepad;
    const std::string named = Named(m_state.name);
    m_notice = std::string(pad ? "Game controller" : "Joystick") + named +
               " unplugged: the stick is at rest";
    m_state = StickState{};
    // Another stick may still be plugged in.
    m_lookForSticks = true;
}

std::string CStickHub::TakeNotice() {
    std::string notice;
    notice.swap(m_notice);
    return notice;
}

std::string CStickHub::SourceName() const {
    const std::string named = Named(m_state.name);
    switch (m_state.kind) {
    case StickKind::kJoystick:
        return "joystick" + named;
    case StickKind::kGamepad:
        return "game controller" + named;
    case StickKind::kNone:
        break;
    }
    return {};
}
