// harbex-sim against what a user or a hostile file can give it: outputs that would overwrite
// inputs, settings that are no regular file, outputs that cannot be written, values that would
// break the error line, and a load that runs away.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "run_sim.h"

namespace {

const std::string kCommandsHeader = "tick,x,y,slider,b1,b2,b3,b4,reset\n";
const std::string kSettings = "[Drives]\nTXMAX=42\n";

// The run ended with status 2, one line on standard error that holds every one of the parts,
// and nothing on standard output.
void ExpectOneErrorLine(const SimRun& run, const std::vector<std::string>& parts) {
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.out, "");
    // An empty string would pass the next check: find gives npos, and size() - 1 wraps round to
    // the same value. ASSERT leaves this helper and not the calling test, which goes on.
    ASSERT_FALSE(run.err.empty());
    // The first line break has to be the last character: "ab\n" gives 2 and 3 - 1, while "a\nb\n"
    // gives 1 and 3.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    for (const std::string& part : parts)
        EXPECT_NE(run.err.find(part), std::string::npos) << "'" << part << "' in " << run.err;
}

// ---- No output over an input or another output ----

struct SharedFile {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> mentions;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a
// failure would show the struct as raw bytes.
void PrintTo(const SharedFile& c, std::ostream* os) { *os << c.name; }

class OutputOverInput : public ::testing::TestWithParam<SharedFile> {};

TEST_P(OutputOverInput, IsRefusedAndTheInputStaysAsItWas) {
    const SharedFile& c = GetParam();
    SimFolder folder;
    folder.Write("my.ini", kSettings);
    folder.Write("commands.csv", kCommandsHeader + "1,0,0,0,0,0,0,0,0\n");
    // The per-user store, read when neither --settings nor --defaults is given. That is how the
    // per-user case gets it as an input.
    folder.Write("config/HARBEX/harbex.ini", kSettings);
    // Two names for one file: the path texts differ, so the clash has to be found by the identity
    // of the file and not by comparing names.
    ASSERT_EQ(::link(folder.Path("my.ini").c_str(), folder.Path("hard.ini").c_str()), 0);
    ASSERT_EQ(::symlink("commands.csv", folder.Path("link.csv").c_str()), 0);
    ExpectOneErrorLine(folder.Run(c.args), c.mentions);
    // A refusal that came after the output was opened for writing could already have emptied the
    // file, so the contents are compared as well as the status.
    EXPECT_EQ(folder.Read("my.ini"), kSettings);
    EXPECT_EQ(folder.Read("commands.csv"), kCommandsHeader + "1,0,0,0,0,0,0,0,0\n");
    EXPECT_EQ(folder.Read("config/HARBEX/harbex.ini"), kSettings);
}

// "out.csv" and "./out.csv" clash although the test makes neither, so there is no existing file to
// compare them by. ".stdout" is the name in the folder that takes the run's standard output.
INSTANTIATE_TEST_SUITE_P(
    Cases, OutputOverInput,
    ::testing::Values(
        SharedFile{"trace_over_settings",
                   {"--settings", "my.ini", "--trace", "my.ini"},
                   {"--trace", "--settings"}},
        SharedFile{"trace_over_a_hard_link_of_the_settings",
                   {"--settings", "my.ini", "--trace", "hard.ini"},
                   {"--trace", "hard.ini"}},
        SharedFile{"save_over_the_commands_through_a_link",
                   {"--defaults", "--commands", "commands.csv", "--save-settings", "link.csv"},
                   {"--save-settings", "--commands"}},
        SharedFile{"save_over_the_trace",
                   {"--defaults", "--trace", "out.csv", "--save-settings", "./out.csv"},
                   {"--save-settings", "--trace"}},
        SharedFile{"scene_log_over_the_commands",
                   {"--defaults", "--commands", "commands.csv", "--scene-log", "commands.csv"},
                   {"--scene-log", "--commands"}},
        SharedFile{"trace_over_the_per_user_settings",
                   {"--trace", "config/HARBEX/harbex.ini"},
                   {"--trace", "per-user"}},
        SharedFile{"trace_where_standard_output_goes",
                   {"--defaults", "--trace", ".stdout"},
                   {"--trace", "standard output"}}),
    [](const ::testing::TestParamInfo<SharedFile>& info) { return std::string(info.param.name); });

TEST(OutputsApart, TheNullDeviceMayTakeSeveralOutputs) {
    SimFolder folder;
    const SimRun run = folder.Run({"--defaults", "--ticks", "2", "--trace", "/dev/null",
                                   "--scene-log", "/dev/null", "--commands", "/dev/null"});
    // An empty commands file has no header: that, not the sharing, is what is refused.
    ExpectOneErrorLine(run, {"/dev/null:1"});
    const SimRun both = folder.Run(
        {"--defaults", "--ticks", "2", "--trace", "/dev/null", "--scene-log", "/dev/null"});
    EXPECT_EQ(both.exitStatus, 0) << both.err;
}

// ---- Settings that are no regular file ----

TEST(SettingsSource, APipeIsReadWhole) {
    std::signal(SIGPIPE, SIG_IGN);  // a reader that closes early must not end the test
    SimFolder folder;
    ASSERT_EQ(::mkfifo(folder.Path("pipe.ini").c_str(), 0600), 0);
    auto cableRotation = [&](const std::vector<std::string>& source) {
        std::vector<std::string> args = source;
        for (const char* arg : {"--ticks", "1", "--scene-log", "scene.csv"})
            args.push_back(arg);
        std::thread writer;
        if (source.front() == "--settings") {
            // Writes once a reader has the pipe open, and gives up with the run's time limit.
            writer = std::thread([&] {
                const std::string text = "[Cabling]\nA12=2000\n";
                // 2000 tries with 10 ms between them make 20 s, the limit given to Run below.
                for (int tries = 0; tries < 2000; ++tries) {
                    // With O_NONBLOCK, opening a pipe for writing fails while no reader has it
                    // open. Without the flag the call would wait, and if the run never opened the
                    // pipe the join below would not return.
                    const int fd = ::open(folder.Path("pipe.ini").c_str(), O_WRONLY | O_NONBLOCK);
                    if (fd >= 0) {
                        // The 19 bytes fit into the pipe in one write. With SIGPIPE ignored, a
                        // reader that has gone makes write return -1 instead of ending the test
                        // process. The close that follows gives the reader its end of file.
                        if (::write(fd, text.data(), text.size()) < 0) {
                            // The reader went: the run shows it.
                        }
                        ::close(fd);
                        return;
                    }
                    ::usleep(10000);
                }
            });
        }
        // The writer has to be started before this, since Run comes back after the program has
        // ended and the program waits for the contents of the pipe.
        const SimRun run = folder.Run(args, 20);
        // A std::thread destroyed while it is still joinable ends the process, and the thread uses
        // folder by reference, so it is joined before the lambda returns.
        if (writer.joinable())
            writer.join();
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        return Lines(folder.Read("scene.csv")).at(8);
    };
    EXPECT_EQ(cableRotation({"--settings", "pipe.ini"}),
              cableRotation({"--defaults", "--set", "A12=2000"}));
}

TEST(SettingsSource, AnEndlessDeviceIsRefused) {
    SimFolder folder;
    ExpectOneErrorLine(folder.Run({"--settings", "/dev/zero"}, 20), {"--settings", "/dev/zero"});
}

// A commands file is read with a bound too: an endless device ends the run with its line, within
// a 1 GB address space (a sanitizer's shadow memory needs more than that to start).
TEST(CommandsSource, AnEndlessDeviceIsRefusedWithinAGigabyte) {
    SimFolder folder;
#if defined(__SANITIZE_ADDRESS__)
    const SimRun run = folder.Run({"--defaults", "--commands", "/dev/zero"}, 20);
#else
    // prlimit sets the limit, 1024 * 1024 * 1024 = 1073741824 bytes, and then becomes the program
    // it is given, so the status and the output are those of harbex-sim.
    const SimRun run = folder.RunProgram(
        "/usr/bin/prlimit",
        {"--as=1073741824", HARBEX_SIM_PATH, "--defaults", "--commands", "/dev/zero"}, 20);
#endif
    ExpectOneErrorLine(run, {"--commands", "/dev/zero", "holds more than 64 MB"});
}

// The settings' save is checked before the run without making anything: a run refused later
// leaves the folder it would have been saved in untouched (not even made and removed).
TEST(SaveSettingsCheck, MakesNothingBeforeTheRun) {
    SimFolder folder;
    ASSERT_EQ(::mkdir(folder.Path("out").c_str(), 0700), 0);
    struct stat before {};
    ASSERT_EQ(::stat(folder.Path("out").c_str(), &before), 0);
    // The folder out exists, so the save alone would be accepted. The folder nowhere does not, so
    // the trace is what gets the run refused.
    const SimRun run =
        folder.Run({"--defaults", "--save-settings", "out/new.ini", "--trace", "nowhere/t.csv"});
    EXPECT_EQ(run.exitStatus, 2) << run.err;
    struct stat after {};
    ASSERT_EQ(::stat(folder.Path("out").c_str(), &after), 0);
    // Adding or removing an entry changes the modification time of a folder. A trial file made and
    // deleted again would show here, though the access check below would miss it.
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(::access(folder.Path("out/new.ini").c_str(), F_OK), -1);
}

// ---- Outputs that cannot be written ----

struct FailingOutput {
    const char* name;
    std::vector<std::string> args;
    StandardOutput out;
    std::vector<std::string> mentions;
};

void PrintTo(const FailingOutput& c, std::ostream* os) { *os << c.name; }

class OutputFails : public ::testing::TestWithParam<FailingOutput> {};

TEST_P(OutputFails, EndsTheRunWithALineNamingItAndWhy) {
    const FailingOutput& c = GetParam();
    SimFolder folder;
    const SimRun run = folder.Run(c.args, 60, c.out);
    // These checks leave run.out alone, where ExpectOneErrorLine would also ask for it to be
    // empty.
    EXPECT_EQ(run.exitStatus, 2);
    ASSERT_FALSE(run.err.empty());
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    for (const std::string& part : c.mentions)
        EXPECT_NE(run.err.find(part), std::string::npos) << "'" << part << "' in " << run.err;
}

// Writes to /dev/full fail with ENOSPC and writes to a closed descriptor with EBADF; the last
// expected part of each case is the system's text for that error. The help case covers output that
// is printed without any run.
INSTANTIATE_TEST_SUITE_P(
    Cases, OutputFails,
    ::testing::Values(FailingOutput{"final_fields_to_a_full_device",
                                    {"--defaults", "--ticks", "3"},
                                    StandardOutput::kFullDevice,
                                    {"standard output", "No space left"}},
                      FailingOutput{"final_fields_to_a_closed_output",
                                    {"--defaults", "--ticks", "3"},
                                    StandardOutput::kClosed,
                                    {"standard output", "Bad file descriptor"}},
                      FailingOutput{"help_to_a_full_device",
                                    {"--help"},
                                    StandardOutput::kFullDevice,
                                    {"standard output", "No space left"}},
                      FailingOutput{"trace_to_a_full_device",
                                    {"--defaults", "--trace", "/dev/full"},
                                    StandardOutput::kCaptured,
                                    {"--trace", "/dev/full", "No space left"}},
                      FailingOutput{"scene_log_to_a_full_device",
                                    {"--defaults", "--scene-log", "/dev/full"},
                                    StandardOutput::kCaptured,
                                    {"--scene-log", "/dev/full", "No space left"}}),
    [](const ::testing::TestParamInfo<FailingOutput>& info) {
        return std::string(info.param.name);
    });

TEST(OutputFails, TheRunEndsAtTheFirstFailedWrite) {
    // The scene log goes on being written while the run lasts: it shows where the run ended.
    SimFolder folder;
    const SimRun run = folder.Run(
        {"--defaults", "--ticks", "2000", "--trace", "/dev/full", "--scene-log", "scene.csv"}, 60);
    EXPECT_EQ(run.exitStatus, 2);
    // The full run would log 2000 * 15 = 30000 lines. Fewer than 1500 means that it ended within
    // its first 100 ticks, which leaves room for trace rows held in a buffer before the first
    // write that fails.
    EXPECT_LT(Lines(folder.Read("scene.csv")).size(), 100u * 15u);
}

// ---- One error line whatever the input ----

struct HostileValue {
    const char* name;
    std::vector<std::string> args;
    std::string commands;               // written to commands.csv and passed when not empty
    std::vector<std::string> mentions;  // what the line must still say
};

void PrintTo(const HostileValue& c, std::ostream* os) { *os << c.name; }

class ErrorLine : public ::testing::TestWithParam<HostileValue> {};

TEST_P(ErrorLine, StaysOneShortReadableLine) {
    const HostileValue& c = GetParam();
    SimFolder folder;
    std::vector<std::string> args = c.args;
    if (!c.commands.empty()) {
        folder.Write("commands.csv", c.commands);
        args.push_back("--commands");
        args.push_back("commands.csv");
    }
    const SimRun run = folder.Run(args);
    ExpectOneErrorLine(run, c.mentions);
    EXPECT_LT(run.err.size(), 400u);
    // The closing line break is cut off first. The cast matters where char is signed: a byte such
    // as 0xC3 from UTF-8 text would be negative there and count as below 0x20.
    for (const char ch : run.err.substr(0, run.err.size() - 1))
        EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) << run.err;
}

