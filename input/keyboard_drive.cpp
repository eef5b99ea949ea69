/*
 * Keeps what the driving keys ask for and lays it over the stick's input. Presses and releases
 * only change the caller's KeyboardDrive; ApplyDriveKeys reads it without changing it, after the
 * stick has filled in the input. Skew steps go another way: they add up until TakeSkewSteps moves
 * them into the slider position.
 */
#include "input/keyboard_drive.h"

#include <algorithm>

#include "params/crane_limits.h"
#include "sim/operator_input.h"

namespace {

// The order of DriveKey matters: the range tests below, the latch indexes and the loop in
// DriveKeysInUse need the four drive keys first, then the four buttons.
int Index(DriveKey key) { return static_cast<int>(key); }

bool IsButton(DriveKey key) { return key >= DriveKey::kButton1 && key <= DriveKey::kButton4; }

bool IsDrive(DriveKey key) { return key <= DriveKey::kHoistDown; }

// One notch toward `step` (-1 or +1), within the switch's range.
void StepNotch(int& notch, int step) {
    notch = std::clamp(notch + step, -kDriveNotches, kDriveNotches);
}

// "2 of 4 out", "at rest".
std::string NotchPlace(int notch, const char* minus, const char* plus) {
    if (notch == 0)
        return "at rest";
    return std::to_string(notch < 0 ? -notch : notch) + " of " + std::to_string(kDriveNotches) +
           " " + (notch < 0 ? minus : plus);
}

// A full stroke for one held key, none for both or neither.
double Axis(const KeyboardDrive& keys, DriveKey minus, DriveKey plus, double stick) {
    const bool down = keys.held[Index(minus)];
    const bool up = keys.held[Index(plus)];
    if (!down && !up)
        return stick;
    if (down && up)
        return 0.0;
    return down ? -1.0 : 1.0;
}

}  // namespace

void PressDriveKey(KeyboardDrive& keys, DriveKey key, bool shift) {
    if (key == DriveKey::kNotches || key == DriveKey::kNotchZero) {
        // Both keys bring the drives to rest, but only kNotches flips the mode, so notches start
        // from 0 whenever they are switched on.
        keys.notched = key == DriveKey::kNotches ? !keys.notched : keys.notched;
        keys.trolleyNotch = 0;
        keys.hoistNotch = 0;
        return;
    }
    if (keys.notched && IsDrive(key)) {
        const bool minus = key == DriveKey::kTrolleyOut || key == DriveKey::kHoistUp;
        const bool trolley = key == DriveKey::kTrolleyOut || key == DriveKey::kTrolleyIn;
        // Out and up count down: a trolley at notch -1 goes to -2 on kTrolleyOut, which
        // ApplyDriveKeys turns into y = -0.5. At 4 a further step the same way stays at 4.
        StepNotch(trolley ? keys.trolleyNotch : keys.hoistNotch, minus ? -1 : 1);
        return;
    }
    if (key == DriveKey::kSkewLeft || key == DriveKey::kSkewRight) {
        keys.skewSteps += key == DriveKey::kSkewLeft ? -1 : 1;
        return;
    }
    if (IsButton(key)) {
        // kButton3 is 6 and kButton1 is 4, so button 3 uses latch 2.
        bool& latch = keys.latched[Index(key) - Index(DriveKey::kButton1)];
        // With Shift the key is not marked as held, so the latch alone decides whether the button
        // stays pressed after the key is let go.
        if (shift) {
            latch = !latch;
            return;
        }
        // Without this the button would stay pressed after the key's release.
        latch = false;
    }
    keys.held[Index(key)] = true;
}

void ReleaseDriveKey(KeyboardDrive& keys, DriveKey key) { keys.held[Index(key)] = false; }

void ReleaseDriveKeys(KeyboardDrive& keys) {
    std::fill(std::begin(keys.held), std::end(keys.held), false);
}

void ApplyDriveKeys(const KeyboardDrive& keys, OperatorInput& input) {
    if (keys.notched) {
        // At notch 0 the stick's own value stands, so a drive at rest does not block the stick.
        // The cast matters: 3 / 4 in integers would be 0 instead of 0.75.
        if (keys.hoistNotch != 0)
            input.x = static_cast<double>(keys.hoistNotch) / kDriveNotches;
        if (keys.trolleyNotch != 0)
            input.y = static_cast<double>(keys.trolleyNotch) / kDriveNotches;
    } else {
        input.x = Axis(keys, DriveKey::kHoistUp, DriveKey::kHoistDown, input.x);
        input.y = Axis(keys, DriveKey::kTrolleyOut, DriveKey::kTrolleyIn, input.y);
    }
    for (int b = 0; b < 4; ++b) {
        // Buttons are only ever set here, so one that the stick presses stays pressed whatever the
        // keys say.
        if (keys.held[Index(DriveKey::kButton1) + b] || keys.latched[b])
            input.buttons[b] = 1;
    }
}

bool DriveKeysInUse(const KeyboardDrive& keys) {
    if (keys.notched && (keys.trolleyNotch != 0 || keys.hoistNotch != 0))
        return true;
    // Indexes 0 to 7 are the drive and button keys; the skew and notch keys return from
    // PressDriveKey before they are marked as held.
    for (int k = 0; k < Index(DriveKey::kSkewLeft); ++k) {
        if (keys.held[k])
            return true;
    }
    return std::any_of(std::begin(keys.latched), std::end(keys.latched), [](bool l) { return l; });
}

std::string NotchText(const KeyboardDrive& keys) {
    if (!keys.notched)
        return {};
    return "Notches: trolley " + NotchPlace(keys.trolleyNotch, "out", "in") + ", hoist " +
           NotchPlace(keys.hoistNotch, "up", "down");
}

int TakeSkewSteps(KeyboardDrive& keys, int sliderPosition) {
    const int steps = keys.skewSteps;
    // Clearing the count makes each press move the slider once. Steps beyond the end are dropped,
    // not saved: 9 with 3 steps gives 10.
    keys.skewSteps = 0;
    return std::clamp(sliderPosition + steps, -kSkewSliderLimit, kSkewSliderLimit);
}

// The notch count in these texts is written out, so a change of kDriveNotches needs a change here
// too.
std::vector<LegendRow> KeyLegend() {
    // Every key of the window, the crane's first, then the clock's, the view's and the window's.
    return {
        {"Right or D / Left or A", "trolley out (to the sea) / in, full speed while held"},
        {"Up or W / Down or S", "hoist up / down, full speed while held"},
        {"N", "notches on / off: a drive key steps its drive a notch (4 each way)"},
        {"0", "with notches: both drives back to rest"},
        {"Q / E", "skew slider one degree down / up"},
        {"1 2 3 4", "joystick buttons 1 to 4, pressed while held"},
        {"Shift+1 .. Shift+4", "latch a button on; press it again to free it"},
        {"Space", "pause / run the clock"},
        {".", "one tick, while paused"},
        {"[ / ]", "slower / faster pace (0.25x .. 4x, clock)"},
        {"PageUp / PageDown", "previous / next viewpoint"},
        {"Home", "back to the viewpoint"},
        {"U", "upright or free turning of the view (click the view first)"},
        {"P", "show or hide the plots"},
        {"F1", "show or hide these keys"},
        {"Esc", "end the run"},
    };
}
