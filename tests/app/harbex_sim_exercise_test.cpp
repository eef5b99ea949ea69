// harbex-sim with an exercise, its score and the slow-down zones, through the command line.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "run_sim.h"

namespace {

// Ends with its own newline, so a test can append its rows directly.
const char* const kCommandsHeader = "tick,x,y,slider,b1,b2,b3,b4,reset\n";
// The acceptance run: full stick toward the land side for 150 ticks, then the stick released.
const char* const kAcceptanceCommands =
    "tick,x,y,slider,b1,b2,b3,b4,reset\n1,0,1,0,0,0,0,0,0\n151,0,0,0,0,0,0,0,0\n";

// HARBEX_EXERCISE_DIR has to be a string literal: the cases at the end of the file join it to
// other literals at compile time.
std::string Exercise(const std::string& name) {
    return std::string(HARBEX_EXERCISE_DIR) + "/" + name + ".json";
}

// Looks at the last six lines only, and only at how each begins: rfind with position 0 matches a
// label nowhere but at the start of the line. Fewer than six lines must be refused first, since
// lines.size() - 6 is unsigned and would wrap to a huge index.
bool EndsWithSixFields(const std::string& out) {
    const std::vector<std::string> lines = Lines(out);
    const char* const labels[] = {"Length=", "Trolley=", "Wagon=", "Swing=", "Skew=", "Time="};
    if (lines.size() < 6)
        return false;
    for (std::size_t i = 0; i < 6; ++i) {
        if (lines[lines.size() - 6 + i].rfind(labels[i], 0) != 0)
            return false;
    }
    return true;
}

// The swing controller settles the load 5.70 s after the stop in the stable model and 5.52 s in
// the classic one: both just too slow for the exercise's 5 s.
const std::pair<const char*, const char*> kAcceptanceScores[] = {
    {"stable",
     "{\n"
     "  \"exercise\": \"stop_with_swing_control\",\n"
     "  \"model\": \"stable\",\n"
     "  \"passed\": false,\n"
     "  \"reasons\": [\n"
     "    \"settled in 5.7 s, allowed 5 s\"\n"
     "  ],\n"
     "  \"time_s\": 16.680000000000028,\n"
     "  \"max_swing_m\": 7.333434368374743,\n"
     "  \"settle_s\": 5.700000000000026,\n"
     "  \"final_position_error_m\": 0.0001165901720625584,\n"
     "  \"penalties\": [],\n"
     "  \"points\": 26.66565631625258,\n"
     "  \"stop_s\": 10.980000000000002,\n"
     "  \"ticks\": 667\n"
     "}\n"},
    {"classic",
     "{\n"
     "  \"exercise\": \"stop_with_swing_control\",\n"
     "  \"model\": \"classic\",\n"
     "  \"passed\": false,\n"
     "  \"reasons\": [\n"
     "    \"settled in 5.52 s, allowed 5 s\"\n"
     "  ],\n"
     "  \"time_s\": 16.500000000000032,\n"
     "  \"max_swing_m\": 7.3539695734940995,\n"
     "  \"settle_s\": 5.52000000000003,\n"
     "  \"final_position_error_m\": 0.003522251097500373,\n"
     "  \"penalties\": [],\n"
     "  \"points\": 26.46030426505901,\n"
     "  \"stop_s\": 10.980000000000002,\n"
     "  \"ticks\": 667\n"
     "}\n"},
};

// Compares the score file byte for byte, so a change in key order, number formatting or the last
// digit of a result fails it. The pinned numbers hang together: the stable run stops at 10.98 s,
// tick 183 of 0.06 s, and settles 5.70 s later, which gives time_s 16.68. In both models the
// points equal 100 less ten times max_swing_m, for example 100 - 73.334 = 26.666.
TEST(HarbexSimExercise, AcceptanceRunGivesItsPinnedScore) {
    for (const auto& [model, score] : kAcceptanceScores) {
        SimFolder folder;
        folder.Write("run.csv", kAcceptanceCommands);
        const SimRun run = folder.Run({"--defaults", "--model", model, "--exercise",
                                       Exercise("stop_with_swing_control"), "--commands", "run.csv",
                                       "--score", "score.json"});
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_EQ(run.err, "");
        // The standard output is the six final fields, as without an exercise; 40 s is 667 ticks.
        EXPECT_EQ(Lines(run.out).size(), 6u);
        EXPECT_TRUE(EndsWithSixFields(run.out));
        // 40 s is not a whole number of ticks: 40 / 0.06 = 666.7, so the run has 667 ticks and
        // ends at 667 * 0.06 = 40.02 s.
        EXPECT_NE(run.out.find("Time=\" 40.02\""), std::string::npos) << run.out;
        EXPECT_EQ(folder.Read("score.json"), score) << model;
    }
}

TEST(HarbexSimExercise, SameRunGivesTheSameScoreBytes) {
    SimFolder folder;
    folder.Write("run.csv", kAcceptanceCommands);
    // The list ends with --score, so each copy has only its file name to add. The names differ so
    // that the second run leaves the first score in place for the comparison.
    const std::vector<std::string> common = {"--defaults", "--exercise", Exercise("stop_by_hand"),
                                             "--commands", "run.csv",    "--score"};
    std::vector<std::string> first = common;
    first.push_back("a.json");
    std::vector<std::string> second = common;
    second.push_back("b.json");
    ASSERT_EQ(folder.Run(first).exitStatus, 0);
    ASSERT_EQ(folder.Run(second).exitStatus, 0);
    EXPECT_EQ(folder.Read("a.json"), folder.Read("b.json"));
    // Two empty or unreadable files could compare equal as well; finding the exercise's name shows
    // that a score was really written.
    EXPECT_NE(folder.Read("a.json").find("\"exercise\": \"stop_by_hand\""), std::string::npos);
}

TEST(HarbexSimExercise, StartPoseReachesTheModelsInitialisation) {
    SimFolder folder;
    // Trolley 40 m, hoist 34.5 m, 40000 kg, the load straight below and not skewed.
    const SimRun run = folder.Run(
        {"--defaults", "--exercise", Exercise("stop_by_hand"), "--ticks", "1", "--trace", "-"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const std::vector<std::string> row = Split(Lines(run.out)[1]);
    EXPECT_EQ(row[3], "40");                        // trolley
    // Skew and loadY are compared with a tolerance, which leaves room for rounding in the step,
    // while the other columns must match as text.
    EXPECT_LT(std::abs(std::stod(row[6])), 1e-12);  // skew
    EXPECT_LT(std::abs(std::stod(row[8])), 1e-12);  // loadY
    EXPECT_EQ(row[14], "34.5");                     // hoistLength
    EXPECT_EQ(row[15], "40000");                    // simMass: the Mass field holds it, no ramp
    EXPECT_EQ(row[16], "0.5");                      // cgZ
}

TEST(HarbexSimExercise, ResetReturnsToTheExercisesStart) {
    SimFolder folder;
    // The row with the reset also puts the stick back to 0. With the stick still at 1 the trolley
    // would be driven again in the step that follows the initialisation, and tick 50 need not show
    // the start position.
    folder.Write("run.csv", std::string(kCommandsHeader) +
                                "1,0,1,0,0,0,0,0,0\n"
                                "50,0,0,0,0,0,0,0,1\n");
    const SimRun run = folder.Run({"--defaults", "--exercise", Exercise("stop_by_hand"),
                                   "--commands", "run.csv", "--ticks", "50", "--trace", "-"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    // With the header at index 0, a line's index is its tick. Tick 49 is the last one before the
    // reset and must have left 40; otherwise the 40 on tick 50 would prove nothing about the
    // reset.
    EXPECT_NE(Split(lines[49])[3], "40");
    EXPECT_EQ(Split(lines[50])[3], "40");  // tick 50: initialised again, then one step at rest
}

// Trolley and hoist full stick, the slider centred: into the end stop with the hoist fully in.
const char* const kFullStick = "tick,x,y,slider,b1,b2,b3,b4,reset\n1,-3,3,0,0,0,0,0,0\n";

TEST(HarbexSimExercise, SlowDownZonesKeepTheFullStickRunFinite) {
    SimFolder folder;
    folder.Write("run.csv", kFullStick);
    // The classic model: without the zones it runs away; with them it stays finite.
    const SimRun off = folder.Run(
        {"--defaults", "--model", "classic", "--commands", "run.csv", "--ticks", "5000"});
    // The control run: the same commands do reach nan without the zones, so its absence further
    // down is owed to the zones and not to a harmless input.
    EXPECT_NE(off.out.find("nan"), std::string::npos) << off.out;
    const SimRun on = folder.Run({"--defaults", "--model", "classic", "--commands", "run.csv",
                                  "--ticks", "5000", "--slow-down-zones"});
    ASSERT_EQ(on.exitStatus, 0) << on.err;
    EXPECT_EQ(on.out.find("nan"), std::string::npos) << on.out;
    // The closing quote is part of the searched text, so the whole field must be 6. and not merely
    // start with it; the same goes for the trolley's -62. below.
    EXPECT_NE(on.out.find("Length=\"6.\""), std::string::npos) << on.out;
    EXPECT_NE(on.out.find("Trolley=\"-62.\""), std::string::npos) << on.out;
    // The zones' own settings key turns them on as well.
    folder.Write("zones.ini", "[Drive%20Limits]\nSLOWDOWN=1\n");
    // This run has neither --defaults nor --slow-down-zones. Equal output therefore needs the key
    // to switch the zones on and the settings left out of the file to act as they do under
    // --defaults.
    const SimRun setting = folder.Run({"--settings", "zones.ini", "--model", "classic",
                                       "--commands", "run.csv", "--ticks", "5000"});
    ASSERT_EQ(setting.exitStatus, 0) << setting.err;
    EXPECT_EQ(setting.out, on.out);
}

// One command line that harbex-sim must refuse, with the exact message it has to give.
struct BadExercise {
    // Becomes the last part of the test's name, so it must be unique among the cases and hold only
    // letters, digits and underscores, as GoogleTest requires.
    const char* name;
    std::string file;  // written to bad.json when not empty
    std::vector<std::string> args;
    std::string message;  // the whole line on standard error
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BadExercise. Without it a failing case would be shown as a dump of the object's bytes.
void PrintTo(const BadExercise& c, std::ostream* os) { *os << c.name; }

class HarbexSimBadExercise : public ::testing::TestWithParam<BadExercise> {};

// Status 2 goes with an empty standard output: a refused command line must not leave half a result
// there. The message is compared whole, its final newline included, which also rules out a second
// line.
TEST_P(HarbexSimBadExercise, ExitsWithOneLineOnStandardErrorAndNothingElse) {
    const BadExercise& c = GetParam();
    SimFolder folder;
    // The missing_file case and the --score cases leave file empty, and no bad.json is made for
    // them.
    if (!c.file.empty())
        folder.Write("bad.json", c.file);
    const SimRun run = folder.Run(c.args);
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.message);
}

// The first three cases fail on the exercise file itself: its syntax, its content, its absence.
// The other three fail on how --score is combined with other options, and the two of them that
// name an exercise use a shipped one, so that the exercise cannot be the cause.
INSTANTIATE_TEST_SUITE_P(
    Cases, HarbexSimBadExercise,
    ::testing::Values(
        BadExercise{"broken_json",
                    "{\n  \"title\": \"x\",\n}\n",
                    {"--exercise", "bad.json"},
                    "harbex-sim: --exercise: bad.json: line 3, column 1: syntax error while "
                    "parsing object key - unexpected '}'; expected string literal\n"},
        BadExercise{"not_an_exercise",
                    "{\"harbex_exercise\": 1}",
                    {"--exercise", "bad.json"},
                    "harbex-sim: --exercise: bad.json: /title: missing\n"},
        BadExercise{"missing_file",
                    "",
                    {"--exercise", "none.json"},
                    "harbex-sim: --exercise: none.json: no such file\n"},
        BadExercise{"score_without_exercise",
                    "",
                    {"--score", "s.json"},
                    "harbex-sim: --score: needs --exercise\n"},
        BadExercise{"score_on_standard_output",
                    "",
                    {"--exercise", HARBEX_EXERCISE_DIR "/stop_by_hand.json", "--score", "-"},
                    "harbex-sim: --score: standard output holds the final fields; give a file\n"},
        BadExercise{"score_over_the_trace",
                    "",
                    {"--exercise", HARBEX_EXERCISE_DIR "/stop_by_hand.json", "--trace", "t.csv",
                     "--score", "t.csv"},
                    "harbex-sim: --score: 't.csv' is the same file as --trace 't.csv'; give each "
                    "its own file\n"}),
    [](const ::testing::TestParamInfo<BadExercise>& info) { return std::string(info.param.name); });

}  // namespace
