// The keyboard laid over the stick: which keys give which axis and button, and how they combine.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "input/keyboard_drive.h"
#include "params/crane_limits.h"
#include "sim/operator_input.h"

namespace {

struct KeyRow {
    const char* name;
    std::vector<DriveKey> held;
    double stickX, stickY;
    double x, y;
};

void PrintTo(const KeyRow& row, std::ostream* os) { *os << row.name; }

class HeldKeys : public testing::TestWithParam<KeyRow> {};

TEST_P(HeldKeys, OverrideTheirAxisWithAFullStroke) {
    const KeyRow& row = GetParam();
    KeyboardDrive keys;
    for (DriveKey key : row.held)
        PressDriveKey(keys, key, false);
    OperatorInput input;
    input.x = row.stickX;
    input.y = row.stickY;
    ApplyDriveKeys(keys, input);
    EXPECT_EQ(input.x, row.x);
    EXPECT_EQ(input.y, row.y);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, HeldKeys,
    testing::Values(
        KeyRow{"none_leaves_the_stick", {}, 0.3, -0.4, 0.3, -0.4},
        KeyRow{"trolley_out_is_the_stick_forward", {DriveKey::kTrolleyOut}, 0.3, 0.5, 0.3, -1.0},
        KeyRow{"trolley_in", {DriveKey::kTrolleyIn}, 0.0, -0.5, 0.0, 1.0},
        KeyRow{"hoist_up_pulls_the_cables_in", {DriveKey::kHoistUp}, 0.7, 0.2, -1.0, 0.2},
        KeyRow{"hoist_down", {DriveKey::kHoistDown}, -0.7, 0.0, 1.0, 0.0},
        KeyRow{"both_ways_is_rest", {DriveKey::kHoistUp, DriveKey::kHoistDown}, 0.7, 0.2, 0.0, 0.2},
        KeyRow{"both_axes", {DriveKey::kHoistDown, DriveKey::kTrolleyOut}, 0.0, 0.0, 1.0, -1.0}),
    [](const testing::TestParamInfo<KeyRow>& info) { return std::string(info.param.name); });

TEST(KeyboardDrive, ButtonsArePressedByStickHeldKeyOrLatch) {
    KeyboardDrive keys;
    OperatorInput input;
    input.buttons[3] = 1;  // the stick's button 4
    PressDriveKey(keys, DriveKey::kButton1, false);
    PressDriveKey(keys, DriveKey::kButton3, true);  // Shift: latched
    ReleaseDriveKey(keys, DriveKey::kButton3);
    ApplyDriveKeys(keys, input);
    EXPECT_EQ(std::vector<int>(input.buttons, input.buttons + 4), (std::vector<int>{1, 0, 1, 1}));

    // Released, button 1 is up again; the latch holds until 3 is pressed again.
    ReleaseDriveKey(keys, DriveKey::kButton1);
    ReleaseDriveKeys(keys);
    OperatorInput later;
    ApplyDriveKeys(keys, later);
    EXPECT_EQ(std::vector<int>(later.buttons, later.buttons + 4), (std::vector<int>{0, 0, 1, 0}));
    EXPECT_TRUE(DriveKeysInUse(keys));
    PressDriveKey(keys, DriveKey::kButton3, false);
    ReleaseDriveKey(keys, DriveKey::kButton3);
    OperatorInput freed;
    ApplyDriveKeys(keys, freed);
    EXPECT_EQ(freed.buttons[2], 0);
    EXPECT_FALSE(DriveKeysInUse(keys));

    // Shift+key twice latches and frees.
    PressDriveKey(keys, DriveKey::kButton2, true);
    PressDriveKey(keys, DriveKey::kButton2, true);
    EXPECT_FALSE(keys.latched[1]);
}

TEST(KeyboardDrive, SkewKeysStepTheSliderWithinItsRange) {
    KeyboardDrive keys;
    PressDriveKey(keys, DriveKey::kSkewRight, false);
    PressDriveKey(keys, DriveKey::kSkewRight, false);
    EXPECT_EQ(TakeSkewSteps(keys, 3), 5);
    EXPECT_EQ(TakeSkewSteps(keys, 5), 5);  // taken once
    for (int i = 0; i < 4; ++i)
        PressDriveKey(keys, DriveKey::kSkewLeft, false);
    EXPECT_EQ(TakeSkewSteps(keys, -8), -kSkewSliderLimit);
    // Upward the same: the slider ends at 10 however many steps are pending.
    for (int i = 0; i < 4; ++i)
        PressDriveKey(keys, DriveKey::kSkewRight, false);
    EXPECT_EQ(TakeSkewSteps(keys, 8), kSkewSliderLimit);
    // A skew key holds no axis.
    OperatorInput input;
    ApplyDriveKeys(keys, input);
    EXPECT_EQ(input.x, 0.0);
    EXPECT_FALSE(DriveKeysInUse(keys));
}

// Every key of the window, as the legend names it: each in exactly one row, with what it does.
TEST(KeyLegend, NamesEveryKeyOfTheWindowOnce) {
    std::map<std::string, int> rowsNaming;
    for (const LegendRow& row : KeyLegend()) {
        EXPECT_FALSE(row.action.empty()) << row.keys;
        std::istringstream words(row.keys);
        for (std::string word; words >> word;) {
            if (word != "or" && word != "/" && word != "..")
                ++rowsNaming[word];
        }
    }
    const char* const keys[] = {
        "Right", "D",      "Left",     "A",    "Up",      "W",     "Down", "S", "Q", "E",
        "1",     "2",      "3",        "4",    "Shift+1", "Space", ".",    "[", "]", "P",
        "U",     "PageUp", "PageDown", "Home", "F1",      "Esc",   "N",    "0",
    };
    for (const char* key : keys)
        EXPECT_EQ(rowsNaming[key], 1) << key;
    EXPECT_EQ(rowsNaming.size(), std::size(keys) + 1);  // and Shift+4, the end of the latches
}

// With notches each press steps its drive one notch of four, the drive keeps it when the key is
// let go, and 0 brings both back to rest; N switches them on and off.
TEST(KeyboardDrive, NotchesStepTheDrivesAndHoldThem) {
    struct Step {
        DriveKey key;
        double x, y;  // the axes afterwards, over a stick at (0.3, -0.2)
        const char* shown;
    };
    const Step steps[] = {
        {DriveKey::kNotches, 0.3, -0.2, "Notches: trolley at rest, hoist at rest"},
        {DriveKey::kTrolleyOut, 0.3, -0.25, "Notches: trolley 1 of 4 out, hoist at rest"},
        {DriveKey::kTrolleyOut, 0.3, -0.5, "Notches: trolley 2 of 4 out, hoist at rest"},
        {DriveKey::kTrolleyIn, 0.3, -0.25, "Notches: trolley 1 of 4 out, hoist at rest"},
        {DriveKey::kHoistDown, 0.25, -0.25, "Notches: trolley 1 of 4 out, hoist 1 of 4 down"},
        {DriveKey::kHoistUp, 0.3, -0.25, "Notches: trolley 1 of 4 out, hoist at rest"},
        {DriveKey::kHoistUp, -0.25, -0.25, "Notches: trolley 1 of 4 out, hoist 1 of 4 up"},
        {DriveKey::kNotchZero, 0.3, -0.2, "Notches: trolley at rest, hoist at rest"},
        {DriveKey::kNotches, 0.3, -0.2, ""},
    };
    KeyboardDrive keys;
    for (const Step& step : steps) {
        PressDriveKey(keys, step.key, false);
        ReleaseDriveKey(keys, step.key);  // let go at once: the notch holds
        OperatorInput input;
        input.x = 0.3;
        input.y = -0.2;
        ApplyDriveKeys(keys, input);
        EXPECT_EQ(input.x, step.x) << step.shown;
        EXPECT_EQ(input.y, step.y) << step.shown;
        EXPECT_EQ(NotchText(keys), step.shown);
    }
    // The switch's end: four notches each way, the fourth a full stroke.
    PressDriveKey(keys, DriveKey::kNotches, false);
    for (int n = 0; n < 6; ++n)
        PressDriveKey(keys, DriveKey::kTrolleyIn, false);
    OperatorInput input;
    ApplyDriveKeys(keys, input);
    EXPECT_EQ(input.y, 1.0);
    EXPECT_TRUE(DriveKeysInUse(keys));
    // Off again: a held key drives at full stroke while held, as without notches.
    PressDriveKey(keys, DriveKey::kNotches, false);
    EXPECT_FALSE(DriveKeysInUse(keys));
    PressDriveKey(keys, DriveKey::kTrolleyOut, false);
    ApplyDriveKeys(keys, input);
    EXPECT_EQ(input.y, -1.0);
}

}  // namespace
