// Driving the crane from the keyboard: which driving keys are held or latched, and how they lay
// over the stick's axes and buttons to give the operator input of a tick. No key codes here; the
// window maps its keys onto these.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct OperatorInput;

enum class DriveKey {
    kTrolleyOut,  // toward the sea: the stick forward, y = -1
    kTrolleyIn,   // y = +1
    kHoistUp,     // the cables in: x = -1
    kHoistDown,   // the cables out: x = +1
    kButton1,
    kButton2,
    kButton3,
    kButton4,
    kSkewLeft,   // the skew slider one degree down
    kSkewRight,  // one degree up
    kNotches,    // notches on or off (both drives to rest)
    kNotchZero,  // both drives back to notch 0
};
constexpr int kDriveKeyCount = 12;

// The master switch's notches each way: notch n drives at n / kDriveNotches of a full stroke.
constexpr int kDriveNotches = 4;

struct KeyboardDrive {
    bool held[kDriveKeyCount] = {};
    bool latched[4] = {};
    int skewSteps = 0;  // slider steps pressed since they were last taken
    // With notches, each press of a drive key steps its drive one notch and the drive keeps it
    // when the key is let go; without, a drive key drives at full stroke while held.
    bool notched = false;
    int trolleyNotch = 0;  // -kDriveNotches (out, y < 0) .. kDriveNotches (in)
    int hoistNotch = 0;    // -kDriveNotches (up, x < 0) .. kDriveNotches (down)
};

// A key goes down. A button key with Shift latches its button, or frees it when latched; without
// Shift it frees a latch and presses the button while held. A skew key is one step per press
// (the caller drops auto-repeats).
void PressDriveKey(KeyboardDrive& keys, DriveKey key, bool shift);
void ReleaseDriveKey(KeyboardDrive& keys, DriveKey key);
// Every key up (the window lost the keyboard); latches stay.
void ReleaseDriveKeys(KeyboardDrive& keys);

// Lays the keys over the stick's part of `input` (x, y, buttons as the stick gave them): a held
// key overrides its axis with a full stroke (both directions held: the axis at rest), or with
// notches a drive off notch 0 overrides its axis with its notch's share of a stroke; a button is
// pressed when the stick, a held key or a latch says so.
void ApplyDriveKeys(const KeyboardDrive& keys, OperatorInput& input);

// Whether any key holds an axis or a button (held, latched, or a drive off notch 0).
bool DriveKeysInUse(const KeyboardDrive& keys);

// What the notches are at, for the operator ("Notches: trolley 2 of 4 out, hoist at rest"); empty
// without notches.
std::string NotchText(const KeyboardDrive& keys);

// The slider's position after the steps pressed since the last call, within -10..10.
int TakeSkewSteps(KeyboardDrive& keys, int sliderPosition);

// The key legend, row by row: the keys, what they do.
struct LegendRow {
    std::string keys;
    std::string action;
};
std::vector<LegendRow> KeyLegend();
