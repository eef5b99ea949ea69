// Recordings (the commands file's twelve-column form) end to end: what their columns do in
// harbex-sim, and the recordings that harbex-sim and the window's --replay refuse.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "run_sim.h"

namespace {

const std::string kNine = "tick,x,y,slider,b1,b2,b3,b4,reset\n";
const std::string kTwelve = "tick,x,y,slider,b1,b2,b3,b4,reset,mass,cgz,set\n";

std::string TraceOf(const SimFolder& folder, const std::string& commands,
                    std::vector<std::string> args) {
    folder.Write("commands.csv", commands);
    args.insert(args.end(), {"--defaults", "--ticks", "600", "--commands", "commands.csv",
                             "--trace", "run.trace"});
    const SimRun run = folder.Run(args);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    return folder.Read("run.trace");
}

// A recording's columns do what the options and the nine columns do, from their row's tick.
TEST(Recording, ColumnsActAsTheOptionsAndTheNineColumnsDo) {
    SimFolder folder;
    const std::string moves = "1,0.5,-1,3,1,0,0,0,0\n300,-1,0.5,-4,0,1,0,1,1\n";
    const std::string nine = TraceOf(folder, kNine + moves, {"--set", "KS=7e6", "--mass", "31000"});
    ASSERT_FALSE(nine.empty());
    // The same moves with the mass text and a setting in the first row.
    const std::string twelve = TraceOf(
        folder, kTwelve + "1,0.5,-1,3,1,0,0,0,0,31000,0,KS=7e6\n300,-1,0.5,-4,0,1,0,1,1,31000,0,\n",
        {});
    EXPECT_TRUE(twelve == nine) << "a recording's first row differs from the options";

    // Texts exactly as typed: blanks and commas quoted; the text differs, the number does not.
    const std::string quoted =
        TraceOf(folder,
                kTwelve +
                    "1,0.5,-1,3,1,0,0,0,0,\" 31000\",\"0,5\",KS=7e6\n300,-1,0.5,-4,0,1,0,1,1,\" "
                    "31000\",\"0,5\",\n",
                {});
    EXPECT_TRUE(quoted == nine);

    // A setting does not hold on: changed later, the run differs only from that tick on.
    const std::string later = TraceOf(
        folder,
        kTwelve + "1,0.5,-1,3,1,0,0,0,0,31000,0,KS=7e6\n300,-1,0.5,-4,0,1,0,1,1,31000,0,KS=2e6\n",
        {});
    const std::vector<std::string> a = Lines(nine), b = Lines(later);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_TRUE(std::equal(a.begin(), a.begin() + 300, b.begin()));  // header and ticks 1..299
    EXPECT_NE(a[400], b[400]);
}

struct BadRecording {
    const char* name;
    std::string text;
    const char* where;  // "run.csv:N"
};

void PrintTo(const BadRecording& c, std::ostream* os) { *os << c.name; }

class RecordingRefused : public ::testing::TestWithParam<BadRecording> {};

void ExpectRefused(const SimRun& run, const char* where) {
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.out, "");
    ASSERT_FALSE(run.err.empty());
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    EXPECT_NE(run.err.find(where), std::string::npos) << run.err;
}

TEST_P(RecordingRefused, ByHarbexSimAndByTheWindowsReplay) {
    const BadRecording& c = GetParam();
    SimFolder folder;
    folder.Write("run.csv", c.text);
    ExpectRefused(folder.Run({"--defaults", "--commands", "run.csv"}), c.where);
#ifdef HARBEX_WINDOW_PATH
    // Refused before any window or question shows, so no display is needed.
    ExpectRefused(folder.RunProgram(HARBEX_WINDOW_PATH, {"--replay", "run.csv"}), c.where);
#endif
}

