// Every shipped exercise comes with a demonstration: a commands file beside it that an operator
// could press with the keyboard's notches (each row one notch step per drive, or both to rest with
// the 0 key, a quarter second after the row before), and which harbex-sim scores as passed on the
// default model. An idle run fails every exercise with its reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "run_sim.h"

namespace {

const char* const kHeader = "tick,x,y,slider,b1,b2,b3,b4,reset";

// The names of the shipped exercises, sorted.
std::vector<std::string> ShippedExercises() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(HARBEX_EXERCISE_DIR)) {
        if (entry.path().extension() == ".json")
            names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The notch of a stick field, k for the value k/4 (k = -4..4) written as a plain number; none for
// any other field.
std::optional<int> NotchOf(const std::string& field) {
    char* end = nullptr;
    const double v = std::strtod(field.c_str(), &end);
    if (field.empty() || *end != '\0')
        return std::nullopt;
    for (int k = -4; k <= 4; ++k) {
        if (v == k / 4.0)
            return k;
    }
    return std::nullopt;
}

// The keyboard's notch keys step a drive one notch a press, and the 0 key puts both drives to
// rest at once; a person presses at most about four times a second (a tick is 0.06 s).
constexpr int kTicksBetweenPresses = 4;

// Why the rows of a commands text (its lines, the header first) could not be pressed with the notch
// keys, a sentence each; empty when they could. The first row steps from rest.
std::vector<std::string> PressProblems(const std::vector<std::string>& lines) {
    std::vector<std::string> problems;
    int hoist = 0;
    int trolley = 0;
    std::optional<long> lastTick;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> fields = Split(lines[i]);
        const std::string where = "line " + std::to_string(i + 1) + ": ";
        if (fields.size() != 9u) {
            problems.push_back(where + "not nine fields");
            continue;
        }
        const std::optional<int> x = NotchOf(fields[1]);
        const std::optional<int> y = NotchOf(fields[2]);
        if (!x || !y) {
            problems.push_back(where + "a stick value that is no notch");
            continue;
        }
        const long tick = std::stol(fields[0]);
        if (lastTick && tick - *lastTick < kTicksBetweenPresses)
            problems.push_back(where + std::to_string(tick - *lastTick) +
                               " ticks after the row before");
        const bool bothToRest = *x == 0 && *y == 0;
        if (!bothToRest && (std::abs(*x - hoist) > 1 || std::abs(*y - trolley) > 1))
            problems.push_back(where + "more than one notch from the row before");
        hoist = *x;
        trolley = *y;
        lastTick = tick;
    }
    return problems;
}

// Scores a commands text on the exercise with harbex-sim's defaults and the default model.
nlohmann::json Score(const std::string& exercise, const std::string& commands) {
    SimFolder folder;
    folder.Write("run.csv", commands);
    const SimRun run = folder.Run({"--defaults", "--exercise",
                                   std::string(HARBEX_EXERCISE_DIR) + "/" + exercise + ".json",
                                   "--commands", "run.csv", "--score", "score.json"});
    EXPECT_EQ(run.exitStatus, 0) << exercise << ": " << run.err;
    return nlohmann::json::parse(folder.Read("score.json"), nullptr, false);
}

TEST(Demonstration, EveryShippedExercisePassesWithPressesAnOperatorCouldMake) {
    const std::vector<std::string> names = ShippedExercises();
    ASSERT_EQ(names.size(), 5u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string path = std::string(HARBEX_EXERCISE_DIR) + "/" + name + ".demo.csv";
        ASSERT_TRUE(std::filesystem::is_regular_file(path)) << path;
        const std::string commands = ReadText(path);
        const std::vector<std::string> lines = Lines(commands);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[0], kHeader);
        const std::vector<std::string> problems = PressProblems(lines);
        EXPECT_TRUE(problems.empty()) << problems.size() << " rows no one could press, the first: "
                                      << (problems.empty() ? std::string() : problems.front());
        const nlohmann::json score = Score(name, commands);
        ASSERT_TRUE(score.is_object());
        EXPECT_EQ(score["model"], "stable");
        EXPECT_EQ(score["passed"], true) << score.dump(2);
        EXPECT_GT(score["points"].get<double>(), 50.0);
    }
}

// The press rules on small commands texts: what an operator could not press is found.
TEST(Demonstration, RowsNoOneCouldPressAreFound) {
    struct Case {
        const char* what;
        const char* rows;
        bool pressable;
    };
    const Case cases[] = {
        {"a notch at a time, a press each quarter second",
         "1,0,0.25,0,0,0,0,0,0\n"
         "5,0,0.5,0,0,0,0,0,0\n"
         "9,-0.25,0.5,0,0,1,0,0,0\n"
         "13,-0.25,0.25,0,0,0,0,0,0\n",
         true},
        {"the 0 key from any notches",
         "1,0,0.25,0,0,0,0,0,0\n"
         "5,0,0.5,0,0,0,0,0,0\n"
         "9,-0.25,0.5,0,0,0,0,0,0\n"
         "13,0,0,0,0,0,0,0,0\n",
         true},
        {"two notches from rest on the first row", "1,0,0.5,0,0,0,0,0,0\n", false},
        {"two notches in one row",
         "1,0,0.25,0,0,0,0,0,0\n"
         "9,0,0.75,0,0,0,0,0,0\n",
         false},
        {"one drive to rest from two notches",
         "1,0,0.25,0,0,0,0,0,0\n"
         "5,0,0.5,0,0,0,0,0,0\n"
         "9,0.25,0.5,0,0,0,0,0,0\n"
         "13,0.25,0,0,0,0,0,0,0\n",
         false},
        {"presses three ticks apart",
         "1,0,0.25,0,0,0,0,0,0\n"
         "4,0,0.5,0,0,0,0,0,0\n",
         false},
        {"a value between notches", "1,0,0.3,0,0,0,0,0,0\n", false},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> problems =
            PressProblems(Lines(std::string(kHeader) + "\n" + c.rows));
        EXPECT_EQ(problems.empty(), c.pressable)
            << c.what << (problems.empty() ? "" : ": " + problems.front());
    }
}

TEST(Demonstration, AnIdleRunFailsEveryShippedExerciseWithAReason) {
    for (const std::string& name : ShippedExercises()) {
        SCOPED_TRACE(name);
        const nlohmann::json score = Score(name, std::string(kHeader) + "\n1,0,0,0,0,0,0,0,0\n");
        ASSERT_TRUE(score.is_object());
        EXPECT_EQ(score["passed"], false);
        EXPECT_FALSE(score["reasons"].empty());
        EXPECT_EQ(score["points"], 0);
    }
}

}  // namespace
