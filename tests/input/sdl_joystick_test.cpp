// The reader over the real SDL path, driven by SDL's virtual joysticks.
#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "input/joystick.h"
#include "input/joystick_question.h"
#include "input/sdl_joystick_device.h"
#include "virtual_sticks.h"

namespace {

// Sets axes and buttons on virtual sticks, then checks what comes out of the two layers above
// them. The device turns SDL's signed axis values into unsigned positions in a JoystickSample, and
// CJoyStick normalises those and subtracts the rest position it took when it was constructed.
// Whatever a test sets before constructing the reader therefore becomes its zero, and later
// settings show only after a Poll. The fixture's question handler answers yes and records each
// text in questions, which is how the tests tell whether the reader asked.
struct AxisRow {
    Sint16 value;
    std::uint32_t position;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the row when a case
// fails, so it has to stay in the namespace of AxisRow.
void PrintTo(const AxisRow& row, std::ostream* out) {
    *out << "axis " << row.value << " -> position " << row.position;
}

class AxisMapping : public SdlStickTest, public ::testing::WithParamInterface<AxisRow> {};

TEST_P(AxisMapping, SdlAxisValueBecomesAPosition) {
    const AxisRow row = GetParam();
    // The conversion is checked alone first, then through a device read, so a failure shows which
    // of the two is off. It shifts by 32768: -32768 gives 0, -1 gives 32767 and 32767 gives 65535.
    EXPECT_EQ(AxisToPosition(row.value), row.position);

    const VirtualStick& stick = Attach(3, 4);
    Axes(stick, {row.value, row.value, row.value});
    JoystickSample sample;
    ASSERT_EQ(device.Read(0, sample), kJoystickOk);
    EXPECT_EQ(sample.x, row.position);
    EXPECT_EQ(sample.y, row.position);
    EXPECT_EQ(sample.z, row.position);
}

INSTANTIATE_TEST_SUITE_P(Rows, AxisMapping,
                         ::testing::Values(AxisRow{-32768, 0}, AxisRow{-1, 32767},
                                           AxisRow{0, 32768}, AxisRow{1, 32769},
                                           AxisRow{32767, 65535}),
                         [](const ::testing::TestParamInfo<AxisRow>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so the sign is spelt out: -32768 becomes minus32768.
                             const int value = info.param.value;
                             return (value < 0 ? "minus" : "plus") +
                                    std::to_string(value < 0 ? -value : value);
                         });

TEST_F(SdlStickTest, RestPositionIsTakenAtConstructionAndSubtracted) {
    const VirtualStick& stick = Attach(3, 4);
    // These must be set before the reader exists, as they are the rest position it takes: -1, 1000
    // and -20000 become positions 32767, 33768 and 12768.
    Axes(stick, {-1, 1000, -20000});

    CJoyStick reader(device);
    ASSERT_EQ(reader.m_lastError, kJoystickOk);
    EXPECT_EQ(reader.m_deviceId, 0u);
    EXPECT_EQ(reader.m_restX, NormalisePosition(32767));
    EXPECT_EQ(reader.m_restY, NormalisePosition(33768));
    EXPECT_EQ(reader.m_restZ, NormalisePosition(12768));

    // Held where it started, the stick reads 0.
    reader.Poll();
    EXPECT_EQ(reader.m_axisX, 0.0);
    EXPECT_EQ(reader.m_axisY, 0.0);
    EXPECT_EQ(reader.m_axisZ, 0.0);

    // Full stroke from just below the middle: 1.0 - (32767 * 2 / 65535 - 1).
    Axes(stick, {32767, -32768, 0});
    reader.Poll();
    EXPECT_EQ(reader.m_axisX, 1.0000152590218967);
    // Subtracting the rest is not followed by a clamp: position 0 normalises to -1, the rest is
    // about 0.0305, and the axis reads about -1.0305.
    EXPECT_EQ(reader.m_axisY, -1.0 - NormalisePosition(33768));
    EXPECT_EQ(reader.m_axisZ, NormalisePosition(32768) - NormalisePosition(12768));
    EXPECT_TRUE(questions.empty());
}

TEST_F(SdlStickTest, ButtonsOneToFourAreReadAndFurtherButtonsIgnored) {
    const VirtualStick& stick = Attach(3, 6);
    CJoyStick reader(device);
    ASSERT_EQ(reader.m_lastError, kJoystickOk);

    struct Row {
        std::vector<int> pressed;  // SDL button numbers, 0 is button 1
        std::uint32_t bits;
        std::vector<std::int32_t> buttons;
    };
    // The sample keeps a bit for each of the six buttons, while m_buttons holds only the first
    // four. Pressing 0, 2, 4 and 5 gives 1 + 4 + 16 + 32 = 0x35, yet the array still reads 1, 0,
    // 1, 0.
    const Row rows[] = {
        {{0, 2}, 0x05, {1, 0, 1, 0}},
        {{0, 2, 4, 5}, 0x35, {1, 0, 1, 0}},
        {{4, 5}, 0x30, {0, 0, 0, 0}},
        {{1, 3, 5}, 0x2A, {0, 1, 0, 1}},
    };
    for (const Row& row : rows) {
        // Passing the full count of 6 also releases the buttons the previous row pressed.
        Buttons(stick, row.pressed, 6);
        reader.Poll();
        ASSERT_EQ(reader.m_lastError, kJoystickOk);
        EXPECT_EQ(reader.m_sample.buttons, row.bits);
        EXPECT_EQ(std::vector<std::int32_t>(reader.m_buttons, reader.m_buttons + 4), row.buttons)
            << "bits 0x" << std::hex << row.bits;
    }
}

TEST_F(SdlStickTest, StickWithTwoAxesReadsZInTheMiddle) {
    const VirtualStick& stick = Attach(2, 4);
    Axes(stick, {100, 200});
    CJoyStick reader(device);
    ASSERT_EQ(reader.m_lastError, kJoystickOk);
    // The absent third axis is reported as the middle position at construction and at each poll,
    // so rest and reading cancel to exactly 0.
    EXPECT_EQ(reader.m_sample.z, kJoystickMiddlePosition);
    reader.Poll();
    EXPECT_EQ(reader.m_axisZ, 0.0);
}

TEST_F(SdlStickTest, UnpluggedStickLeavesThatPollsValuesAndTheReaderFailedForGood) {
    VirtualStick& stick = Attach(3, 4);
    CJoyStick reader(device);
    Axes(stick, {20000, -5000, 7});
    Buttons(stick, {1, 2}, 4);
    reader.Poll();
    ASSERT_EQ(reader.m_lastError, kJoystickOk);
    // Taken after the last good poll, these are the values the failed polls below must leave
    // untouched.
    const double x = reader.m_axisX, y = reader.m_axisY, z = reader.m_axisZ;
    const std::vector<std::int32_t> pressed{0, 1, 1, 0};

    Detach(stick);
    reader.Poll();
    EXPECT_EQ(reader.m_lastError, kJoystickUnplugged);

    // A stick plugged in again is not taken up: the reader never retries.
    const VirtualStick& again = Attach(3, 4);
    // The values and buttons differ from those of the first stick, so taking up the new one by
    // mistake would show in the checks.
    Axes(again, {-32768, 32767, 32767});
    Buttons(again, {0, 3}, 4);
    // Two polls show that the error stays the same, although the device itself changes its answer
    // after the first failed read.
    for (int tick = 0; tick < 2; ++tick) {
        reader.Poll();
        EXPECT_EQ(reader.m_lastError, kJoystickUnplugged);
        EXPECT_EQ(reader.m_axisX, x);
        EXPECT_EQ(reader.m_axisY, y);
        EXPECT_EQ(reader.m_axisZ, z);
        EXPECT_EQ(std::vector<std::int32_t>(reader.m_buttons, reader.m_buttons + 4), pressed);
    }
}

TEST_F(SdlStickTest, DeviceReportsUnpluggedOnceThenNoStickAtThatNumber) {
    VirtualStick& stick = Attach(3, 4);
    JoystickSample sample;
    // A good read has to come first, because unplugged is reported for a stick that was already
    // being read. Number 1 was not attached at all and gives the invalid number error straight
    // away.
    ASSERT_EQ(device.Read(0, sample), kJoystickOk);
    EXPECT_EQ(device.Read(1, sample), kJoystickInvalidNumber);
    Detach(stick);
    EXPECT_EQ(device.Read(0, sample), kJoystickUnplugged);
    EXPECT_EQ(device.Read(0, sample), kJoystickInvalidNumber);
}

TEST_F(SdlStickTest, NoStickAsksAndYesGivesZeroAxesAndReleasedButtons) {
    CJoyStick reader(device);
    EXPECT_EQ(questions, std::vector<std::string>{"Jostick Problem, Continue?"});
    EXPECT_EQ(reader.m_lastError, kJoystickInvalidNumber);

    // A stick plugged in later changes nothing.
    const VirtualStick& stick = Attach(3, 4);
    Axes(stick, {32767, 32767, 32767});
    Buttons(stick, {0, 1, 2, 3}, 4);
    reader.Poll();
    EXPECT_NE(reader.m_lastError, kJoystickOk);
    EXPECT_EQ(reader.m_axisX, 0.0);
    EXPECT_EQ(reader.m_axisY, 0.0);
    EXPECT_EQ(reader.m_axisZ, 0.0);
    for (std::int32_t button : reader.m_buttons)
        EXPECT_EQ(button, 0);
}

TEST_F(SdlStickTest, NoStickAndNoEndsTheProcessWithStatusZero) {
    // The threadsafe style runs the test again from its start in a fresh process, instead of
    // continuing in a fork of one where SDL may have threads running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Replaces the fixture's yes for this test; TearDown clears the handler afterwards.
    SetJoystickQuestion([](const std::string&, const std::string&) { return false; });
    EXPECT_EXIT(CJoyStick{device}, ::testing::ExitedWithCode(0), "");
}

TEST_F(SdlStickTest, FirstListedStickIsJoystickZero) {
    const VirtualStick& first = Attach(3, 4);
    const VirtualStick& second = Attach(3, 4);
    Axes(first, {-32768, -32768, -32768});
    Axes(second, {32767, 32767, 32767});
    CJoyStick reader(device);
    EXPECT_EQ(reader.m_deviceId, 0u);
    // The second stick would have given a rest of 1.0, so -1.0 shows whose axes were read.
    EXPECT_EQ(reader.m_restX, -1.0);
}

TEST_F(SdlStickTest, FirstStickUnpluggedSecondIsUsed) {
    // Joystick 0 was opened and then unplugged, so its next read fails; joystick 1 works.
    VirtualStick& gone = Attach(3, 4);
    // When the first stick goes, this one moves up to index 0 in SDL's list and the stick attached
    // afterwards gets index 1. The rest values of 1.0 and -1.0 below confirm that the reader
    // settled on that later stick.
    Attach(3, 4);
    JoystickSample sample;
    ASSERT_EQ(device.Read(0, sample), kJoystickOk);
    Detach(gone);
    const VirtualStick& used = Attach(3, 4);
    Axes(used, {32767, -32768, 32767});

    CJoyStick reader(device);
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(reader.m_deviceId, 1u);
    EXPECT_EQ(reader.m_lastError, kJoystickOk);
    EXPECT_EQ(reader.m_restX, 1.0);
    EXPECT_EQ(reader.m_restY, -1.0);
}

}  // namespace
