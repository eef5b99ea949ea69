// The look at a world's text before Coin reads it: what it counts, and that it refuses only
// what would crash or stall the reader.
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scene/browser/world_scan.h"

namespace {

// One piece of VRML text and what a scan of it must report. The counts are checked in refused rows
// too, where they include what broke the limit: level 5 under a limit of 4, or 11 nodes under a
// limit of 10.
struct ScanCase {
    const char* name;
    const char* text;
    int nesting;          // deepest level expected
    long nodes;           // nodes expected
    const char* problem;  // part of the problem expected; empty: none
};
void PrintTo(const ScanCase& c, std::ostream* out) { *out << c.name; }

// Braces and square brackets both open a level: Transform {, [, Shape {, Box { makes 4 levels but
// 3 nodes. A USE adds no node. A PROTO body counts once where it is declared and again for each
// instance, so a body of 3 nodes with two instances gives 9.
const ScanCase kCases[] = {
    {"one_box", "Shape { geometry Box {} }", 2, 2, ""},
    {"children_count_as_levels", "Transform { children [ Shape { geometry Box {} } ] }", 4, 3, ""},
    {"brackets_in_strings_and_comments_do_not_count",
     "WorldInfo { info [ \"{{{[[[\" \"\\\"{\" ] } # {{{{ [[[[\nGroup {}", 2, 2, ""},
    {"a_use_after_its_node_closed", "DEF A Transform {} Group { children USE A }", 1, 2, ""},
    {"a_use_of_a_sibling_inside_a_group", "Group { children [ DEF A Shape {} USE A ] }", 3, 2, ""},
    {"a_name_redefined_inside_itself_used_after_the_inner_closed",
     "DEF A Group { children [ DEF A Shape {} USE A ] }", 3, 2, ""},
    {"proto_instances_count_their_bodies",
     "PROTO P [ field SFNode n NULL ] { Group { children [ Shape {} Shape {} ] } } P {} P {}", 4,
     3 + 3 + 3, ""},
    {"externproto_instances_count_one", "EXTERNPROTO E [ field SFFloat f ] \"e.wrl\" E {} E {}", 1,
     2, ""},
    {"a_use_inside_the_node_it_names", "DEF A Group { children [ USE A ] }", 2, 1,
     "USE A inside the node it names"},
    {"a_stray_byte_ends_a_name", "DEF A Group { children [ USE A\x01tail ] }", 2, 1,
     "USE A inside"},
    {"a_proto_that_uses_itself", "PROTO P [] { Group { children P {} } }", 2, 0,
     "PROTO P uses itself"},
    {"too_deep", "Group { children [ Group { children [ Group {} ] } ] }", 5, 3,
     "nests deeper than 4"},
    {"too_many_nodes",
     "Shape {} Shape {} Shape {} Shape {} Shape {} Shape {} Shape {} Shape {} "
     "Shape {} Shape {} Shape {}",
     1, 11, "more than 10 nodes"},
    {"unbalanced_closing_is_left_to_coin", "} ] } Group {}", 1, 1, ""},
};

class Scan : public testing::TestWithParam<ScanCase> {};

TEST_P(Scan, CountsAndRefuses) {
    const ScanCase& c = GetParam();
    // At most 4 levels and 10 nodes. Reaching a limit is allowed, as the row with exactly 4 levels
    // shows; going past it is refused.
    const vrmlview::WorldScan scan = vrmlview::ScanWorld(c.text, 4, 10);
    EXPECT_EQ(scan.deepestNesting, c.nesting);
    EXPECT_EQ(scan.nodes, c.nodes);
    // An empty expectation needs its own check, because find("") succeeds in any text and would
    // let a refusal pass.
    if (*c.problem)
        EXPECT_NE(scan.problem.find(c.problem), std::string::npos) << scan.problem;
    else
        EXPECT_EQ(scan.problem, "");
}

// The row's name becomes part of the test's name, so it must be unique and hold just letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Worlds, Scan, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// What reading costs beyond the nodes, counted and kept within its budget.
struct BudgetCase {
    const char* name;
    const char* text;
    // Pointer to the counter that the row checks, so that one test body serves all the counters.
    std::int64_t vrmlview::WorldScan::*count;
    std::int64_t expected;
    const char*
        problem;  // with limits of 100 string bytes, 10 numbers, USEs, instances, 64 image bytes
};
void PrintTo(const BudgetCase& c, std::ostream* out) { *out << c.name; }

// Strings are counted with their quotes: "ab" is 4 bytes and "" is 2, plus kStringCost for each.
// Instances multiply through bodies: a Q holding three P makes 1 + 3 = 4, and two of them 8. An
// image is measured as width x height x components: 8 x 4 x 3 = 96 bytes exceeds 64 and is refused
// after its 3 leading numbers, while 2 x 2 x 4 = 16 fits and its 4 pixels are counted too, giving
// 7.
const BudgetCase kBudget[] = {
    {"a_number_is_one_however_written", "Coordinate { point [ 0.5 -1e-30 +.25 0x1F ] }",
     &vrmlview::WorldScan::numbers, 4, ""},
    {"numbers_past_the_limit", "Coordinate { point [ 1 2 3 4 5 6 7 8 9 10 11 ] }",
     &vrmlview::WorldScan::numbers, 11, "more than 10 numbers"},
    {"each_string_costs_its_bytes_and_more", "WorldInfo { info [ \"ab\" \"\" ] }",
     &vrmlview::WorldScan::stringBytes, 4 + 2 + 2 * vrmlview::kStringCost,
     "strings hold more than 100 bytes (at line 1)"},
    {"uses_past_the_limit",
     "DEF A Group {} Group { children [ USE A USE A USE A USE A USE A USE A USE A USE A USE A USE "
     "A USE A ] }",
     &vrmlview::WorldScan::uses, 11, "more than 10 USEs"},
    {"instances_inside_bodies_multiply",
     "PROTO P [] { Group {} } PROTO Q [] { Group { children [ P {} P {} P {} ] } } Q {} Q {}",
     &vrmlview::WorldScan::instances, 8, ""},
    {"instances_past_the_limit",
     "PROTO P [] { Group {} } PROTO Q [] { Group { children [ P {} P {} P {} P {} ] } } Q {} Q {} "
     "Q {}",
     &vrmlview::WorldScan::instances, 15, "more than 10 PROTO instances"},
    {"an_image_larger_than_its_budget", "#\n\nPixelTexture { image 8 4 3 0 0 0 }",
     &vrmlview::WorldScan::numbers, 3, "the image at line 3 (8 x 4 x 3) is larger than"},
    {"an_image_within_its_budget", "PixelTexture { image 2 2 4 1 2 3 4 }",
     &vrmlview::WorldScan::numbers, 7, ""},
    {"an_image_field_of_a_proto", "PROTO P [ field SFImage i 64 64 4 0 ] { Group {} }",
     &vrmlview::WorldScan::numbers, 3, "(64 x 64 x 4) is larger"},
};

class Budget : public testing::TestWithParam<BudgetCase> {};

TEST_P(Budget, CountsAndRefuses) {
    const BudgetCase& c = GetParam();
    // Any limit not set here keeps its value from ScanLimits, so the rows must stay within those.
    vrmlview::ScanLimits limits;
    limits.stringBytes = 100;
    limits.numbers = 10;
    limits.uses = 10;
    limits.instances = 10;
    limits.imageBytes = 64;
    const vrmlview::WorldScan scan = vrmlview::ScanWorld(c.text, limits);
    EXPECT_EQ(scan.*c.count, c.expected);
    if (*c.problem)
        EXPECT_NE(scan.problem.find(c.problem), std::string::npos) << scan.problem;
    else
        EXPECT_EQ(scan.problem, "");
}

INSTANTIATE_TEST_SUITE_P(Worlds, Budget, testing::ValuesIn(kBudget),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScanStrings, GivesEachStringsPlaceAndLine) {
    const std::string text =
        "# \"not this\"\nA { url \"x.png\" }\nB { s [ \"two\nlines\" \"c\" ] }";
    const std::vector<vrmlview::QuotedString> strings = vrmlview::Strings(text);
    // Stops the test here on a wrong count, since the lines below index the vector.
    ASSERT_EQ(strings.size(), 3u);
    EXPECT_EQ(text.substr(strings[0].at, strings[0].size), "\"x.png\"");
    EXPECT_EQ(strings[0].line, 2);
    EXPECT_EQ(text.substr(strings[1].at, strings[1].size), "\"two\nlines\"");
    EXPECT_EQ(strings[1].line, 3);
    EXPECT_EQ(strings[2].line, 4);
}

TEST(ScanBytes, AnyBytesAreScannedWithoutTrouble) {
    std::string text;
    // 7919 is odd, so each run of 256 steps yields every byte value once, in scattered order;
    // quotes, brackets and zero bytes each turn up 64 times.
    for (int i = 0; i < 256 * 64; ++i)
        text += static_cast<char>((i * 7919) % 256);
    // The text ends right after a backslash, where skipping the escaped character without a bounds
    // check would step past the end.
    text += "\"unterminated \\";
    const vrmlview::WorldScan scan = vrmlview::ScanWorld(text, 1000, 100000);
    // No exact count is expected of such text; what matters is that the scan returns.
    EXPECT_GE(scan.nodes, 0);
}

}  // namespace
