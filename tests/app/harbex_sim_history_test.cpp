// harbex-sim --history: each scored run adds one attempt to the SQLite database, read here with
// the sqlite3 program as an instructor would; a database it cannot take the attempt into fails
// the run with one line after the score file is written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "run_sim.h"

namespace {

std::string Exercise(const std::string& name) {
    return std::string(HARBEX_EXERCISE_DIR) + "/" + name + ".json";
}

std::string Demonstration(const std::string& name) {
    return std::string(HARBEX_EXERCISE_DIR) + "/" + name + ".demo.csv";
}

// What sqlite3 prints for the query on the database in the folder.
std::string Query(const SimFolder& folder, const std::string& database, const std::string& sql) {
    // sqlite3 makes the database if it is not there, which the test with the newer database uses.
    // Rows come back with | between the columns and a line break after each.
    const SimRun run = folder.RunProgram(SQLITE3_PATH, {database, sql}, 60);
    // EXPECT and not ASSERT, which cannot be used in a function that returns a value.
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    return run.out;
}

// The USER variable for the runs of one test, as it was afterwards.
class UserVariable {
public:
    // A null value unsets USER, which is not the same as setting it to "". The old value is copied
    // into a string, since the text getenv points to may not survive setenv.
    explicit UserVariable(const char* value) {
        if (const char* old = std::getenv("USER"))
            old_ = old;
        if (value)
            ::setenv("USER", value, 1);
        else
            ::unsetenv("USER");
    }
    ~UserVariable() {
        if (old_)
            ::setenv("USER", old_->c_str(), 1);
        else
            ::unsetenv("USER");
    }

private:
    // Holds no value when USER was not set, so the destructor can tell that from an empty one and
    // unset it again.
    std::optional<std::string> old_;
};

TEST(HarbexSimHistory, EachRunAddsOneAttempt) {
    // The second run gives no --trainee and takes its name from here. The variable has to be set
    // before the runs, which get their environment from the test.
    const UserVariable user("dockhand");
    SimFolder folder;
    // The comma and the quotes in the name have to reach the database unchanged. The test does not
    // make the records folder, so the run has to.
    const SimRun first =
        folder.Run({"--defaults", "--exercise", Exercise("stop_by_hand"), "--commands",
                    Demonstration("stop_by_hand"), "--score", "first.json", "--history",
                    "records/history.sqlite", "--trainee", "Ada, \"night\" shift"});
    ASSERT_EQ(first.exitStatus, 0) << first.err;
    EXPECT_EQ(first.err, "");
    // The six final fields and nothing else: the score and the history add no line to standard
    // output.
    EXPECT_EQ(Lines(first.out).size(), 6u) << first.out;
    folder.Write("idle.csv", "tick,x,y,slider,b1,b2,b3,b4,reset\n1,0,0,0,0,0,0,0,0\n");
    const SimRun second =
        folder.Run({"--defaults", "--exercise", Exercise("skew_correction"), "--commands",
                    "./idle.csv", "--history", "records/history.sqlite"});
    ASSERT_EQ(second.exitStatus, 0) << second.err;
    EXPECT_EQ(second.err, "");

    // "./idle.csv" has to come back as a full path. The second attempt did not pass its exercise,
    // 0 after 2000 ticks, yet its run ended with status 0 and was stored. The start time changes
    // from run to run, so its length alone is compared.
    EXPECT_EQ(Query(folder, "records/history.sqlite",
                    "SELECT id, trainee, exercise, model, passed, ticks, recording,"
                    " length(started_at) FROM attempts ORDER BY id"),
              "1|Ada, \"night\" shift|stop_by_hand|stable|1|387|" + Demonstration("stop_by_hand") +
                  "|20\n" + "2|dockhand|skew_correction|stable|0|2000|" + folder.Path("idle.csv") +
                  "|20\n");
    // The whole score is kept as the score file has it.
    EXPECT_EQ(
        Query(folder, "records/history.sqlite", "SELECT score_json FROM attempts WHERE id = 1"),
        folder.Read("first.json") + "\n");
    EXPECT_EQ(Query(folder, "records/history.sqlite", "PRAGMA user_version"), "1\n");
}

TEST(HarbexSimHistory, TraineeIsTheUserElseTrainee) {
    const std::pair<const char*, const char*> cases[] = {
        {"dockhand", "dockhand"}, {"", "trainee"}, {nullptr, "trainee"}};
    for (const auto& [variable, trainee] : cases) {
        const UserVariable user(variable);
        // A new folder, and so a new database, for each case: the query has no WHERE and has to
        // find a single row.
        SimFolder folder;
        const SimRun run = folder.Run(
            {"--defaults", "--exercise", Exercise("stop_by_hand"), "--history", "h.sqlite"});
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        // Without --commands the attempt has no recording.
        EXPECT_EQ(Query(folder, "h.sqlite", "SELECT trainee, recording FROM attempts"),
                  std::string(trainee) + "|\n");
    }
}

TEST(HarbexSimHistory, NewerDatabaseFailsTheRunButTheScoreIsWritten) {
    SimFolder folder;
    // Makes a database that holds a version number and no table. What the query prints is not
    // needed.
    Query(folder, "h.sqlite", "PRAGMA user_version = 2");
    const std::vector<std::string> args = {"--defaults", "--exercise", Exercise("stop_by_hand"),
                                           "--commands", Demonstration("stop_by_hand")};
    std::vector<std::string> withHistory = args;
    for (const char* arg : {"--score", "kept.json", "--history", "h.sqlite"})
        withHistory.push_back(arg);
    const SimRun run = folder.Run(withHistory);
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.err,
              "harbex-sim: --history: 'h.sqlite' was written by a newer HARBEX (history version 2, "
              "this one reads up to 1)\n");
    std::vector<std::string> scoreOnly = args;
    for (const char* arg : {"--score", "plain.json"})
        scoreOnly.push_back(arg);
    ASSERT_EQ(folder.Run(scoreOnly).exitStatus, 0);
    EXPECT_EQ(folder.Read("kept.json"), folder.Read("plain.json"));
    // Read gives "" for a file that was not made, so two missing scores would compare as equal;
    // this rules that out.
    EXPECT_NE(folder.Read("kept.json"), "");
    // The database is left as it was.
    EXPECT_EQ(Query(folder, "h.sqlite", "PRAGMA user_version"), "2\n");
    // A table made before the version was looked at would show here.
    EXPECT_EQ(Query(folder, "h.sqlite", "SELECT count(*) FROM sqlite_master"), "0\n");
}

