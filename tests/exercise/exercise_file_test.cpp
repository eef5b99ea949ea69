// Exercise files: the shipped ones load, a broken one is refused in one line that says where.
#include "exercise/exercise_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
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

// Swaps the first occurrence of `what` in kValid and leaves the rest alone, so the caller's text
// must be long enough to hit the intended place. EXPECT_NE does not stop the test: when `what` is
// absent, the message naming it is recorded first, and then replace() at npos throws
// std::out_of_range, which fails the test. A case can therefore not run on an unchanged text after
// kValid has been edited.
std::string Replaced(const std::string& what, const std::string& with) {
    std::string text = kValid;
    const std::size_t at = text.find(what);
    EXPECT_NE(at, std::string::npos) << what;
    return text.replace(at, what.size(), with);
}

TEST(ExerciseFile, ValidTextGivesItsValues) {
    const Exercise e = ParseExercise(kValid, "some/where/acceptance.json");
    // The name comes from the path given with the text, without folder and extension; nothing is
    // read from that path here.
    EXPECT_EQ(e.name, "acceptance");
    EXPECT_EQ(e.start.trolley, 40.0);
    EXPECT_EQ(e.start.hoistLength, 34.5);
    EXPECT_EQ(e.start.loadMass, 40000.0);
    EXPECT_EQ(e.start.swing.button, 1);
    // A controller given as `false` in the file comes out as button 0, while a chosen one has a
    // button from 1 to 4.
    EXPECT_EQ(e.start.skew.button, 0);
    EXPECT_EQ(e.goal.kind, GoalKind::kStopAndSettle);
    EXPECT_EQ(e.goal.settleWithin, 5.0);
    EXPECT_FALSE(e.goal.travelSpeed);  // optional: without it any run counts as travelled
    // Optional keys are tested by putting them behind a key that is already in kValid, so the text
    // stays valid JSON and the other values stay as they were.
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
    // Without a "pace" key the factor is 1 and the clock flag is off. A number sets the factor,
    // the word "clock" sets the flag; both forms are tried below.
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
    // 0 is a valid hold and must not be mistaken for an absent key, which would give the default
    // of 2.
    EXPECT_EQ(
        ParseExercise(Replaced("\"settle_within_s\": 5", "\"settle_within_s\": 5, \"hold_s\": 0"),
                      "x.json")
            .goal.hold,
        0.0);
}

// One refused text: `what` labels the case in a failure's output, and `message` is compared as a
// whole, from the file name to the last character.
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
    // Failures in this loop are recorded without leaving it, so one run shows all cases whose
    // message has changed. An exception of another type than ExerciseError is not caught here and
    // ends the test.
    for (const Malformed& c : cases) {
        try {
            ParseExercise(c.text, "x.json");
            // Reached only when no exception was thrown; without this line an accepted text would
            // pass unnoticed.
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const ExerciseError& error) {
            EXPECT_EQ(std::string(error.what()), c.message) << c.what;
        }
    }
}

