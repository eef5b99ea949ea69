// harbex-sim through its command line: formats, the run, and every kind of bad input.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "params/number_text.h"
#include "run_sim.h"
#include "tests/params/expected_parameters.h"

namespace {

// Seventeen columns, which the tests below pick by index, such as 3 for trolley, 9 for loadZ and
// 16 for cgZ. A column added in the middle would change what they read. There is no line break, as
// Lines takes those off.
const char* const kTraceHeader =
    "tick,time,length,trolley,wagon,swing,skew,loadX,loadY,loadZ,phi,theta,wagonSpeed,"
    "wagonShift,hoistLength,simMass,cgZ";
// Ends with its line break, unlike kTraceHeader. It is a plain pointer, so it is wrapped in
// std::string before a row is added with +.
const char* const kCommandsHeader = "tick,x,y,slider,b1,b2,b3,b4,reset\n";

// The six final fields, or an empty list when the output does not end with them.
std::vector<std::string> FinalFields(const std::string& out) {
    const std::vector<std::string> lines = Lines(out);
    // With fewer than six lines, end() - 6 would lie before the beginning. Taking the last six
    // lets a trace or a scene log stand in front of them on standard output.
    if (lines.size() < 6)
        return {};
    return std::vector<std::string>(lines.end() - 6, lines.end());
}

std::vector<std::vector<std::string>> TraceRows(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    const std::vector<std::string> lines = Lines(text);
    // Skips the header, so rows[0] is tick 1 and rows[i] is tick i + 1. An empty text gives no
    // rows.
    for (std::size_t i = 1; i < lines.size(); ++i)
        rows.push_back(Split(lines[i]));
    return rows;
}

TEST(HarbexSim, HelpPrintsUsage) {
    SimFolder folder;
    const SimRun run = folder.Run({"--help"});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.out.rfind("usage: harbex-sim", 0), 0u);
    EXPECT_EQ(run.err, "");
}

TEST(HarbexSim, NoTicksLeavesEveryFieldEmpty) {
    SimFolder folder;
    const SimRun run = folder.Run({"--defaults", "--ticks", "0"});
    EXPECT_EQ(run.exitStatus, 0);
    // The six names are printed in their usual order even when no tick was run, each with an empty
    // text.
    EXPECT_EQ(run.out, "Length=\"\"\nTrolley=\"\"\nWagon=\"\"\nSwing=\"\"\nSkew=\"\"\nTime=\"\"\n");
    EXPECT_EQ(run.err, "");
}

TEST(HarbexSim, FirstTickShowsTheInitialPose) {
    // The stable model by default; the classic one, a sub-step behind, turns the load less.
    const std::pair<std::vector<std::string>, const char*> runs[] = {
        {{"--defaults", "--ticks", "1"}, "Skew=\" 0.08705\""},
        {{"--defaults", "--ticks", "1", "--model", "classic"}, "Skew=\" 0.08712\""},
        {{"--defaults", "--ticks", "1", "--set", "Model=classic"}, "Skew=\" 0.08712\""},
        {{"--defaults", "--model", "classic", "--ticks", "1", "--model", "stable"},
         "Skew=\" 0.08705\""},
    };
    // The expected fields differ in the skew alone. --model classic and --set Model=classic have
    // to agree, and in the last run the second --model wins over the first.
    for (const auto& [args, skew] : runs) {
        SimFolder folder;
        const SimRun run = folder.Run(args);
        EXPECT_EQ(run.exitStatus, 0);
        // The padding is part of the value: wagon, swing and skew take 8 characters with 5
        // decimals, so a zero is " 0.00000" and a minus sign takes the place of the blank. The
        // time takes 6 characters with 2 decimals.
        EXPECT_EQ(
            FinalFields(run.out),
            (std::vector<std::string>{"Length=\"25.\"", "Trolley=\"10.\"", "Wagon=\" 0.00000\"",
                                      "Swing=\"-0.00000\"", skew, "Time=\"  0.06\""}));
    }
}

TEST(HarbexSim, TimeAdvancesSixHundredthsPerTick) {
    SimFolder folder;
    const SimRun run = folder.Run({"--defaults", "--ticks", "17"});
    ASSERT_EQ(run.exitStatus, 0);
    // 17 * 0.06 = 1.02, padded to six characters.
    EXPECT_EQ(FinalFields(run.out).back(), "Time=\"  1.02\"");
}