struct BadHistory {
    const char* name;
    std::vector<std::string> args;
    std::string message;  // the whole line on standard error
};

void PrintTo(const BadHistory& c, std::ostream* os) { *os << c.name; }

class HarbexSimBadHistory : public ::testing::TestWithParam<BadHistory> {};

TEST_P(HarbexSimBadHistory, StopsBeforeTheRunWithOneLine) {
    const BadHistory& c = GetParam();
    SimFolder folder;
    const SimRun run = folder.Run(c.args);
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.out, "");
    // The whole line is compared, so a change of wording in the program needs the same change in
    // the cases below.
    EXPECT_EQ(run.err, c.message);
    EXPECT_EQ(folder.Read("h.sqlite"), "");  // nothing made
}

// HARBEX_EXERCISE_DIR has to be a string literal, since it is joined to the literal after it when
// compiled. In the last case the test makes no h.sqlite, so the clash has to be found before
// either file exists.
INSTANTIATE_TEST_SUITE_P(
    Cases, HarbexSimBadHistory,
    ::testing::Values(
        BadHistory{"history_without_exercise",
                   {"--history", "h.sqlite"},
                   "harbex-sim: --history: needs --exercise\n"},
        BadHistory{"trainee_without_history",
                   {"--exercise", HARBEX_EXERCISE_DIR "/stop_by_hand.json", "--trainee", "ada"},
                   "harbex-sim: --trainee: needs --history\n"},
        BadHistory{"empty_trainee",
                   {"--exercise", HARBEX_EXERCISE_DIR "/stop_by_hand.json", "--history", "h.sqlite",
                    "--trainee", ""},
                   "harbex-sim: --trainee: empty name\n"},
        BadHistory{"history_on_standard_output",
                   {"--exercise", HARBEX_EXERCISE_DIR "/stop_by_hand.json", "--history", "-"},
                   "harbex-sim: --history: standard output holds the final fields; give a file\n"},
        BadHistory{"history_over_the_score",
                   {"--exercise", HARBEX_EXERCISE_DIR "/stop_by_hand.json", "--score", "h.sqlite",
                    "--history", "h.sqlite"},
                   "harbex-sim: --history: 'h.sqlite' is the same file as --score 'h.sqlite'; "
                   "give each its own file\n"}),
    [](const ::testing::TestParamInfo<BadHistory>& info) { return std::string(info.param.name); });

}  // namespace
