// File names in the commands shown to the user to type again (the score sheet's replay), as a
// POSIX shell reads them: each stays one argument, character for character, and runs nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/shell_word.h"
#include "run_sim.h"

namespace {

struct Name {
    const char* label;
    std::string path;
    std::string read;  // the argument the shell gives the command
};

void PrintTo(const Name& c, std::ostream* os) { *os << c.label; }

// Every character a shell treats as more than itself.
const Name kNames[] = {
    {"quote_that_ends_the_word", "x'; touch PWNED; echo '.json", "x'; touch PWNED; echo '.json"},
    {"command_substitution", "$(touch PWNED)`touch PWNED`.json",
     "$(touch PWNED)`touch PWNED`.json"},
    {"spaces_and_separators", "my run; & | < > .json", "my run; & | < > .json"},
    {"variables_globs_and_home", "$HOME/*.json ~ ?[a]", "$HOME/*.json ~ ?[a]"},
    {"double_quotes_and_backslashes", "\"a\\\" \\n\\'.json", "\"a\\\" \\n\\'.json"},
    {"line_break_and_tab", "two\nlines\t.json", "two\nlines\t.json"},
    {"history_and_comment", "!! #not a comment", "!! #not a comment"},
    {"leading_dash", "-rf.json", "./-rf.json"},
    {"dash_alone", "-", "./-"},
    {"quotes_only", "'''", "'''"},
    {"plain", "/tmp/score.json", "/tmp/score.json"},
};

class ShellWord : public ::testing::TestWithParam<Name> {};

TEST_P(ShellWord, IsOneArgumentAsWrittenAndRunsNothing) {
    const Name& c = GetParam();
    SimFolder folder;
    const std::string word = ShellWordForPath(c.path);
    const SimRun run = folder.RunProgram(
        "/bin/sh", {"-c", "set -- " + word + " && printf '%s|%s' \"$#\" \"$1\""}, 60);
    EXPECT_EQ(run.exitStatus, 0) << word << "\n" << run.err;
    EXPECT_EQ(run.out, "1|" + c.read) << word;
    EXPECT_FALSE(std::filesystem::exists(folder.Path("PWNED"))) << word;
}

INSTANTIATE_TEST_SUITE_P(Cases, ShellWord, ::testing::ValuesIn(kNames),
                         [](const ::testing::TestParamInfo<Name>& info) {
                             return std::string(info.param.label);
                         });

// The sheet's replay command as the user pastes it: harbex-sim finds every file by its hostile
// name and writes the score under it, and cmp compares the two.
TEST(ShellWord, TheReplayCommandRunsWithHostileFileNames) {
    SimFolder folder;
    const std::string exercise = HARBEX_EXERCISE_DIR "/stop_by_hand.json";
    const std::string recording = "x'; touch PWNED; echo '.csv";
    const std::string saved = "x'; touch PWNED; echo '.json";
    const std::string again = "-$(touch PWNED) again.json";
    folder.Write(recording, "tick,x,y,slider,b1,b2,b3,b4,reset\n1,0,1,0,0,0,0,0,0\n");
    const SimRun first = folder.Run({"--defaults", "--exercise", exercise, "--commands", recording,
                                     "--ticks", "20", "--score", saved});
    ASSERT_EQ(first.exitStatus, 0) << first.err;

    const std::string bin = std::filesystem::path(HARBEX_SIM_PATH).parent_path().string();
    const std::string command = "harbex-sim --defaults --exercise " + ShellWordForPath(exercise) +
                                " --commands " + ShellWordForPath(recording) + " --ticks 20" +
                                " --score " + ShellWordForPath(again);
    const std::string comparison = "cmp " + ShellWordForPath(saved) + " " + ShellWordForPath(again);
    const SimRun shell = folder.RunProgram(
        "/bin/sh",
        {"-c", "PATH=" + ShellWordForPath(bin) + ":\"$PATH\" && " + command + " && " + comparison},
        60);
    EXPECT_EQ(shell.exitStatus, 0) << command << "\n" << shell.err;
    EXPECT_FALSE(std::filesystem::exists(folder.Path("PWNED")));
    EXPECT_NE(folder.Read(again), "");
    EXPECT_EQ(folder.Read(again), folder.Read(saved));
}

}  // namespace
