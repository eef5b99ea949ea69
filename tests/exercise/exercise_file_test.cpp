// Exercise files: the shipped ones load, a broken one is refused in one line that says where.
#include "exercise/exercise_file.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A valid exercise; the malformed cases below each break one thing in it.
const char* const kValid = R"({
  "harbex_exercise": 1,
  "title": "T",
  "instruction": "I",
  "start": {
    "trolley_m": 40, "hoist_m": 34.5, "load_mass_kg": 40000, "cg_z_m": 0.5,
    "load_offset_y_m": 0, "skew_deg": 0,
    "controllers": { "swing": { "button": 1, "mode": 0 }, "skew": false, "sway": false }
  },
  "goal": { "kind": "stop_and_settle", "band_m": 0.05, "settle_within_s": 5 },
  "limits": { "time_s": 40, "max_swing_m": 3 }
})";

std::string Replaced(const std::string& what, const std::string& with) {
    std::string text = kValid;
    const std::size_t at = text.find(what);
    EXPECT_NE(at, std::string::npos) << what;
    return text.replace(at, what.size(), with);
}

TEST(ExerciseFile, ValidTextGivesItsValues) {
    const Exercise e = ParseExercise(kValid, "some/where/acceptance.json");
    EXPECT_EQ(e.name, "acceptance");
    EXPECT_EQ(e.start.trolley, 40.0);
    EXPECT_EQ(e.start.hoistLength, 34.5);
    EXPECT_EQ(e.start.loadMass, 40000.0);
    EXPECT_EQ(e.start.swing.button, 1);
    EXPECT_EQ(e.start.skew.button, 0);
    EXPECT_EQ(e.goal.kind, GoalKind::kStopAndSettle);
    EXPECT_EQ(e.goal.settleWithin, 5.0);
    EXPECT_FALSE(e.goal.travelSpeed);  // optional: without it any run counts as travelled
    EXPECT_EQ(ParseExercise(Replaced("\"settle_within_s\": 5",
                                     "\"settle_within_s\": 5, \"travel_speed_m_s\": 5.5"),
                            "x.json")
                  .goal.travelSpeed,
              5.5);
    EXPECT_EQ(e.limits.time, 40.0);
    EXPECT_EQ(e.scoring.perPenalty, 25.0);  // default
    EXPECT_EQ(e.level, 1);                  // default
    EXPECT_EQ(
        ParseExercise(Replaced("\"title\": \"T\",", "\"title\": \"T\", \"level\": 4,"), "x.json")
            .level,
        4);
    // The window's pace: real time unless the file says otherwise; the goal's hold; the view.
    EXPECT_FALSE(e.pace.clock);
    EXPECT_EQ(e.pace.factor, 1.0);
    EXPECT_EQ(e.goal.hold, 2.0);
    EXPECT_TRUE(e.viewpoint.empty());
    const Exercise paced = ParseExercise(
        Replaced("\"title\": \"T\",", "\"title\": \"T\", \"pace\": 0.5, \"viewpoint\": \"Side\","),
        "x.json");
    EXPECT_EQ(paced.pace.factor, 0.5);
    EXPECT_EQ(paced.viewpoint, "Side");
    EXPECT_TRUE(
        ParseExercise(Replaced("\"title\": \"T\",", "\"title\": \"T\", \"pace\": \"clock\","),
                      "x.json")
            .pace.clock);
    EXPECT_EQ(
        ParseExercise(Replaced("\"settle_within_s\": 5", "\"settle_within_s\": 5, \"hold_s\": 0"),
                      "x.json")
            .goal.hold,
        0.0);
}

struct Malformed {
    const char* what;
    std::string text;
    std::string message;  // the whole line
};

