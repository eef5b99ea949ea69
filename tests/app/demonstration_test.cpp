// Every shipped exercise comes with a demonstration: a commands file beside it whose stick values
// are the keyboard's notches only, and which harbex-sim scores as passed on the default model.
// An idle run fails every exercise with its reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

// Whether a field is one of the nine notch values k/4, k = -4..4, written as a plain number.
bool IsNotch(const std::string& field) {
    char* end = nullptr;
    const double v = std::strtod(field.c_str(), &end);
    if (field.empty() || *end != '\0')
        return false;
    for (int k = -4; k <= 4; ++k) {
        if (v == k / 4.0)
            return true;
    }
    return false;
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

TEST(Demonstration, EveryShippedExercisePassesWithNotchValuesOnly) {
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
        for (std::size_t i = 1; i < lines.size(); ++i) {
            const std::vector<std::string> fields = Split(lines[i]);
            ASSERT_EQ(fields.size(), 9u) << "line " << i + 1;
            EXPECT_TRUE(IsNotch(fields[1]) && IsNotch(fields[2]))
                << "line " << i + 1 << ": " << lines[i];
        }
        const nlohmann::json score = Score(name, commands);
        ASSERT_TRUE(score.is_object());
        EXPECT_EQ(score["model"], "stable");
        EXPECT_EQ(score["passed"], true) << score.dump(2);
        EXPECT_GT(score["points"].get<double>(), 50.0);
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
