// The look at a world's text before Coin reads it: what it counts, and that it refuses only
// what would crash or stall the reader.
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "scene/browser/world_scan.h"

namespace {

struct ScanCase {
    const char* name;
    const char* text;
    int nesting;          // deepest level expected
    long nodes;           // nodes expected
    const char* problem;  // part of the problem expected; empty: none
};
void PrintTo(const ScanCase& c, std::ostream* out) { *out << c.name; }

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
    const vrmlview::WorldScan scan = vrmlview::ScanWorld(c.text, 4, 10);
    EXPECT_EQ(scan.deepestNesting, c.nesting);
    EXPECT_EQ(scan.nodes, c.nodes);
    if (*c.problem)
        EXPECT_NE(scan.problem.find(c.problem), std::string::npos) << scan.problem;
    else
        EXPECT_EQ(scan.problem, "");
}

INSTANTIATE_TEST_SUITE_P(Worlds, Scan, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScanBytes, AnyBytesAreScannedWithoutTrouble) {
    std::string text;
    for (int i = 0; i < 256 * 64; ++i)
        text += static_cast<char>((i * 7919) % 256);
    text += "\"unterminated \\";
    const vrmlview::WorldScan scan = vrmlview::ScanWorld(text, 1000, 100000);
    EXPECT_GE(scan.nodes, 0);
}

}  // namespace
