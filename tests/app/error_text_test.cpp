// Values shown in harbex-sim's error lines: escaped, and cut where long without breaking a
// character apart.
#include <gtest/gtest.h>

#include <string>

#include "params/error_text.h"

namespace {

struct ShownCase {
    std::string text;
    std::string quoted;
};

TEST(ErrorText, QuotedValuesAreOneReadableLine) {
    const std::string sixty(60, 'a');
    const ShownCase cases[] = {
        {"plain 1.5", "'plain 1.5'"},
        {std::string("a\0b", 3), "'a\\x00b'"},
        {"line\nbreak\r\ttab", "'line\\nbreak\\r\\ttab'"},
        {"\x1b[31m\x7f", "'\\x1b[31m\\x7f'"},
        {"Größe", "'Größe'"},
        {std::string(80, 'b'), "'" + std::string(80, 'b') + "'"},
        {sixty + std::string(100, 'c'), "'" + sixty + "...' (160 bytes)"},
        // A two-byte character across the cut is left out whole.
        {std::string(59, 'a') + "é" + std::string(40, 'd'),
         "'" + std::string(59, 'a') + "...' (101 bytes)"},
    };
    for (const ShownCase& c : cases)
        EXPECT_EQ(Quoted(c.text), c.quoted) << c.quoted;
}

TEST(ErrorText, AWholeMessageStaysOneLine) {
    EXPECT_EQ(OneLine("tick 3: matrix\nerror"), "tick 3: matrix\\nerror");
    const std::string huge(100000, 'x');
    const std::string line = OneLine(huge);
    EXPECT_LT(line.size(), 2100u);
    EXPECT_NE(line.find("(100000 bytes)"), std::string::npos);
}

}  // namespace
