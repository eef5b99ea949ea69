// The reader's probe, re-centring, buttons and failed state, on a scripted device.
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "input/joystick.h"
#include "input/joystick_question.h"

namespace {

// Runs CJoyStick against a device that plays back scripted replies and logs each read. The
// constructor probes stick 0 and then stick 1 and stores the rest position; Poll then gives each
// axis as the new position minus that rest. A script must therefore begin with the replies the
// constructor uses up: two for a working stick 0, one for a stick 1 that takes over. When neither
// stick answers, the reader asks whether to continue, and the fixture supplies the answer.
struct Reply {
    std::uint32_t code;
    JoystickSample sample;
};

// Answers each stick number from its own list of replies; the last reply repeats.
class ScriptedDevice : public JoystickDevice {
public:
    // Replaces the earlier list for that stick, and may be called after the reader exists, to
    // bring a stick back.
    void Script(std::uint32_t number, std::vector<Reply> replies) {
        m_replies[number] = std::deque<Reply>(replies.begin(), replies.end());
    }

    std::uint32_t Read(std::uint32_t number, JoystickSample& sample) override {
        // Logged before the lookup, so reads of a stick without a script count too.
        calls.push_back(number);
        auto found = m_replies.find(number);
        if (found == m_replies.end() || found->second.empty())
            return kJoystickInvalidNumber;
        // Copied, because pop_front would destroy the element a reference pointed to.
        Reply reply = found->second.front();
        if (found->second.size() > 1)
            found->second.pop_front();
        // On a failure the caller's sample stays as it was.
        if (reply.code == kJoystickOk)
            sample = reply.sample;
        return reply.code;
    }

    std::vector<std::uint32_t> calls;

private:
    std::map<std::uint32_t, std::deque<Reply>> m_replies;
};

Reply Good(std::uint32_t x, std::uint32_t y, std::uint32_t z, std::uint32_t buttons = 0) {
    return {kJoystickOk, {x, y, z, buttons}};
}

const Reply kGone{kJoystickUnplugged, {}};

struct Asked {
    int count = 0;
    std::string text;
    std::string caption;
};

class ReaderTest : public ::testing::Test {
protected:
    void SetUp() override { Answer(true); }
    // The installed question captures this fixture, so it must be removed before the fixture is
    // gone.
    void TearDown() override { SetJoystickQuestion(nullptr); }

    void Answer(bool yes) {
        SetJoystickQuestion([this, yes](const std::string& text, const std::string& caption) {
            ++asked.count;
            asked.text = text;
            asked.caption = caption;
            return yes;
        });
    }

    ScriptedDevice device;
    Asked asked;
};

TEST(NormalisePosition, EndsAreExactAndTheMiddleIsOnlyNearZero) {
    EXPECT_EQ(NormalisePosition(0), -1.0);
    EXPECT_EQ(NormalisePosition(65535), 1.0);
    EXPECT_LT(NormalisePosition(32767), 0.0);
    EXPECT_GT(NormalisePosition(32768), 0.0);
    EXPECT_NEAR(NormalisePosition(32768), 0.0, 2e-5);
}

TEST_F(ReaderTest, FirstStickFailsSecondIsUsedWithoutAQuestion) {
    device.Script(0, {kGone});
    device.Script(1, {Good(0, 65535, 32767), Good(65535, 0, 32767)});

    CJoyStick stick(device);
    EXPECT_EQ(stick.m_deviceId, 1u);
    EXPECT_EQ(stick.m_lastError, kJoystickOk);
    EXPECT_EQ(asked.count, 0);
    EXPECT_EQ(stick.m_restX, -1.0);
    EXPECT_EQ(stick.m_restY, 1.0);

    // X rests at -1 and is now at 1, so the axis reads 1 - (-1) = 2. An axis is not limited to
    // one.
    stick.Poll();
    EXPECT_EQ(device.calls, (std::vector<std::uint32_t>{0, 1, 1}));
    EXPECT_EQ(stick.m_axisX, 2.0);
    EXPECT_EQ(stick.m_axisY, -2.0);
    EXPECT_EQ(stick.m_axisZ, 0.0);
}

TEST_F(ReaderTest, WorkingFirstStickIsReadTwiceAndRestsAtTheSecondRead) {
    // The two reads differ, so the rest values show that the second one counts.
    device.Script(0, {Good(0, 0, 0), Good(32767, 65535, 0)});
    device.Script(1, {Good(1, 1, 1)});

    CJoyStick stick(device);
    EXPECT_EQ(device.calls, (std::vector<std::uint32_t>{0, 0}));
    EXPECT_EQ(stick.m_deviceId, 0u);
    EXPECT_EQ(stick.m_restX, NormalisePosition(32767));
    EXPECT_EQ(stick.m_restY, 1.0);
    EXPECT_EQ(stick.m_restZ, -1.0);
    // Nothing is polled yet.
    EXPECT_EQ(stick.m_axisX, 0.0);
}

TEST_F(ReaderTest, FullStrokeFromARestJustBelowTheMiddle) {
    // The constructor takes the first two replies and Poll the third. From this rest a full stroke
    // up gives slightly more than 1, and one down slightly less than 1 in size.
    device.Script(0, {Good(32767, 32767, 32767), Good(32767, 32767, 32767), Good(65535, 32767, 0)});

    CJoyStick stick(device);
    stick.Poll();
    // 1.0 - (32767 * 2 / 65535 - 1)
    EXPECT_EQ(stick.m_axisX, 1.0000152590218967);
    EXPECT_EQ(stick.m_axisY, 0.0);
    EXPECT_EQ(stick.m_axisZ, -1.0 - NormalisePosition(32767));
}

TEST_F(ReaderTest, ButtonBitsGiveButtonsOneToFourAndHigherBitsAreIgnored) {
    struct Row {
        std::uint32_t bits;
        std::int32_t buttons[4];
    };
    // Bit 0 is button 1. 0x0035 has bits 0, 2, 4 and 5 set, so only buttons 1 and 3 are pressed.
    const Row rows[] = {
        {0x0005, {1, 0, 1, 0}}, {0x000A, {0, 1, 0, 1}},     {0xFFF0, {0, 0, 0, 0}},
        {0x0035, {1, 0, 1, 0}}, {0xFFFFFFFF, {1, 1, 1, 1}}, {0x0000, {0, 0, 0, 0}},
    };
    // These two go to the constructor, which leaves one reply per Poll for the rows.
    std::vector<Reply> replies{Good(0, 0, 0), Good(0, 0, 0)};
    for (const Row& row : rows)
        replies.push_back(Good(0, 0, 0, row.bits));
    device.Script(0, replies);

    CJoyStick stick(device);
    for (const Row& row : rows) {
        stick.Poll();
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(stick.m_buttons[k], row.buttons[k])
                << "bits 0x" << std::hex << row.bits << " button " << std::dec << k + 1;
        }
    }
}