// 10 * 1048576 = 10485760 digits. The case that uses it adds an x, hence the 10485761 bytes in its
// message.
const std::string kTenMegabytes(10u << 20, '7');

// The first row holds a NUL, so its length of 20 is given: built from the bare literal, the string
// would end after "1,0". A doubled backslash in an expected part is one printed backslash, so
// control characters have to come out as visible text. The file name is 5000 + 4 = 5004 bytes
// long.
INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorLine,
    ::testing::Values(
        HostileValue{"nul_in_a_field",
                     {"--defaults"},
                     kCommandsHeader + std::string("1,0\0x,0,0,0,0,0,0,0\n", 20),
                     {"commands.csv:2", "0\\x00x", "is not a number"}},
        HostileValue{"ten_megabyte_value",
                     {"--defaults"},
                     kCommandsHeader + "1,0," + kTenMegabytes + "x,0,0,0,0,0,0\n",
                     {"commands.csv:2", "(10485761 bytes)", "is not a number"}},
        HostileValue{"line_break_in_a_set_value", {"--set", "A12=12\n34"}, "", {"A12", "12\\n34"}},
        HostileValue{"terminal_escape_in_an_option",
                     {"--\x1b[31mred"},
                     "",
                     {"\\x1b[31mred", "unknown option"}},
        HostileValue{"long_file_name",
                     {"--commands", std::string(5000, 'c') + ".csv"},
                     "",
                     {"--commands", "(5004 bytes)"}}),
    [](const ::testing::TestParamInfo<HostileValue>& info) {
        return std::string(info.param.name);
    });