#ifdef HARBEX_WINDOW_PATH
// The window's own options: refused alike, before anything shows.
TEST(WindowOptions, BadFilesAndOptionsAreRefusedWithOneLine) {
    SimFolder folder;
    folder.Write("folder/keep", "");
    folder.Write("run.csv", kNine + "1,0,0,0,0,0,0,0,0\n");
    // Another name of the recording: told by identity, not by spelling.
    ASSERT_EQ(link(folder.Path("run.csv").c_str(), folder.Path("alias.csv").c_str()), 0);
    folder.Write("bad.json", "{\n  \"harbex_exercise\": 1,\n}\n");
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--exercise", "bad.json"}, "bad.json: line 3, column 1:"},
        {{"--exercise", "none.json"}, "none.json"},
        {{"--replay", "none.csv"}, "--replay"},
        {{"--replay", "folder"}, "--replay"},
        {{"--record", "folder"}, "--record"},
        {{"--trace", "no/such/trace.csv"}, "--trace"},
        {{"--replay", "run.csv", "--record", "./run.csv"}, "--record"},
        {{"--replay", "run.csv", "--trace", "alias.csv"}, "--trace"},
        {{"--record", "out.csv", "--trace", "out.csv"}, "--trace"},
        {{"--trace"}, "--trace"},
        {{"--fast"}, "--fast"},
    };
    for (const auto& [args, where] : cases)
        ExpectRefused(folder.RunProgram(HARBEX_WINDOW_PATH, args), where);
    EXPECT_EQ(folder.Read("run.csv"), kNine + "1,0,0,0,0,0,0,0,0\n");  // never overwritten
    const SimRun help = folder.RunProgram(HARBEX_WINDOW_PATH, {"--help"});
    EXPECT_EQ(help.exitStatus, 0);
    EXPECT_NE(help.out.find("--replay FILE"), std::string::npos);
}
#endif

const std::string G = "1,0,0,0,0,0,0,0,0,25000,0,\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, RecordingRefused,
    ::testing::Values(
        BadRecording{"header", "tick,x,y,slider,b1,b2,b3,b4,reset,mass,cgz\n" + G, "run.csv:1"},
        BadRecording{"column_count", kTwelve + G + "2,0,0,0,0,0,0,0,0,25000,0\n", "run.csv:3"},
        BadRecording{"x_not_a_number", kTwelve + "1,x,0,0,0,0,0,0,0,25000,0,\n", "run.csv:2"},
        BadRecording{"ticks_not_increasing", kTwelve + G + G, "run.csv:3"},
        BadRecording{"slider_outside", kTwelve + "1,0,0,-11,0,0,0,0,0,25000,0,\n", "run.csv:2"},
        BadRecording{"button_not_0_or_1", kTwelve + "1,0,0,0,0,0,2,0,0,25000,0,\n", "run.csv:2"},
        BadRecording{"reset_not_0_or_1", kTwelve + "1,0,0,0,0,0,0,0,-1,25000,0,\n", "run.csv:2"},
        BadRecording{"quote_not_closed", kTwelve + G + "2,0,0,0,0,0,0,0,0,\"25000,0,\n",
                     "run.csv:3"},
        BadRecording{"text_after_quote", kTwelve + "1,0,0,0,0,0,0,0,0,\"25\"0,0,\n", "run.csv:2"},
        BadRecording{"set_unknown_key", kTwelve + "1,0,0,0,0,0,0,0,0,25000,0,KSX=1\n", "run.csv:2"},
        BadRecording{"set_not_key_value", kTwelve + "1,0,0,0,0,0,0,0,0,25000,0,KS\n", "run.csv:2"},
        BadRecording{"set_millimetres_fraction", kTwelve + "1,0,0,0,0,0,0,0,0,25000,0,A12=1.5\n",
                     "run.csv:2"},
        BadRecording{"nine_columns_bad_too", kNine + "1,0,0,0,0,0,0,0\n", "run.csv:2"}),
    [](const ::testing::TestParamInfo<BadRecording>& info) {
        return std::string(info.param.name);
    });

}  // namespace