TEST(HarbexSim, TraceReadsBackAsTheSameDoublesAndMatchesTheFields) {
    SimFolder folder;
    const SimRun run = folder.Run({"--defaults", "--ticks", "20", "--trace", "trace.csv"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const std::string trace = folder.Read("trace.csv");
    EXPECT_EQ(Lines(trace).front(), kTraceHeader);
    const auto rows = TraceRows(trace);
    ASSERT_EQ(rows.size(), 20u);
    // Added up step by step because the doubles are compared exactly: 20 additions of 0.06 need
    // not end in the same last bit as 20 * 0.06.
    double time = 0.0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ASSERT_EQ(rows[i].size(), 17u);
        EXPECT_EQ(rows[i][0], std::to_string(i + 1));
        for (std::size_t c = 1; c < rows[i].size(); ++c) {
            const double v = std::strtod(rows[i][c].c_str(), nullptr);
            // 17 significant digits are enough to tell any two doubles apart. Reading the text and
            // formatting it again has to give the same characters, so no digit was lost or added
            // in the trace.
            EXPECT_EQ(FormatSignificant(v, 17), rows[i][c]) << "row " << i + 1 << " column " << c;
        }
        time = time + 0.06;
        EXPECT_EQ(std::strtod(rows[i][1].c_str(), nullptr), time);
    }
    // The last row is the state the final fields show.
    const auto& last = rows.back();
    auto value = [&](int column) { return std::strtod(last[column].c_str(), nullptr); };
    // The trace holds full numbers and the final fields rounded ones, so the last row is formatted
    // here as the fields are: 5 significant digits for length and trolley, width 8 with 5 decimals
    // for the next three. The time is 20 * 0.06 = 1.20.
    EXPECT_EQ(FinalFields(run.out),
              (std::vector<std::string>{"Length=\"" + GeneralForm(value(2), 5) + "\"",
                                        "Trolley=\"" + GeneralForm(value(3), 5) + "\"",
                                        "Wagon=\"" + FormatFixed(value(4), 8, 5) + "\"",
                                        "Swing=\"" + FormatFixed(value(5), 8, 5) + "\"",
                                        "Skew=\"" + FormatFixed(value(6), 8, 5) + "\"",
                                        "Time=\"  1.20\""}));
}

TEST(HarbexSim, TraceOnStandardOutputComesBeforeTheFinalFields) {
    SimFolder folder;
    const SimRun run = folder.Run({"--defaults", "--ticks", "3", "--trace", "-"});
    ASSERT_EQ(run.exitStatus, 0);
    const std::vector<std::string> lines = Lines(run.out);
    // One header, three rows and six fields make 10 lines, so lines[3] is the last row and
    // lines[4] the first field.
    ASSERT_EQ(lines.size(), 1u + 3u + 6u);
    EXPECT_EQ(lines[0], kTraceHeader);
    EXPECT_EQ(lines[3].substr(0, 2), "3,");
    EXPECT_EQ(lines[4], "Length=\"25.\"");
}

TEST(HarbexSim, SceneLogHasFifteenSendsPerTickInOrder) {
    SimFolder folder;
    const SimRun run = folder.Run({"--defaults", "--ticks", "4", "--scene-log", "scene.csv"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const std::vector<std::string> lines = Lines(folder.Read("scene.csv"));
    ASSERT_EQ(lines.size(), 4u * 15u);
    // The place in this list is the place of the line within its tick. SettingsChangeTheScene
    // relies on it too: index 8 is the rotation of Cable1.
    const std::vector<std::string> order = {
        "Container,translation", "Container,rotation", "Master,position",    "Chase,position",
        "Trolley,translation",   "Wagon1,translation", "Wagon2,translation", "Cable1,scale",
        "Cable1,rotation",       "Cable2,scale",       "Cable2,rotation",    "Cable3,scale",
        "Cable3,rotation",       "Cable4,scale",       "Cable4,rotation"};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::vector<std::string> parts = Split(lines[i]);
        ASSERT_GE(parts.size(), 6u) << lines[i];
        EXPECT_EQ(parts[0], std::to_string(i / 15 + 1));
        EXPECT_EQ(parts[1] + "," + parts[2], order[i % 15]);
        const bool rotation = parts[2] == "rotation";
        // After the first three parts a rotation has four numbers and the others have three, so 3
        // + 4 = 7 and 3 + 3 = 6.
        EXPECT_EQ(parts.size(), rotation ? 7u : 6u) << lines[i];
        for (std::size_t c = 3; c < parts.size(); ++c) {
            // Nine digits give back the float that was sent.
            const float v = std::strtof(parts[c].c_str(), nullptr);
            EXPECT_EQ(FormatSignificant(static_cast<double>(v), 9), parts[c]) << lines[i];
        }
    }
    EXPECT_EQ(lines[2], "1,Master,position,10,0,100");
    EXPECT_EQ(lines[3], "1,Chase,position,10,-200,30");
}

TEST(HarbexSim, SameInputsGiveTheSameBytes) {
    SimFolder folder;
    // The rows take in fractions, an exponent, the slider at -10, all four buttons and a reset, so
    // the repeated run goes through each of these.
    folder.Write("commands.csv", std::string(kCommandsHeader) +
                                     "1,0.5,-3,4,0,1,0,0,0\n"
                                     "40,-1,2.5e-1,-10,1,1,1,1,0\n"
                                     "60,0,0,0,0,0,0,0,1\n");
    // "-" may be given to both outputs, while one file name for the two is refused in the case
    // trace_and_scene_log_in_one_file.
    const std::vector<std::string> args = {"--defaults", "--ticks",      "80",
                                           "--commands", "commands.csv", "--trace",
                                           "-",          "--scene-log",  "-"};
    const SimRun first = folder.Run(args);
    const SimRun second = folder.Run(args);
    ASSERT_EQ(first.exitStatus, 0) << first.err;
    EXPECT_EQ(first.out, second.out);
    // One header, then one trace row and 15 scene lines for each of the 80 ticks, then six fields:
    // 1 + 80 * 16 + 6 = 1287.
    EXPECT_EQ(Lines(first.out).size(), 1u + 80u * 16u + 6u);
}

TEST(HarbexSim, CommandsDriveTheTrolleyFromTheirTick) {
    SimFolder folder;
    folder.Write("commands.csv", std::string(kCommandsHeader) + "5,0,-3,0,0,0,0,0,0\n");
    const SimRun run = folder.Run(
        {"--defaults", "--ticks", "10", "--commands", "commands.csv", "--trace", "trace.csv"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const auto rows = TraceRows(folder.Read("trace.csv"));
    ASSERT_EQ(rows.size(), 10u);
    // Ticks 1 to 4 come before the row for tick 5. The trace writes 17 digits, so the exact text
    // "10" shows that the trolley has not moved at all.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(rows[i][3], "10") << "tick " << i + 1;
    // y = -3 drives the trolley toward +1 m per tick.
    EXPECT_GT(std::strtod(rows[9][3].c_str(), nullptr), 10.0);
}

TEST(HarbexSim, ResetRestartsFromTheInitialPoseOnItsTickOnly) {
    SimFolder folder;
    folder.Write("commands.csv", std::string(kCommandsHeader) + "6,0,0,0,0,0,0,0,1\n");
    const SimRun run = folder.Run(
        {"--defaults", "--ticks", "7", "--commands", "commands.csv", "--trace", "trace.csv"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const auto rows = TraceRows(folder.Read("trace.csv"));
    ASSERT_EQ(rows.size(), 7u);
    // Everything after tick and time: tick 6 repeats tick 1 and tick 7 repeats tick 2.
    for (std::size_t c = 2; c < 17; ++c) {
        EXPECT_EQ(rows[5][c], rows[0][c]) << "column " << c;
        // Had the reset held on after tick 6, tick 7 would be a copy of tick 1 and not of tick 2.
        EXPECT_EQ(rows[6][c], rows[1][c]) << "column " << c;
    }
    // Shows by loadZ that the load had moved by tick 5; otherwise the rows could be equal without
    // any reset.
    EXPECT_NE(rows[4][9], rows[0][9]);
}

TEST(HarbexSim, LoadFieldsAreConvertedLikeTheMainWindow) {
    SimFolder folder;
    // Each call overwrites trace.csv and returns a copy of the last cgZ, column 16.
    auto lastCgZ = [&](const std::string& cgz) {
        const SimRun run =
            folder.Run({"--defaults", "--ticks", "30", "--cgz", cgz, "--trace", "trace.csv"});
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        return TraceRows(folder.Read("trace.csv")).back()[16];
    };
    // The number is taken from the start of the text, so the unit is dropped, and a text without a
    // number counts as 0. The check between the two shows that --cgz has an effect, without which
    // they would prove little.
    EXPECT_EQ(lastCgZ("1.25"), lastCgZ("1.25 m"));
    EXPECT_NE(lastCgZ("1.25"), lastCgZ("0"));
    EXPECT_EQ(lastCgZ("abc"), lastCgZ("0"));
}

TEST(HarbexSim, SavedSettingsLoadBackUnchanged) {
    SimFolder folder;
    // With --ticks 0 the settings are saved without a single tick. KS=abc is no number and is
    // accepted all the same: it is saved as "0.", while A12 and Skew stay whole numbers without a
    // point.
    const SimRun save =
        folder.Run({"--defaults", "--ticks", "0", "--set", "TXMAX=42", "--set", "A12=1400", "--set",
                    "Skew=3", "--set", "KS=abc", "--save-settings", "first.ini"});
    ASSERT_EQ(save.exitStatus, 0) << save.err;
    const std::string first = folder.Read("first.ini");
    EXPECT_NE(first.find("TXMAX=42."), std::string::npos) << first;
    EXPECT_NE(first.find("A12=1400"), std::string::npos) << first;
    EXPECT_NE(first.find("Skew=3"), std::string::npos) << first;
    EXPECT_NE(first.find("KS=0."), std::string::npos) << first;
    // WXMIN was not set above, so this shows that the defaults are written out too.
    EXPECT_NE(first.find("WXMIN=-0.5"), std::string::npos) << first;

    const SimRun again =
        folder.Run({"--settings", "first.ini", "--ticks", "0", "--save-settings", "second.ini"});
    ASSERT_EQ(again.exitStatus, 0) << again.err;
    // The first file is already in the saved form, so loading it and saving it again has to give
    // the same bytes.
    EXPECT_EQ(folder.Read("second.ini"), first);
}

// Every persisted key can be set, under its own section and in its own form: a number text
// saved with its 5 (drives) or 10 (cable dynamics) digits, whole millimetres, whole numbers.
TEST(HarbexSim, EverySettingsKeyCanBeSet) {
    std::vector<std::string> args = {"--defaults", "--ticks", "0", "--save-settings", "set.ini"};
    for (const expected::Parameter& e : expected::kParameters) {
        // The long number has enough digits to show the rounding: 5 digits make 3.1416 and 10 make
        // 3.141592654. The other keys get a whole number, since a fraction is refused for a key
        // such as A12.
        const bool text = expected::IsText(e);
        args.push_back("--set");
        args.push_back(std::string(e.key) + (text ? "=3.14159265358979" : "=7251"));
    }
    SimFolder folder;
    const SimRun run = folder.Run(args);
    ASSERT_EQ(run.exitStatus, 0) << run.err;

    // section -> key -> value, as the file holds them.
    std::map<std::string, std::map<std::string, std::string>> saved;
    std::string section;
    for (const std::string& line : Lines(folder.Read("set.ini"))) {
        // A line in brackets opens the section for the key lines after it. A key line is split at
        // its first =.
        if (line.size() > 2 && line.front() == '[' && line.back() == ']')
            section = line.substr(1, line.size() - 2);
        else if (const std::size_t eq = line.find('='); eq != std::string::npos)
            saved[section][line.substr(0, eq)] = line.substr(eq + 1);
    }
    for (const expected::Parameter& e : expected::kParameters) {
        const char* value = "7251";
        if (e.held == expected::Held::kText5)
            value = "3.1416";
        else if (e.held == expected::Held::kText10)
            value = "3.141592654";
        // QSettings writes a section name with a space percent-encoded.
        const std::string stored =
            std::string(e.section) == "Cable Dynamics" ? "Cable%20Dynamics" : e.section;
        // operator[] adds an empty entry for a key that is not in the file, so a missing key fails
        // the comparison here and the loop goes on.
        EXPECT_EQ(saved[stored][e.key], value) << e.section << "/" << e.key;
    }
    std::size_t keys = 0;
    for (const auto& [name, values] : saved)
        keys += values.size();
    // The loop above finds missing keys and this count finds extra ones, such as a key saved in a
    // second section as well.
    EXPECT_EQ(keys, std::size(expected::kParameters));
}

TEST(HarbexSim, SavingThroughALinkReplacesTheFileItNames) {
    SimFolder folder;
    folder.Write("target.ini", "old");
    ASSERT_EQ(::symlink("target.ini", folder.Path("link.ini").c_str()), 0);
    const SimRun run = folder.Run({"--defaults", "--ticks", "0", "--save-settings", "link.ini"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    struct stat link {};
    // lstat describes the link itself, where stat would follow it to the target. A save that
    // renamed a new file onto link.ini would leave a regular file here.
    ASSERT_EQ(::lstat(folder.Path("link.ini").c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    EXPECT_NE(folder.Read("target.ini").find("WXMIN=-0.5"), std::string::npos);
}

TEST(HarbexSim, SavingOverSomethingOtherThanAFileIsRefused) {
    // A named pipe stands in for a device such as /dev/null, which the save must never replace.
    SimFolder folder;
    // A plain open of a pipe for writing waits while there is no reader, so the run has to look at
    // the kind of file before it tries one.
    ASSERT_EQ(::mkfifo(folder.Path("pipe.ini").c_str(), 0600), 0);
    const SimRun run = folder.Run({"--defaults", "--ticks", "0", "--save-settings", "pipe.ini"});
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("--save-settings"), std::string::npos) << run.err;
    struct stat pipe {};
    ASSERT_EQ(::lstat(folder.Path("pipe.ini").c_str(), &pipe), 0);
    EXPECT_TRUE(S_ISFIFO(pipe.st_mode));
}

TEST(HarbexSim, BlankLinesMayEndTheCommandsFile) {
    SimFolder folder;
    // An empty line, and one of blanks with a carriage return, may follow the last row. An empty
    // line with a row after it is refused, as the case commands_empty_line shows.
    folder.Write("commands.csv", std::string(kCommandsHeader) + "2,0,-3,0,0,0,0,0,0\n\n  \r\n");
    const SimRun run = folder.Run({"--defaults", "--ticks", "3", "--commands", "commands.csv"});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
}

TEST(HarbexSim, SettingsChangeTheScene) {
    SimFolder folder;
    auto firstCableRotation = [&](const std::vector<std::string>& source) {
        std::vector<std::string> args = source;
        for (const char* arg : {"--ticks", "1", "--scene-log", "scene.csv"})
            args.push_back(arg);
        const SimRun run = folder.Run(args);
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        return Lines(folder.Read("scene.csv"))[8];
    };
    const std::string defaults = firstCableRotation({"--defaults"});
    EXPECT_NE(firstCableRotation({"--defaults", "--set", "A12=2000"}), defaults);
    folder.Write("wide.ini", "[Cabling]\nA12=2000\n");
    EXPECT_EQ(firstCableRotation({"--settings", "wide.ini"}),
              firstCableRotation({"--defaults", "--set", "A12=2000"}));
    // Without a source option the per-user store is read.
    EXPECT_EQ(firstCableRotation({}), defaults);
    // Has to come after the check above, which needs the per-user store still empty. From here on
    // it holds the same A12 as wide.ini.
    folder.Write("config/HARBEX/harbex.ini", "[Cabling]\nA12=2000\n");
    EXPECT_EQ(firstCableRotation({}), firstCableRotation({"--settings", "wide.ini"}));
}

struct BadInput {
    const char* name;
    std::vector<std::string> args;
    std::string commands;  // written to commands.csv when not empty
    std::string mentions;  // the option, or file and line, the message names
};

void PrintTo(const BadInput& c, std::ostream* os) { *os << c.name; }

class HarbexSimBadInput : public ::testing::TestWithParam<BadInput> {};

TEST_P(HarbexSimBadInput, ExitsWithOneLineOnStandardErrorAndNothingElse) {
    const BadInput& c = GetParam();
    SimFolder folder;
    if (!c.commands.empty())
        folder.Write("commands.csv", c.commands);
    // Makes "folder" a directory, which the case scene_log_is_a_folder gives as its output.
    folder.Write("folder/keep", "");
    // The per-user store of the test folder is empty, so every run starts from the defaults.
    std::vector<std::string> args = c.args;
    // An empty text leaves the option out, so cases such as missing_commands_file can give a
    // --commands of their own.
    if (!c.commands.empty()) {
        args.push_back("--commands");
        args.push_back("commands.csv");
    }
    const SimRun run = folder.Run(args);
    EXPECT_EQ(run.exitStatus, 2);
    // Holds for a fault in a later row too, so the commands are checked before anything is
    // printed.
    EXPECT_EQ(run.out, "");
    ASSERT_FALSE(run.err.empty());
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    EXPECT_NE(run.err.find(c.mentions), std::string::npos) << run.err;
}

// A std::string, so that the cases below can add literals to it with +.
const std::string H = kCommandsHeader;
const std::string kGoodRow = "1,0,0,0,0,0,0,0,0\n";

// 4294967296 is 2 to the power of 32, one more than an unsigned 32-bit number holds.
// recorded_model_unknown has a longer header, with mass, cgz and set after the usual nine columns,
// and its fault is in the last of them. commands_ticks_not_increasing gives tick 1 twice, so a
// repeated tick is refused. Slider 11 is refused, while -10 is accepted in
// SameInputsGiveTheSameBytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, HarbexSimBadInput,
    ::testing::Values(
        BadInput{"unknown_option", {"--fast"}, "", "--fast"},
        BadInput{"ticks_without_value", {"--ticks"}, "", "--ticks"},
        BadInput{"ticks_not_a_number", {"--ticks", "ten"}, "", "--ticks"},
        BadInput{"ticks_negative", {"--ticks", "-1"}, "", "--ticks"},
        BadInput{"ticks_fraction", {"--ticks", "1.5"}, "", "--ticks"},
        BadInput{
            "missing_settings_file", {"--ticks", "0", "--settings", "none.ini"}, "", "--settings"},
        BadInput{"defaults_and_settings", {"--defaults", "--settings", "x.ini"}, "", "--settings"},
        BadInput{"set_unknown_key", {"--set", "TXMAXX=1"}, "", "TXMAXX"},
        BadInput{"set_key_in_wrong_case", {"--set", "txmax=1"}, "", "txmax"},
        BadInput{"set_without_value", {"--set", "TXMAX"}, "", "--set"},
        BadInput{"set_millimetres_fraction", {"--set", "A12=1300.5"}, "", "A12"},
        BadInput{"set_millimetres_too_big", {"--set", "A12=4294967296"}, "", "A12"},
        BadInput{"set_controller_text", {"--set", "Skew=two"}, "", "Skew"},
        BadInput{"model_unknown", {"--model", "fast"}, "", "--model: 'fast' is not a model"},
        BadInput{"model_without_value", {"--model"}, "", "--model"},
        BadInput{"set_model_in_wrong_case", {"--set", "Model=Stable"}, "", "Model takes a model"},
        BadInput{"recorded_model_unknown",
                 {},
                 "tick,x,y,slider,b1,b2,b3,b4,reset,mass,cgz,set\n1,0,0,0,0,0,0,0,0,25000,0,"
                 "Model=new\n",
                 "commands.csv:2"},
        BadInput{"missing_commands_file", {"--commands", "none.csv"}, "", "none.csv"},
        BadInput{"commands_header", {}, "tick,x,y\n" + kGoodRow, "commands.csv:1"},
        BadInput{"commands_column_count", {}, H + kGoodRow + "2,0,0,0,0,0,0,0\n", "commands.csv:3"},
        BadInput{"commands_x_not_a_number", {}, H + "1,fast,0,0,0,0,0,0,0\n", "commands.csv:2"},
        BadInput{"commands_y_half_a_number", {}, H + "1,0,1.5m,0,0,0,0,0,0\n", "commands.csv:2"},
        BadInput{"commands_ticks_not_increasing",
                 {},
                 H + kGoodRow + "1,0,0,0,0,0,0,0,0\n",
                 "commands.csv:3"},
        BadInput{"commands_tick_zero", {}, H + "0,0,0,0,0,0,0,0,0\n", "commands.csv:2"},
        BadInput{"commands_slider_outside", {}, H + "1,0,0,11,0,0,0,0,0\n", "commands.csv:2"},
        BadInput{"commands_slider_fraction", {}, H + "1,0,0,2.5,0,0,0,0,0\n", "commands.csv:2"},
        BadInput{"commands_button_two", {}, H + "1,0,0,0,0,2,0,0,0\n", "commands.csv:2"},
        BadInput{"commands_reset_text", {}, H + "1,0,0,0,0,0,0,0,yes\n", "commands.csv:2"},
        BadInput{"commands_empty_line",
                 {},
                 H + kGoodRow + "\n" + "3,0,0,0,0,0,0,0,0\n",
                 "commands.csv:3"},
        BadInput{"trace_in_missing_folder", {"--trace", "no/such/trace.csv"}, "", "--trace"},
        BadInput{"scene_log_is_a_folder", {"--scene-log", "folder"}, "", "--scene-log"},
        BadInput{
            "save_in_missing_folder", {"--save-settings", "no/such/s.ini"}, "", "--save-settings"},
        BadInput{"trace_and_scene_log_in_one_file",
                 {"--trace", "out.csv", "--scene-log", "./out.csv"},
                 "",
                 "--scene-log"}),
    [](const ::testing::TestParamInfo<BadInput>& info) { return std::string(info.param.name); });

}  // namespace