TEST(ErrorLine, QtsOwnWarningsStayOffASuccessfulRun) {
    SimFolder folder;
    // QSettings takes @Variant(...) for a serialized value, and the section name is in its
    // percent-encoded form. The run has to accept the file and let nothing that Qt says about it
    // reach standard error.
    folder.Write("odd.ini", "[Cable%20Dynamics]\nKS=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x5QFoo)\n");
    const SimRun run = folder.Run({"--settings", "odd.ini", "--ticks", "1"});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.err, "");
}

// ---- A load that runs away ----

// The first tick whose trace row holds a number that is not finite; 0 when none does.
long FirstRunawayTick(const std::string& trace) {
    const std::vector<std::string> lines = Lines(trace);
    // Starts at 1 to skip the header. The trace has one row per tick, so the index is also the
    // tick, and 0 stays free to mean that none was found.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (lines[i].find("nan") != std::string::npos || lines[i].find("inf") != std::string::npos)
            return static_cast<long>(i);
    }
    return 0;
}

struct Runaway {
    const char* name;
    std::vector<std::string> args;
    std::string commands;
};

void PrintTo(const Runaway& c, std::ostream* os) { *os << c.name; }

class RunawayLoad : public ::testing::TestWithParam<Runaway> {};

TEST_P(RunawayLoad, IsNamedOnceWithItsTickAndTheRunEndsAsBefore) {
    const Runaway& c = GetParam();
    SimFolder folder;
    std::vector<std::string> args = c.args;
    for (const char* arg : {"--ticks", "400", "--trace", "trace.csv"})
        args.push_back(arg);
    if (!c.commands.empty()) {
        folder.Write("commands.csv", kCommandsHeader + c.commands);
        args.push_back("--commands");
        args.push_back("commands.csv");
    }
    const SimRun run = folder.Run(args);
    EXPECT_EQ(run.exitStatus, 0);
    const long tick = FirstRunawayTick(folder.Read("trace.csv"));
    ASSERT_GT(tick, 0) << "the model no longer runs away here";
    // rfind from position 0 can match at the very start and nowhere else, which makes this a test
    // for how the line begins.
    EXPECT_EQ(run.err.rfind("harbex-sim: warning: tick " + std::to_string(tick) + ": ", 0), 0u)
        << run.err;
    EXPECT_NE(run.err.find("unstable"), std::string::npos) << run.err;
    // One line for the whole run, however many of the 400 rows hold such numbers.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    // The read-outs are the model's as ever.
    EXPECT_NE(run.out.find("Skew=\"    -nan\""), std::string::npos) << run.out;
}

// Two ways to make the load run away: the classic model with x = -3 and y = 3 from tick 1, and
// KS=0 in the default model with no commands at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunawayLoad,
    ::testing::Values(
        Runaway{"classic_full_stick", {"--defaults", "--model", "classic"}, "1,-3,3,0,0,0,0,0,0\n"},
        Runaway{"no_cable_stiffness", {"--defaults", "--set", "KS=0"}, ""}),
    [](const ::testing::TestParamInfo<Runaway>& info) { return std::string(info.param.name); });

TEST(RunawayLoad, ASteadyRunHasNoWarning) {
    SimFolder folder;
    // As many ticks as the cases above, so a missing warning cannot come from a shorter run.
    const SimRun run = folder.Run({"--defaults", "--ticks", "400"});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.err, "");
}

}  // namespace
