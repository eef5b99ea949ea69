// The programs given an exercise file that is not one: status 2 and one short line naming the
// file, at once and within a bounded memory, whatever the file is (a number beyond a double, a
// NUL, a device, a FIFO, a folder, a huge key).
#include <sys/stat.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run_sim.h"
#include "valid_exercise.h"

namespace {

// The valid exercise with one thing replaced.
std::string ValidWith(const std::string& what, const std::string& with) {
    std::string text = kValidExercise;
    const std::size_t at = text.find(what);
    EXPECT_NE(at, std::string::npos) << what;
    return at == std::string::npos ? text : text.replace(at, what.size(), with);
}

struct Refusal {
    const char* what;
    std::string file;     // the --exercise argument
    std::string text;     // written to it when not empty
    std::string problem;  // in the line after the file's name
};

void ExpectOneLine(const SimRun& run, const std::string& program, const Refusal& c) {
    EXPECT_EQ(run.signal, 0) << c.what;
    EXPECT_EQ(run.exitStatus, 2) << c.what << ": " << run.err;
    EXPECT_TRUE(run.out.empty()) << c.what;
    const std::string start = program + ": --exercise: " + c.file + ": ";
    EXPECT_EQ(run.err.rfind(start, 0), 0u) << c.what << ": " << run.err;
    EXPECT_NE(run.err.find(c.problem), std::string::npos) << c.what << ": " << run.err;
    ASSERT_FALSE(run.err.empty()) << c.what;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << c.what << ": " << run.err;
    EXPECT_LT(run.err.size(), 500u) << c.what;
    for (const char ch : run.err.substr(0, run.err.size() - 1))
        EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20) << c.what << ": " << run.err;
}

std::vector<Refusal> Refusals() {
    return {
        {"a number beyond a double", "big.json",
         ValidWith("\"hoist_m\": 34.5", "\"hoist_m\": 1e400"),
         "the number 1e400 is beyond the range of numbers"},
        {"a NUL after the JSON", "nul.json",
         std::string(kValidExercise) + std::string("\0 and the rest", 14), "a NUL byte"},
        {"bytes after the JSON", "after.json", std::string(kValidExercise) + "}",
         "expected end of input"},
        {"a key of 20 MB", "key.json", "{\"" + std::string(20u << 20, 'k') + "\": 1}",
         "more than 1 MB; that is no exercise file"},
        {"a key with a terminal escape", "escape.json",
         ValidWith("\"level\"", "\"\\u001b]0;x\\u0007\": 0, \"level\""),
         "/\\x1b]0;x\\x07: unknown key"},
        {"a folder", "folder", "", "a folder, not a file"},
        {"a FIFO", "fifo.json", "", "a FIFO, not a file"},
        {"a device", "/dev/zero", "", "a device, not a file"},
    };
}

SimRun RunOn(const SimFolder& folder, const std::string& program, const Refusal& c) {
    if (!c.text.empty())
        folder.Write(c.file, c.text);
    // A program that waits for the FIFO's writer is killed after 10 s and fails the test.
    return folder.RunProgram(program, {"--exercise", c.file}, 10);
}

TEST(ExerciseRefusal, HarbexSimRefusesWithOneLine) {
    for (const Refusal& c : Refusals()) {
        SimFolder folder;
        ::mkdir(folder.Path("folder").c_str(), 0700);
        ::mkfifo(folder.Path("fifo.json").c_str(), 0600);
        ExpectOneLine(RunOn(folder, HARBEX_SIM_PATH, c), "harbex-sim", c);
    }
}

#ifdef HARBEX_WINDOW_PATH
TEST(ExerciseRefusal, TheWindowRefusesWithOneLine) {
    for (const Refusal& c : Refusals()) {
        SimFolder folder;
        ::mkdir(folder.Path("folder").c_str(), 0700);
        ::mkfifo(folder.Path("fifo.json").c_str(), 0600);
        ExpectOneLine(RunOn(folder, HARBEX_WINDOW_PATH, c), "harbex", c);
    }
}
#endif

// A device read without a bound takes all memory: under a 1 GB address space the run still ends
// with its one line (with a sanitizer's shadow memory a 1 GB space is too small to start in).
TEST(ExerciseRefusal, ADeviceIsRefusedWithinAGigabyte) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer needs more address space than the limit";
#else
    SimFolder folder;
    const SimRun run = folder.RunProgram(
        "/usr/bin/prlimit", {"--as=1073741824", HARBEX_SIM_PATH, "--exercise", "/dev/zero"}, 10);
    ExpectOneLine(run, "harbex-sim", {"/dev/zero", "/dev/zero", "", "a device, not a file"});
#endif
}

}  // namespace