TEST(ExerciseFile, MalformedFilesAreRefusedWithFilePlaceAndProblem) {
    const std::vector<Malformed> cases = {
        {"not JSON", "{ \"title\": tru }",
         "x.json: line 1, column 15: syntax error while parsing value - invalid literal; last "
         "read: '\"title\": tru '"},
        {"broken on line 5", Replaced("\"trolley_m\": 40,", "\"trolley_m\": 40,,"),
         "x.json: line 6, column 21: syntax error while parsing object key - unexpected ','; "
         "expected string literal"},
        {"top not an object", "[1, 2]", "x.json: /: expected an object"},
        {"missing key", Replaced("\"hoist_m\": 34.5, ", ""), "x.json: /start/hoist_m: missing"},
        {"wrong type", Replaced("\"hoist_m\": 34.5", "\"hoist_m\": \"34.5\""),
         "x.json: /start/hoist_m: expected a number"},
        {"hoist below its limit", Replaced("\"hoist_m\": 34.5", "\"hoist_m\": 5"),
         "x.json: /start/hoist_m: out of range: 6 to 40"},
        {"past the end stop", Replaced("\"trolley_m\": 40", "\"trolley_m\": 63"),
         "x.json: /start/trolley_m: out of range: -62 to 62"},
        {"misspelt key", Replaced("\"skew_deg\"", "\"skew_degs\""),
         "x.json: /start/skew_deg: missing"},
        {"unknown key", Replaced("\"title\": \"T\",", "\"title\": \"T\", \"colour\": 1,"),
         "x.json: /colour: unknown key"},
        {"button 5", Replaced("\"button\": 1", "\"button\": 5"),
         "x.json: /start/controllers/swing/button: expected a whole number from 1 to 4"},
        {"controller true", Replaced("\"skew\": false", "\"skew\": true"),
         "x.json: /start/controllers/skew: expected false or an object {\"button\": 1..4, "
         "\"mode\": 0 or 1}"},
        {"unknown goal", Replaced("\"stop_and_settle\"", "\"land\""),
         "x.json: /goal/kind: expected \"stop_and_settle\" or \"reach\", not \"land\""},
        {"reach without window", Replaced("\"stop_and_settle\"", "\"reach\""),
         "x.json: /goal/trolley_m: missing"},
        {"window upside down",
         Replaced("\"settle_within_s\": 5", "\"settle_within_s\": 5, \"hoist_m\": [20, 10]"),
         "x.json: /goal/hoist_m: min is greater than max"},
        {"travel speed of 0",
         Replaced("\"settle_within_s\": 5", "\"settle_within_s\": 5, \"travel_speed_m_s\": 0"),
         "x.json: /goal/travel_speed_m_s: out of range: 0.1 to 20"},
        {"version 2", Replaced("\"harbex_exercise\": 1", "\"harbex_exercise\": 2"),
         "x.json: /harbex_exercise: format version 2 is newer than this program's 1"},
        {"no time", Replaced("\"time_s\": 40, ", ""), "x.json: /limits/time_s: missing"},
        {"level 0", Replaced("\"title\": \"T\",", "\"title\": \"T\", \"level\": 0,"),
         "x.json: /level: expected a whole number from 1 to 5"},
        {"level 6", Replaced("\"title\": \"T\",", "\"title\": \"T\", \"level\": 6,"),
         "x.json: /level: expected a whole number from 1 to 5"},
        {"pace too fast", Replaced("\"title\": \"T\",", "\"title\": \"T\", \"pace\": 6,"),
         "x.json: /pace: out of range: 0.25 to 4"},
        {"pace a word", Replaced("\"title\": \"T\",", "\"title\": \"T\", \"pace\": \"fast\","),
         "x.json: /pace: expected a number from 0.25 to 4 or \"clock\""},
        {"negative hold",
         Replaced("\"settle_within_s\": 5", "\"settle_within_s\": 5, \"hold_s\": -1"),
         "x.json: /goal/hold_s: out of range: 0 to 3600"},
        {"viewpoint a number", Replaced("\"title\": \"T\",", "\"title\": \"T\", \"viewpoint\": 2,"),
         "x.json: /viewpoint: expected a string"},
        {"level not whole", Replaced("\"title\": \"T\",", "\"title\": \"T\", \"level\": 2.5,"),
         "x.json: /level: expected a whole number from 1 to 5"},
    };
    for (const Malformed& c : cases) {
        try {
            ParseExercise(c.text, "x.json");
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const ExerciseError& error) {
            EXPECT_EQ(std::string(error.what()), c.message) << c.what;
        }
    }
}

TEST(ExerciseFile, MissingFileIsRefused) {
    EXPECT_THROW(LoadExerciseFile("/nonexistent/exercise.json"), ExerciseError);
}

TEST(ExerciseFile, EveryShippedExerciseLoads) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(HARBEX_EXERCISE_DIR)) {
        // Beside each exercise, its demonstration's recording.
        if (entry.path().extension() != ".json")
            continue;
        const Exercise e = LoadExerciseFile(entry.path().string());
        EXPECT_FALSE(e.title.empty()) << entry.path();
        EXPECT_FALSE(e.instruction.empty()) << entry.path();
        names.push_back(e.name);
    }
    std::sort(names.begin(), names.end());
    const std::vector<std::string> expected = {"hoist_while_travelling", "ship_to_truck_lane_3",
                                               "skew_correction", "stop_by_hand",
                                               "stop_with_swing_control"};
    EXPECT_EQ(names, expected);
}

}  // namespace