TEST_F(ReaderTest, FailedPollKeepsTheValuesAndTheReaderNeverReadsAgain) {
    device.Script(0, {Good(0, 0, 0), Good(0, 0, 0), Good(65535, 16384, 49151, 0x9), kGone,
                      Good(123, 456, 789, 0x6)});

    CJoyStick stick(device);
    stick.Poll();
    const double x = stick.m_axisX, y = stick.m_axisY, z = stick.m_axisZ;
    // The good poll had bits 0x9, which is buttons 1 and 4.
    const std::vector<std::int32_t> pressed{1, 0, 0, 1};

    for (int tick = 0; tick < 3; ++tick) {
        stick.Poll();
        EXPECT_EQ(stick.m_lastError, kJoystickUnplugged);
        EXPECT_EQ(stick.m_axisX, x);
        EXPECT_EQ(stick.m_axisY, y);
        EXPECT_EQ(stick.m_axisZ, z);
        EXPECT_EQ(std::vector<std::int32_t>(stick.m_buttons, stick.m_buttons + 4), pressed);
    }
    // The stick would answer again, but the reader stays failed.
    EXPECT_EQ(device.calls.size(), 4u);
}

TEST_F(ReaderTest, NoStickAsksAndYesRunsWithoutOne) {
    CJoyStick stick(device);
    EXPECT_EQ(asked.count, 1);
    EXPECT_EQ(asked.text, "Jostick Problem, Continue?");
    EXPECT_EQ(asked.caption, "HBX Animation");
    EXPECT_EQ(device.calls, (std::vector<std::uint32_t>{0, 1}));
    EXPECT_EQ(stick.m_deviceId, 1u);
    EXPECT_NE(stick.m_lastError, kJoystickOk);
    EXPECT_EQ(stick.m_restX, 0.0);

    // Stick 1 would answer now, yet Poll must not read it: the count stays at the two probes.
    device.Script(1, {Good(65535, 65535, 65535, 0xF)});
    stick.Poll();
    EXPECT_EQ(device.calls.size(), 2u);
    EXPECT_EQ(stick.m_axisX, 0.0);
    EXPECT_EQ(stick.m_axisY, 0.0);
    EXPECT_EQ(stick.m_axisZ, 0.0);
    for (std::int32_t button : stick.m_buttons)
        EXPECT_EQ(button, 0);
}

TEST_F(ReaderTest, NoStickAndNoEndsTheProcessWithStatusZero) {
    // The threadsafe style starts the test program again for the child, which runs this body up to
    // EXPECT_EXIT. The answer no must therefore be set before it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Answer(false);
    EXPECT_EXIT(CJoyStick{device}, ::testing::ExitedWithCode(0), "");
}

TEST_F(ReaderTest, WithoutAQuestionBoxTheQuestionGoesToStandardErrorAsYes) {
    SetJoystickQuestion(nullptr);
    ::testing::internal::CaptureStderr();
    // The question is written during construction, so the capture has to be running already.
    CJoyStick stick(device);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("Jostick Problem, Continue?"), std::string::npos) << said;
    EXPECT_NE(stick.m_lastError, kJoystickOk);
}

}  // namespace
