// The commands file's two forms: what rows give and hold, the recording's texts and settings, a
// recording read back as written, and the rows that are refused.
#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "input/commands_format.h"
#include "params/setting_keys.h"

namespace {

// Checks the commands parser and the recording writer through text held in memory. Parse feeds a
// string to ParseCommands, with the input held at the start and SettingProblem as the check on
// settings. The header line decides between the nine-column form and the twelve-column recording.
// Accepted text is compared field by field, and one test writes a row with RecordingLine and
// parses it again. Refused text goes through one parameterised test that compares the reported
// line and part of the message.
Commands Parse(const std::string& text, const OperatorInput& atStart = OperatorInput{}) {
    std::istringstream in(text);
    return ParseCommands(in, atStart, SettingProblem);
}

const std::string R = std::string(kRecordingHeader) + "\n";

TEST(CommandsFormat, NineColumnsHoldTheLoadTextsGivenAtStart) {
    OperatorInput atStart;
    atStart.massText = "12000";
    // Nine columns have no place for the load texts, so the second row must still carry 12000 from
    // atStart. Its " 0 " also shows that blanks around a number are accepted.
    const Commands c = Parse(
        std::string(kCommandsHeader) + "\n3,0.5,-1,4,1,0,1,0,1\n7, 0 ,0,0,0,0,0,0,0\n", atStart);
    EXPECT_FALSE(c.recording);
    ASSERT_EQ(c.rows.size(), 2u);
    EXPECT_EQ(c.rows[0].tick, 3);
    EXPECT_EQ(c.rows[0].input.x, 0.5);
    EXPECT_EQ(c.rows[0].input.slider, 4);
    EXPECT_TRUE(c.rows[0].input.reset);
    EXPECT_FALSE(c.rows[1].input.reset);  // a Reset is for its own tick
    EXPECT_EQ(c.rows[1].input.massText, "12000");
    EXPECT_TRUE(c.rows[1].settings.empty());
}

TEST(CommandsFormat, RecordingGivesTextsExactlyAndSettingsForItsRowOnly) {
    // In the quoted mass field the comma and the outer blanks are kept, and the doubled quote
    // becomes one. The second row ends in an empty settings field and must not inherit KS and Sway
    // from the row above.
    const Commands c = Parse(R +
                             "1,0,0,0,0,0,0,0,0,\" 3,1\"\"x \",,KS=7e6;Sway=3\n"
                             "5,0,0,0,0,0,0,0,0,25000,\"0\",\n");
    EXPECT_TRUE(c.recording);
    ASSERT_EQ(c.rows.size(), 2u);
    EXPECT_EQ(c.rows[0].input.massText, " 3,1\"x ");
    EXPECT_EQ(c.rows[0].input.cgZText, "");
    EXPECT_EQ(c.rows[0].settings, (std::vector<SettingAssignment>{{"KS", "7e6"}, {"Sway", "3"}}));
    EXPECT_EQ(c.rows[1].input.massText, "25000");
    EXPECT_EQ(c.rows[1].input.cgZText, "0");
    EXPECT_TRUE(c.rows[1].settings.empty());
}

TEST(CommandsFormat, RecordingLinesReadBackAsWritten) {
    CommandRow row;
    row.tick = 42;
    row.input.x = 0.1 + 0.2;  // needs all 17 digits
    row.input.y = -0.0;
    row.input.slider = -10;
    row.input.buttons[1] = 1;
    row.input.buttons[3] = 1;
    row.input.reset = true;
    // The quotes and the comma would split or end a plain field, so the writer has to quote this
    // text and double its quotes.
    row.input.massText = "\"quoted\", with a comma ";
    row.input.cgZText = " 1.5";
    row.settings = {{"TXACCEL", "0.80000000000000004"}, {"Skew", "-1"}};
    const std::string line = RecordingLine(row);
    const Commands c = Parse(R + line);
    ASSERT_EQ(c.rows.size(), 1u);
    const CommandRow& back = c.rows[0];
    EXPECT_EQ(back.tick, 42);
    EXPECT_EQ(back.input.x, row.input.x);
    // Since -0.0 == 0.0 holds, only the sign bit shows that the minus survived.
    EXPECT_TRUE(std::signbit(back.input.y)) << line;
    EXPECT_EQ(back.input.slider, -10);
    EXPECT_EQ(back.input.buttons[1], 1);
    EXPECT_EQ(back.input.buttons[2], 0);
    EXPECT_TRUE(back.input.reset);
    EXPECT_EQ(back.input.massText, row.input.massText);
    EXPECT_EQ(back.input.cgZText, row.input.cgZText);
    EXPECT_EQ(back.settings, row.settings);
    EXPECT_TRUE(SameHeldInput(back.input, row.input));
}

TEST(SettingKeys, ChangedSettingsApplyBackToTheSameParameters) {
    CraneParameters before{};
    CraneParameters after{};
    // The sum is 0.7999999999999999, so a text rounded to 0.8 would show up as a difference in the
    // last check.
    after.txAccel = 0.1 + 0.7;
    after.ks = std::numeric_limits<double>::infinity();
    after.wxMin = -0.0;
    after.swing = -1;
    after.a12 = 1.3;
    const auto changed = ChangedSettings(before, after);
    // Five fields were set, so five changes must come back, the infinity and the negative zero
    // among them.
    ASSERT_EQ(changed.size(), 5u);
    CraneParameters applied{};
    for (const auto& [key, value] : changed) {
        // Parse uses this same check, so a setting that failed here would make its own recording
        // unreadable.
        EXPECT_EQ(SettingProblem(key, value), "") << key << "=" << value;
        ApplySetting(applied, key, value);
    }
    EXPECT_TRUE(ChangedSettings(after, applied).empty());
}

struct BadRow {
    const char* name;
    std::string text;
    long line;
    const char* says;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of BadRow.
void PrintTo(const BadRow& row, std::ostream* os) { *os << row.name; }

class CommandsRefused : public testing::TestWithParam<BadRow> {};

TEST_P(CommandsRefused, NamesTheLineAndTheProblem) {
    const BadRow& row = GetParam();
    // FAIL is reached only when Parse returns. An exception of another type leaves the body, which
    // GoogleTest also reports as a failure.
    try {
        Parse(row.text);
        FAIL() << "accepted";
    } catch (const CommandsFormatError& error) {
        EXPECT_EQ(error.line, row.line);
        EXPECT_NE(std::string(error.what()).find(row.says), std::string::npos) << error.what();
    }
}

const std::string G = "1,0,0,0,0,0,0,0,0,25000,0,\n";

// The name of each row becomes part of the test name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Rows, CommandsRefused,
    testing::Values(
        BadRow{"empty_file", "", 1, "header"},
        BadRow{"header_with_eleven_columns", "tick,x,y,slider,b1,b2,b3,b4,reset,mass,cgz\n", 1,
               "header"},
        BadRow{"nine_columns_in_a_recording", R + "1,0,0,0,0,0,0,0,0\n", 2, "expected 12 columns"},
        BadRow{"twelve_columns_in_commands", std::string(kCommandsHeader) + "\n" + G, 2,
               "expected 9 columns"},
        BadRow{"quote_not_closed", R + G + "2,0,0,0,0,0,0,0,0,\"25000,0,\n", 3, "not closed"},
        BadRow{"text_after_closing_quote", R + "1,0,0,0,0,0,0,0,0,\"25\"000,0,\n", 2,
               "after the closing quote"},
        BadRow{"quote_inside_plain_text", R + "1,0,0,0,0,0,0,0,0,25\"000,0,\n", 2, "double quote"},
        BadRow{"set_without_equals", R + "1,0,0,0,0,0,0,0,0,25000,0,KS\n", 2, "not KEY=VALUE"},
        BadRow{"set_empty_item", R + "1,0,0,0,0,0,0,0,0,25000,0,KS=1;\n", 2, "not KEY=VALUE"},
        BadRow{"set_unknown_key", R + "1,0,0,0,0,0,0,0,0,25000,0,ks=1\n", 2,
               "unknown settings key"},
        BadRow{"set_choice_not_whole", R + "1,0,0,0,0,0,0,0,0,25000,0,Skew=two\n", 2, "Skew"},
        BadRow{"slider_outside", R + "1,0,0,11,0,0,0,0,0,25000,0,\n", 2, "slider"},
        BadRow{"ticks_not_increasing", R + G + G, 3, "does not follow"},
        BadRow{"x_not_a_number", R + "1,\"fast\",0,0,0,0,0,0,0,25000,0,\n", 2, "x 'fast'"}),
    [](const testing::TestParamInfo<BadRow>& info) { return std::string(info.param.name); });

}  // namespace