// What the JSON reader itself fails on (syntax, numbers beyond a double, bytes after the value,
// nesting, size) is the same one line as the format's own errors, never the reader's exception.
TEST(ExerciseFile, WhatTheJsonReaderRefusesIsOneLineWithThePlace) {
    // Used both as a key and as a value, to show that either is cut to its first 60 bytes, with
    // the full length in brackets, before it gets into the message.
    const std::string longKey(100000, 'k');
    // Some numbers behind the cases: 18446744073709551617 is 2^64 + 1 and would wrap to 1, the
    // valid version, so it must be refused and not wrapped. In the deep nesting the object is
    // level 1 and the first bracket, at column 11, level 2; level 65 is thus at column 74. An
    // excerpt counts its opening quote, so 5000 letters give 5001 bytes, shown as the quote and 59
    // letters. Texts with a NUL pass their length to std::string, which would otherwise stop at
    // the NUL.
    const std::vector<Malformed> cases = {
        {"a number beyond a double", Replaced("\"hoist_m\": 34.5", "\"hoist_m\": 1e400"),
         "x.json: line 6, column 33: the number 1e400 is beyond the range of numbers (about "
         "1.8e308)"},
        {"beyond a double, negative", Replaced("\"cg_z_m\": 0.5", "\"cg_z_m\": -2e308"),
         "x.json: line 6, column 72: the number -2e308 is beyond the range of numbers (about "
         "1.8e308)"},
        {"a whole number of 400 digits", "{\"level\": 1" + std::string(400, '0') + "}",
         "x.json: line 1, column 11: the number 1" + std::string(59, '0') +
             "... (401 bytes) is beyond the range of numbers (about 1.8e308)"},
        {"a whole number past 64 bits",
         Replaced("\"harbex_exercise\": 1", "\"harbex_exercise\": 18446744073709551617"),
         "x.json: /harbex_exercise: expected a whole number from 1 to 1000000"},
        {"past the signed 64 bits",
         Replaced("\"harbex_exercise\": 1", "\"harbex_exercise\": 18446744073709551615"),
         "x.json: /harbex_exercise: expected a whole number from 1 to 1000000"},
        {"a NUL after the JSON", std::string(kValid) + std::string("\0{}", 3),
         "x.json: line 12, column 2: a NUL byte; an exercise file is text"},
        {"a NUL in a string", Replaced("\"T\"", std::string("\"T\0\"", 4)),
         "x.json: line 3, column 14: a NUL byte; an exercise file is text"},
        {"text after the JSON", std::string(kValid) + " {}",
         "x.json: line 12, column 3: syntax error while parsing value - unexpected '{'; expected "
         "end of input"},
        {"nested far too deep",
         "{\"title\": " + std::string(10000, '[') + std::string(10000, ']') + "}",
         "x.json: line 1, column 74: nested deeper than 64 arrays and objects"},
        {"brackets in strings do not nest", "{\"title\": \"" + std::string(100, '[') + "\", 1}",
         "x.json: line 1, column 115: syntax error while parsing object key - unexpected number "
         "literal; expected string literal"},
        {"more than 1 MB", "{\"title\": \"" + std::string(kLargestExerciseFile, 't') + "\"}",
         "x.json: more than 1 MB; that is no exercise file"},
        {"a long unknown key",
         Replaced("\"title\": \"T\",", "\"" + longKey + "\": 1, \"title\": \"T\","),
         "x.json: /" + std::string(60, 'k') + "... (100000 bytes): unknown key"},
        {"a key with a terminal escape",
         Replaced("\"title\": \"T\",", "\"title\": \"T\", \"\\u001b[2J\": 1,"),
         "x.json: /\\x1b[2J: unknown key"},
        {"an unterminated long string", "{\"title\": \"" + std::string(5000, 'a'),
         "x.json: line 1, column 5012: syntax error while parsing value - invalid string: missing "
         "closing quote; last read: '\"" +
             std::string(59, 'a') + "... (5001 bytes)'"},
        {"a long token before what was expected", "{\"" + std::string(100, 'k') + "\"x: 1}",
         "x.json: line 1, column 104: syntax error while parsing object separator - invalid "
         "literal; last read: '\"" +
             std::string(59, 'k') + "... (103 bytes)'; expected ':'"},
        {"a long goal kind", Replaced("\"stop_and_settle\"", "\"" + longKey + "\""),
         "x.json: /goal/kind: expected \"stop_and_settle\" or \"reach\", not \"" +
             std::string(60, 'k') + "... (100000 bytes)\""},
        {"invalid UTF-8", Replaced("\"T\"", "\"\xff\""),
         "x.json: line 3, column 13: syntax error while parsing value - invalid string: ill-formed "
         "UTF-8 byte; last read: '\"\xff'"},
    };
    for (const Malformed& c : cases) {
        try {
            ParseExercise(c.text, "x.json");
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const ExerciseError& error) {
            // Compares the whole line, so an excerpt that is no longer cut, or an escape byte
            // passed through raw, fails here too.
            EXPECT_EQ(std::string(error.what()), c.message) << c.what;
            // Reason() is the same line without the file name and the colon after it, for callers
            // that show the name elsewhere.
            EXPECT_EQ("x.json: " + error.Reason(), c.message) << c.what;
        } catch (const std::exception& error) {
            // Anything else that gets out, such as an exception of the JSON reader itself, is
            // recorded under the case's label, and the loop goes on to the next case.
            ADD_FAILURE() << c.what << ": " << error.what();
        }
    }
}

