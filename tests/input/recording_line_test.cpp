// The exact text of recording rows: the window's recordings must stay byte for byte what they
// were, whatever writes the numbers.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "input/commands_format.h"

namespace {

// Each case pairs the values of one CommandRow with the complete line RecordingLine must return
// for it, and the test copies the values across and compares whole strings. A line holds the tick,
// x, y, the slider, four button columns, the reset flag, the mass and cgZ texts and finally the
// settings joined by semicolons.
struct LineCase {
    std::int64_t tick;
    double x;
    double y;
    std::int32_t slider;
    int buttons;  // bit b is button b + 1
    bool reset;
    const char* mass;
    const char* cgZ;
    std::vector<SettingAssignment> settings;
    const char* line;
};

// Text holding a quote, a comma or a leading space is quoted, with inner quotes doubled, while
// 3e4x passes through as it stands. Doubles show up to 17 significant digits, so -1.5e-7 becomes
// -1.4999999999999999e-07, and the signs of zero and NaN survive.
const LineCase kLineCases[] = {
    {1, 0.0, -1.0, 0, 0, false, "25000", "0", {}, "1,0,-1,0,0,0,0,0,0,25000,0,\n"},
    {42,
     0.1 + 0.2,
     -0.0,
     -10,
     0b1010,
     true,
     "\"quoted\", with a comma ",
     " 1.5",
     {{"TXACCEL", "0.80000000000000004"}, {"Skew", "-1"}},
     "42,0.30000000000000004,-0,-10,0,1,0,1,1,\"\"\"quoted\"\", with a comma \",\" 1.5\","
     "TXACCEL=0.80000000000000004;Skew=-1\n"},
    {9000000000LL,
     2.9999999999999996,
     1e-300,
     10,
     0b1111,
     false,
     "",
     "",
     {{"KS", "7e6"}},
     "9000000000,2.9999999999999996,1e-300,10,1,1,1,1,0,,,KS=7e6\n"},
    {7,
     -1.5e-7,
     123456789012345678.0,
     -3,
     0b0001,
     false,
     "3e4x",
     "-0.7",
     {},
     "7,-1.4999999999999999e-07,1.2345678901234568e+17,-3,1,0,0,0,0,3e4x,-0.7,\n"},
    {8,
     std::numeric_limits<double>::infinity(),
     -std::numeric_limits<double>::quiet_NaN(),
     0,
     0,
     false,
     "1",
     "2",
     {},
     "8,inf,-nan,0,0,0,0,0,0,1,2,\n"},
};

TEST(RecordingLine, WritesEachColumnAsTheRecordingsAlwaysHad) {
    for (const LineCase& c : kLineCases) {
        CommandRow row;
        row.tick = c.tick;
        row.input.x = c.x;
        row.input.y = c.y;
        row.input.slider = c.slider;
        // Lowest bit first: 0b1010 fills the columns as 0,1,0,1.
        for (int b = 0; b < 4; ++b)
            row.input.buttons[b] = (c.buttons >> b) & 1;
        row.input.reset = c.reset;
        row.input.massText = c.mass;
        row.input.cgZText = c.cgZ;
        row.settings = c.settings;
        EXPECT_EQ(RecordingLine(row), c.line);
    }
}

}  // namespace