// A list of exercises names a file that is JSON but no exercise by its title, where it has one.
TEST(ExerciseFile, ARefusedFileKeepsItsTitle) {
    // The title survives an error found after the JSON was read, such as a hoist out of range. It
    // is empty when the title is not a string, when the reading itself fails (1e400, although the
    // title stands before it), and when the top is an array and so has no members.
    const struct {
        std::string text;
        std::string title;
    } cases[] = {
        {Replaced("\"hoist_m\": 34.5", "\"hoist_m\": 5"), "T"},
        {Replaced("\"title\": \"T\"", "\"title\": 7"), ""},
        {Replaced("\"hoist_m\": 34.5", "\"hoist_m\": 1e400"), ""},
        {"[\"title\"]", ""},
    };
    for (const auto& c : cases) {
        try {
            ParseExercise(c.text, "x.json");
            ADD_FAILURE() << c.text << ": accepted";
        } catch (const ExerciseError& error) {
            // The full text is the label here, as these cases have no name of their own.
            EXPECT_EQ(error.Title(), c.title) << c.text;
        }
    }
}

// Only a regular file is read, and only so far: a FIFO is not waited for, a device not read to
// its end. The line names the file and what it is.
TEST(ExerciseFile, OnlyARegularFileOfAtMostAMegabyteIsRead) {
    // The process id in the name keeps test processes running at the same time on one machine out
    // of each other's folder.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("exercise-file-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string fifo = (folder / "fifo.json").string();
    // ASSERT rather than EXPECT: without the FIFO its case below would meet a missing file and
    // report the wrong thing. Nobody opens the FIFO for writing, so a plain blocking open for
    // reading would wait forever and hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string large = (folder / "large.json").string();
    // One byte over the limit. The stream is a temporary, destroyed at the end of the statement,
    // so the file is flushed and closed before it is read below.
    std::ofstream(large, std::ios::binary) << std::string(kLargestExerciseFile + 1, ' ');
    const std::string atTheLimit = (folder / "limit.json").string();
    // Valid JSON padded with spaces to exactly kLargestExerciseFile bytes. Together with the file
    // above it pins the limit as inclusive: this size is read, one byte more is not. The spaces
    // are harmless, as JSON allows white space after the value.
    std::ofstream(atTheLimit, std::ios::binary)
        << std::string(kValid) << std::string(kLargestExerciseFile - std::strlen(kValid), ' ');
    const std::string folderName = folder.string();
    // Paths are compared in full, as the message begins with the path just as it was given. The
    // two devices differ in what reading them would do: /dev/zero never ends, /dev/null ends at
    // once, and both are refused for what they are.
    const struct {
        std::string path;
        std::string message;  // empty: it is read
    } cases[] = {
        {"/nonexistent/exercise.json", "/nonexistent/exercise.json: no such file"},
        {folderName, folderName + ": a folder, not a file"},
        {fifo, fifo + ": a FIFO, not a file"},
        {"/dev/zero", "/dev/zero: a device, not a file"},
        {"/dev/null", "/dev/null: a device, not a file"},
        {large, large + ": more than 1 MB; that is no exercise file"},
        {atTheLimit, ""},
    };
    for (const auto& c : cases) {
        try {
            LoadExerciseFile(c.path);
            // Passes only for a case with an empty message. If such a case is refused instead, the
            // comparison in the handler fails, as no real message is empty.
            EXPECT_TRUE(c.message.empty()) << c.path << ": accepted";
        } catch (const ExerciseError& error) {
            EXPECT_EQ(std::string(error.what()), c.message) << c.path;
        }
    }
    std::filesystem::remove_all(folder);
}

// Loads what lies in the exercise folder, whose path the build passes in as HARBEX_EXERCISE_DIR. A
// file that is refused throws out of the loop and fails the test.
TEST(ExerciseFile, EveryShippedExerciseLoads) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(HARBEX_EXERCISE_DIR)) {
        // Beside each exercise, its demonstration's recording.
        if (entry.path().extension() != ".json")
            continue;
        const Exercise e = LoadExerciseFile(entry.path().string());
        EXPECT_FALSE(e.title.empty()) << entry.path();
        EXPECT_FALSE(e.instruction.empty()) << entry.path();
        // The name is the file name without .json, so renaming a file changes the list compared
        // below.
        names.push_back(e.name);
    }
    // A directory iterator gives its entries in no specified order; sorting makes the comparison
    // the same on each machine.
    std::sort(names.begin(), names.end());
    // Must be kept in alphabetical order, and an exercise added to or taken out of the folder has
    // to be changed here as well. The comparison also catches an empty or wrong folder, for which
    // the loop above would check nothing.
    const std::vector<std::string> expected = {"hoist_while_travelling", "ship_to_truck_lane_3",
                                               "skew_correction", "stop_by_hand",
                                               "stop_with_swing_control"};
    EXPECT_EQ(names, expected);
}

}  // namespace
