// The history of attempts: what goes into the database comes out the same, filtered and in order;
// a database this program must not touch is refused with one line; a locked, read-only or full
// one fails the append without a half-written row.
#include "exercise/attempt_history.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/troubled_folder.h"

namespace {

// A record of every field, for a test to change what it is about.
AttemptRecord Attempt(const std::string& trainee, const std::string& exercise,
                      const std::string& startedAt) {
    // Both optionals are filled in, so a test about missing figures has to reset them. The id is
    // left alone: it comes from the history, or from a test that needs a fixed one.
    AttemptRecord r;
    r.trainee = trainee;
    r.exercise = exercise;
    r.startedAt = startedAt;
    r.model = "stable";
    r.passed = true;
    r.points = 77.4;
    r.timeS = 12.3;
    r.maxSwingM = 0.25;
    r.settleS = 3.72;
    r.finalPositionErrorM = 0.01;
    r.stopS = 8.58;
    r.ticks = 667;
    r.penalties = "";
    r.reasons = "";
    r.recording = "/home/ada/runs/stop.csv";
    r.scoreJson = "{\n  \"exercise\": \"" + exercise + "\"\n}\n";
    return r;
}

// The same number; a NaN reads back as a NaN. SQLite writes a REAL without a fraction as an
// integer, so -0.0 reads back as 0.0, the same value.
bool SameNumber(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// Compares everything but the id, which the callers check themselves. Numbers go through
// SameNumber because EXPECT_EQ would fail on two NaNs. Each optional is compared for presence
// first and for its value only when both have one, so a lost value is reported rather than
// dereferenced.
void ExpectSame(const AttemptRecord& got, const AttemptRecord& want) {
    EXPECT_EQ(got.trainee, want.trainee);
    EXPECT_EQ(got.exercise, want.exercise);
    EXPECT_EQ(got.startedAt, want.startedAt);
    EXPECT_EQ(got.model, want.model);
    EXPECT_EQ(got.passed, want.passed);
    EXPECT_PRED2(SameNumber, got.points, want.points);
    EXPECT_PRED2(SameNumber, got.timeS, want.timeS);
    EXPECT_PRED2(SameNumber, got.maxSwingM, want.maxSwingM);
    EXPECT_EQ(got.settleS.has_value(), want.settleS.has_value());
    if (got.settleS && want.settleS) {
        EXPECT_PRED2(SameNumber, *got.settleS, *want.settleS);
    }
    EXPECT_PRED2(SameNumber, got.finalPositionErrorM, want.finalPositionErrorM);
    EXPECT_EQ(got.stopS.has_value(), want.stopS.has_value());
    if (got.stopS && want.stopS) {
        EXPECT_PRED2(SameNumber, *got.stopS, *want.stopS);
    }
    EXPECT_EQ(got.ticks, want.ticks);
    EXPECT_EQ(got.penalties, want.penalties);
    EXPECT_EQ(got.reasons, want.reasons);
    EXPECT_EQ(got.recording, want.recording);
    EXPECT_EQ(got.scoreJson, want.scoreJson);
}

// Reads in binary so that comparisons are byte for byte. A path that cannot be read gives an empty
// string, not an error.
std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// A connection of its own to a database, as another program would hold it.
class OtherConnection {
public:
    // The connection is registered under one fixed name, so only one object of this class may live
    // at a time; a second would replace the first one's connection in Qt. The tests therefore
    // close each one in a block before they make the next.
    explicit OtherConnection(const std::string& path) {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", kName);
        db.setDatabaseName(QString::fromStdString(path));
        ok_ = db.open();
    }
    ~OtherConnection() {
        // The handle is a temporary that is gone at the end of this statement. Qt wants no handle
        // left when removeDatabase runs, which is also why the class stores no QSqlDatabase member
        // and looks it up by name each time.
        QSqlDatabase::database(kName, false).close();
        QSqlDatabase::removeDatabase(kName);
    }
    bool Ok() const { return ok_; }
    bool Exec(const char* sql) const {
        // The false keeps Qt from opening the connection again on lookup, so a failed open stays
        // visible as a failed query.
        QSqlQuery query(QSqlDatabase::database(kName, false));
        return query.exec(sql);
    }
    QVariant Value(const char* sql) const {
        QSqlQuery query(QSqlDatabase::database(kName, false));
        // Gives the first column of the first row, or an invalid QVariant when the query fails or
        // finds nothing. That converts to 0 or an empty string, so it cannot pass for the non-zero
        // values the tests expect. The query ends with the call and leaves no read open on the
        // database.
        if (!query.exec(sql) || !query.next())
            return {};
        return query.value(0);
    }

private:
    static inline const QString kName = "the other program";
    bool ok_ = false;
};

class AttemptHistoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "harbex-history-test-XXXXXX").string();
        // mkdtemp writes the folder's real name over the X's in place, hence the writable buffer.
        // Each test gets a folder of its own, so tests running side by side do not meet.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        // The overload with an error code does not throw, so a failed cleanup cannot fail a test
        // that passed.
        std::filesystem::remove_all(folder_, ignored);
    }
    std::string Path(const std::string& name) const { return folder_ + "/" + name; }

    // What the open says of the database, "" when it opens.
    std::string OpenError(const std::string& path) const {
        // The history is closed again at the end of the try block. Only HistoryError is turned
        // into text; another exception escapes and fails the test.
        try {
            AttemptHistory history(path);
        } catch (const HistoryError& error) {
            return error.what();
        }
        return "";
    }

    std::string folder_;
};

TEST_F(AttemptHistoryTest, EveryFieldReadsBackAsWritten) {
    std::vector<AttemptRecord> records;
    // Every optional present, numbers that a decimal text would not keep exactly.
    AttemptRecord full =
        Attempt("Ada \"the\" driver, night shift", "stop_by_hand", "2026-12-19T14:05:09Z");
    full.points = 0.1;
    full.timeS = 1e-300;
    full.maxSwingM = std::numeric_limits<double>::max();
    full.settleS = 5.700000000000026;
    full.finalPositionErrorM = std::numeric_limits<double>::denorm_min();
    // Above 2^53 doubles of this size are 2 apart, so the literal itself is held as
    // 12345678901234568. The value read back has to be that same double.
    full.stopS = 12345678901234567.0;
    // A detour through double would round 9223372036854775807 up to 2^63, which no longer fits the
    // type.
    full.ticks = std::numeric_limits<std::int64_t>::max();
    full.penalties = "swing_over_limit, end_stop";
    full.reasons = "settled in 5.7 s, allowed 5 s\nthe trolley hit its end stop at 3 s";
    full.recording = "/home/jörg/Läufe/stop, \"zwei\".csv";
    full.scoreJson = "{\n  \"reasons\": [\"Kran 起重机 ✓\"]\n}\n";
    records.push_back(full);
    // Every optional missing, values at the edges.
    AttemptRecord bare = Attempt("", "", "");
    bare.model = "stable+classic";
    bare.passed = false;
    bare.points = -0.0;
    bare.timeS = -1.5e308;
    bare.maxSwingM = std::numeric_limits<double>::infinity();
    bare.settleS.reset();
    // SQLite stores a bound NaN as NULL. This field is not optional, so it must still read back as
    // NaN, while the two optionals reset here must read back as missing.
    bare.finalPositionErrorM = std::numeric_limits<double>::quiet_NaN();
    bare.stopS.reset();
    bare.ticks = 0;
    bare.recording = "";
    bare.scoreJson = "";
    records.push_back(bare);

    const std::string path = Path("history.sqlite");
    std::vector<std::int64_t> ids;
    {
        AttemptHistory history(path);
        for (const AttemptRecord& r : records)
            ids.push_back(history.Append(r));
    }
    // Ids count from 1 in the order of the appends, which is not the order in which Attempts
    // returns them.
    EXPECT_EQ(ids, (std::vector<std::int64_t>{1, 2}));
    // Read back by a second opening: what is there is what the file holds.
    const AttemptHistory history(path);
    const std::vector<AttemptRecord> got = history.Attempts();
    ASSERT_EQ(got.size(), 2u);
    // The empty started-at sorts first.
    EXPECT_EQ(got[0].id, 2);
    ExpectSame(got[0], bare);
    EXPECT_EQ(got[1].id, 1);
    ExpectSame(got[1], full);
}

TEST_F(AttemptHistoryTest, NewDatabaseHasItsLayoutAndFolder) {
    // Neither data nor harbex exists yet, so opening the history has to create both folder levels.
    const std::string path = Path("data/harbex/history.sqlite");
    { AttemptHistory history(path); }
    OtherConnection other(path);
    ASSERT_TRUE(other.Ok());
    // This is the version that the refusal of a newer database names as the highest it reads.
    EXPECT_EQ(other.Value("PRAGMA user_version").toInt(), 1);
    for (const char* name : {"attempts", "attempts_by_exercise", "attempts_by_trainee"}) {
        // Uses the other connection directly by its name, because Value takes no bound values.
        // SQLite lists tables and indexes alike in sqlite_master, so one query serves all three
        // names.
        QSqlQuery query(QSqlDatabase::database("the other program", false));
        query.prepare("SELECT count(*) FROM sqlite_master WHERE name = ?");
        query.addBindValue(QString(name));
        ASSERT_TRUE(query.exec() && query.next());
        EXPECT_EQ(query.value(0).toInt(), 1) << name;
    }
    // The columns hold numbers as numbers, for a query of its own.
    AttemptHistory history(path);
    history.Append(Attempt("ada", "skew", "2026-12-19T14:05:09Z"));
    // SQLite's typeof tells how each value is stored, and || joins the three answers. A number
    // kept as text would put "text" into the result. The other connection stays open during the
    // append, which works because it holds no transaction.
    EXPECT_EQ(other
                  .Value("SELECT typeof(points) || typeof(passed) || typeof(settle_s) FROM "
                         "attempts")
                  .toString(),
              "realintegerreal");
}

TEST_F(AttemptHistoryTest, AttemptsComeInStartedOrderAndFiltered) {
    const std::string path = Path("history.sqlite");
    AttemptHistory history(path);
    // Appended out of order; two at the same second keep the order they were stored in.
    history.Append(Attempt("bo", "skew_correction", "2026-12-20T08:00:00Z"));   // 1
    history.Append(Attempt("ada", "stop_by_hand", "2026-12-19T14:05:09Z"));     // 2
    history.Append(Attempt("ada", "skew_correction", "2026-12-19T15:00:00Z"));  // 3
    history.Append(Attempt("bo", "stop_by_hand", "2026-12-19T14:05:09Z"));      // 4
    history.Append(Attempt("Çelik", "stop_by_hand", "2026-12-21T09:30:00Z"));   // 5

    // A filter is exercise first, then trainee, and an empty string leaves that part open. The
    // expected numbers are the ids noted beside the appends: without a filter, 2 and 4 share their
    // start time and so keep their stored order, ahead of 3, 1 and 5.
    const struct {
        HistoryFilter filter;
        std::vector<std::int64_t> ids;
    } cases[] = {
        {{}, {2, 4, 3, 1, 5}},
        {{"stop_by_hand", ""}, {2, 4, 5}},
        {{"", "ada"}, {2, 3}},
        {{"skew_correction", "bo"}, {1}},
        {{"stop_by_hand", "nobody"}, {}},
        {{"Stop_By_Hand", ""}, {}},  // names are matched exactly
    };
    for (const auto& c : cases) {
        std::vector<std::int64_t> ids;
        for (const AttemptRecord& r : history.Attempts(c.filter))
            ids.push_back(r.id);
        EXPECT_EQ(ids, c.ids) << "'" << c.filter.exercise << "' '" << c.filter.trainee << "'";
    }
    // Each name comes once although both exercises have several attempts. The expected order
    // agrees with that of the UTF-8 bytes: Ç starts with 0xC3 and so follows the ASCII letters.
    EXPECT_EQ(history.Exercises(), (std::vector<std::string>{"skew_correction", "stop_by_hand"}));
    EXPECT_EQ(history.Trainees(), (std::vector<std::string>{"ada", "bo", "Çelik"}));
}

TEST_F(AttemptHistoryTest, FilterTextIsAValueNotSql) {
    AttemptHistory history(Path("history.sqlite"));
    history.Append(Attempt("ada", "stop", "2026-12-19T14:05:09Z"));
    // Pasted into a query between quotes, this text would make the condition true for every row.
    // Bound as a value it is just an exercise name that no attempt has.
    EXPECT_TRUE(history.Attempts({"' OR '1'='1", ""}).empty());
    EXPECT_TRUE(history.Attempts({"", "x'); DROP TABLE attempts; --"}).empty());
    // The row is still there, so the DROP TABLE in the filter above was never run.
    EXPECT_EQ(history.Attempts().size(), 1u);
}

TEST_F(AttemptHistoryTest, RefusesDatabasesItMustNotTouch) {
    const std::string newer = Path("newer.sqlite");
    {
        OtherConnection other(newer);
        ASSERT_TRUE(other.Exec("CREATE TABLE attempts (id INTEGER PRIMARY KEY, future TEXT)"));
        // The table has the name the history uses, so only the version number shows that this
        // database is newer.
        ASSERT_TRUE(other.Exec("PRAGMA user_version = 2"));
    }
    const std::string foreign = Path("foreign.sqlite");
    {
        OtherConnection other(foreign);
        // The version stays at SQLite's default of 0, the same as in an empty file, which is
        // accepted as a new history. What sets this database apart is that it already holds a
        // table.
        ASSERT_TRUE(other.Exec("CREATE TABLE crates (id INTEGER)"));
    }
    const std::string text = Path("notes.sqlite");
    // The temporary stream is closed at the end of the statement, so the text is on disk before a
    // history tries to open it.
    std::ofstream(text) << "tick,x,y,slider,b1,b2,b3,b4,reset\n1,0,1,0,0,0,0,0,0\n";
    std::filesystem::create_directory(Path("folder"));

    const struct {
        std::string path;
        std::string line;
    } cases[] = {
        {newer, "'" + newer +
                    "' was written by a newer HARBEX (history version 2, this one reads up to 1)"},
        {foreign, "'" + foreign + "' is an SQLite database but no history of attempts"},
        {text, "'" + text + "' is not an SQLite database"},
        {Path("folder"), "'" + Path("folder") + "' is a folder, not a file"},
    };
    for (const auto& c : cases) {
        // A refused open must not change a byte of the file. For the folder both reads give an
        // empty string, so there the message is the real check.
        const std::string before = ReadFile(c.path);
        EXPECT_EQ(OpenError(c.path), c.line);
        EXPECT_EQ(ReadFile(c.path), before) << c.path;
    }
    OtherConnection other(newer);
    EXPECT_EQ(other.Value("PRAGMA user_version").toInt(), 2);
}

TEST_F(AttemptHistoryTest, EmptyFileIsANewHistory) {
    const std::string path = Path("history.sqlite");
    // Creates a file of zero bytes, which SQLite takes for an empty database. The braces matter:
    // with parentheses the line would declare a second variable called path and not compile.
    std::ofstream{path};
    AttemptHistory history(path);
    EXPECT_EQ(history.Append(Attempt("ada", "stop", "2026-12-19T14:05:09Z")), 1);
}

TEST_F(AttemptHistoryTest, LockedDatabaseFailsAfterTheBusyTimeoutAndKeepsWhatItHad) {
    const std::string path = Path("history.sqlite");
    // Opened before the lock is taken, so that the append is what meets the lock; opening under
    // the lock is tried separately below.
    AttemptHistory history(path);
    history.Append(Attempt("ada", "stop", "2026-12-19T14:05:09Z"));
    {
        OtherConnection other(path);
        ASSERT_TRUE(other.Ok());
        // An exclusive transaction takes its lock at once. A plain BEGIN would take none until its
        // first read or write, and the append would go through.
        ASSERT_TRUE(other.Exec("BEGIN EXCLUSIVE"));
        // The clock runs over two waits, that of the append and that of the second open.
        const auto start = std::chrono::steady_clock::now();
        try {
            history.Append(Attempt("bo", "stop", "2026-12-19T14:06:00Z"));
            ADD_FAILURE() << "appended to a locked database";
        } catch (const HistoryError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "'" + path + "' is locked by another program; the attempt was not stored");
        }
        // An open that fails gives the bare reason; the words about the attempt not being stored
        // belong to the append.
        EXPECT_EQ(OpenError(path), "'" + path + "' is locked by another program");
        // Not a measure of speed: a lock must end in an error, not in a program that hangs.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
        other.Exec("ROLLBACK");
    }
    ASSERT_EQ(history.Attempts().size(), 1u);
    // The same history object works again once the lock is gone. Id 2 shows that the failed append
    // left no row behind and used up no id.
    EXPECT_EQ(history.Append(Attempt("bo", "stop", "2026-12-19T14:06:00Z")), 2);
}

// A history with a few attempts in it, in small pages so that it fits the troubled folder's tiny
// file system.
std::string SmallHistory(const std::string& path) {
    {
        AttemptHistory history(path);
        history.Append(Attempt("ada", "stop", "2026-12-19T14:05:09Z"));
    }
    // The first history is closed by the block above, because VACUUM cannot run while another
    // connection is using the database.
    OtherConnection other(path);
    // On a database that already has content, a new page size takes effect only when VACUUM
    // rebuilds the file, so these two statements must stay in this order.
    other.Exec("PRAGMA page_size = 512");
    other.Exec("VACUUM");
    return ReadFile(path);
}

TEST_F(AttemptHistoryTest, ReadOnlyOrFullDatabaseFailsTheAppendWithItsReason) {
    // The database is built in the test's ordinary folder and its bytes are then planted in each
    // troubled one, where it could not be written.
    const std::string bytes = SmallHistory(Path("small.sqlite"));
    const struct {
        TroubledFolder::Kind kind;
        const char* why;
    } cases[] = {
        {TroubledFolder::Kind::kReadOnly, "is read-only"},
        {TroubledFolder::Kind::kFull, "cannot grow: the disk is full"},
    };
    for (const auto& c : cases) {
        TroubledFolder folder(c.kind, {"history.sqlite", bytes, 0644});
        // A skip returns from the whole test, so when one kind of folder cannot be set up, the
        // kinds after it are not tried either.
        if (!folder.Skipped().empty())
            GTEST_SKIP() << folder.Skipped();
        const std::string path = folder.Path("history.sqlite");
        // Opening has to succeed in both folders; only the append may fail.
        AttemptHistory history(path);
        AttemptRecord big = Attempt("bo", "stop", "2026-12-19T14:06:00Z");
        // 64 KiB is 128 of the 512-byte pages, so the insert cannot fit into space left over in
        // the existing ones.
        big.scoreJson = std::string(64 * 1024, 'x');  // more than the file system has room for
        try {
            history.Append(big);
            ADD_FAILURE() << "appended in a folder of kind " << static_cast<int>(c.kind);
        } catch (const HistoryError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "'" + path + "' " + c.why + "; the attempt was not stored");
        }
        // Reading still works after the failure and shows only the attempt stored beforehand. The
        // count is asserted because the next line takes the first element.
        ASSERT_EQ(history.Attempts().size(), 1u);
        EXPECT_EQ(history.Attempts()[0].trainee, "ada");
    }
}

TEST(AttemptRecordOf, TakesTheScoresFiguresAndTheRest) {
    // The settle time is deliberately not set, so the record must show it as missing, while the
    // stop time of 42.5 must arrive as present.
    Score score;
    score.exercise = "ship_to_truck_lane_3";
    score.model = "stable+classic";
    score.passed = false;
    score.reasons = {"the trolley ended at 12 m, the window is 3.3 to 3.9 m",
                     "the trolley hit its end stop at 3 s"};
    score.time = 60.0;
    score.maxSwing = 1.25;
    score.finalPositionError = 8.4;
    score.penalties = {{"swing_over_limit", 1.25}, {"end_stop", 3.0}};
    score.points = 0.0;
    score.stop = 42.5;
    score.ticks = 1000;
    const AttemptRecord r = RecordOf(score, "ada", "2026-12-19T14:05:09Z", "/runs/a.csv");
    // A record made from a score has not been stored yet, so it has no id of its own and stays at
    // 0.
    EXPECT_EQ(r.id, 0);
    EXPECT_EQ(r.trainee, "ada");
    EXPECT_EQ(r.exercise, "ship_to_truck_lane_3");
    EXPECT_EQ(r.startedAt, "2026-12-19T14:05:09Z");
    EXPECT_EQ(r.model, "stable+classic");
    EXPECT_FALSE(r.passed);
    EXPECT_EQ(r.timeS, 60.0);
    EXPECT_EQ(r.maxSwingM, 1.25);
    EXPECT_FALSE(r.settleS.has_value());
    EXPECT_EQ(r.finalPositionErrorM, 8.4);
    EXPECT_EQ(r.stopS, std::optional<double>(42.5));
    EXPECT_EQ(r.ticks, 1000);
    // Only the names of the penalties are kept here, joined by a comma and a space; their numbers,
    // 1.25 and 3.0, are dropped from this field. Reasons are joined by line breaks instead, since
    // their sentences contain commas.
    EXPECT_EQ(r.penalties, "swing_over_limit, end_stop");
    EXPECT_EQ(r.reasons,
              "the trolley ended at 12 m, the window is 3.3 to 3.9 m\n"
              "the trolley hit its end stop at 3 s");
    EXPECT_EQ(r.recording, "/runs/a.csv");
    EXPECT_EQ(r.scoreJson, ScoreJson(score));
}

TEST(AttemptNowUtc, IsIsoWithSecondsAndZ) {
    const std::string now = NowUtc();
    ASSERT_EQ(now.size(), 20u) << now;
    for (std::size_t i = 0; i < now.size(); ++i) {
        // Gives the fixed character for a position, or 0 where a digit belongs. In
        // 2026-12-19T14:05:09Z the dashes are at 4 and 7, the T at 10 and the colons at 13 and 16;
        // the Z at 19 is handled apart.
        const char expected = i == 4 || i == 7 ? '-' : i == 10 ? 'T' : i == 13 || i == 16 ? ':' : 0;
        if (i == 19)
            EXPECT_EQ(now[i], 'Z') << now;
        else if (expected)
            EXPECT_EQ(now[i], expected) << now;
        else
            EXPECT_TRUE(now[i] >= '0' && now[i] <= '9') << now;
    }
}

TEST(AttemptDefaultHistoryPath, IsInHarbexsDataFolderWhateverTheProgramIsCalled) {
    // The value is copied at once, since the pointer from getenv may no longer hold it after
    // setenv. Later the pointer serves only to tell an unset variable from an empty one, so that
    // the environment is put back exactly for the tests that follow.
    const char* old = std::getenv("XDG_DATA_HOME");
    const std::string kept = old ? old : "";
    ::setenv("XDG_DATA_HOME", "/tmp/harbex-data-home", 1);
    EXPECT_EQ(DefaultHistoryPath(), "/tmp/harbex-data-home/harbex/history.sqlite");
    if (old)
        ::setenv("XDG_DATA_HOME", kept.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

// Row a holds the texts that need quotes and row b the unusual numbers; each lacks one of the two
// optionals. Ticks of a are not set here, so the 667 in the expected text comes from Attempt.
TEST(AttemptsCsv, QuotesTextAndWritesNumbersExactly) {
    AttemptRecord a = Attempt("Ada \"the\" driver", "stop_by_hand", "2026-12-19T14:05:09Z");
    a.id = 7;
    a.points = 0.1;
    a.timeS = 16.680000000000028;
    a.maxSwingM = 1e-300;
    a.settleS.reset();
    a.finalPositionErrorM = 2.0;
    a.stopS = -0.5;
    a.penalties = "swing_over_limit, end_stop";
    a.reasons = "one\ntwo";
    a.recording = "/runs/plain.csv";
    a.scoreJson = "{}";
    AttemptRecord b = Attempt("bo", "skew", "2026-12-19T15:00:00Z");
    b.id = 8;
    b.passed = false;
    b.points = std::numeric_limits<double>::quiet_NaN();
    b.timeS = 1e21;
    b.maxSwingM = 0.0;
    b.settleS = 3.0;
    b.finalPositionErrorM = 123456.789;
    b.stopS.reset();
    b.ticks = 0;
    b.reasons = "";
    b.recording = "";
    b.scoreJson = "{\"a\": 1}\r\n";
    // A field is quoted when it holds a comma, a quote or a line break, and quotes inside it are
    // doubled; {} stays plain. Numbers have the digits needed to read back the same value: 2.0
    // becomes 2, while 16.680000000000028 keeps all of its digits. A missing optional is an empty
    // field, unlike a NaN, which is written as nan. Line breaks inside a field stay as they are,
    // \r\n included, while rows end in \n.
    EXPECT_EQ(AttemptsCsv({a, b}),
              "id,trainee,exercise,started_at,model,passed,points,time_s,max_swing_m,settle_s,"
              "final_position_error_m,stop_s,ticks,penalties,reasons,recording,score_json\n"
              "7,\"Ada \"\"the\"\" driver\",stop_by_hand,2026-12-19T14:05:09Z,stable,1,0.1,"
              "16.680000000000028,1e-300,,2,-0.5,667,\"swing_over_limit, end_stop\",\"one\ntwo\","
              "/runs/plain.csv,{}\n"
              "8,bo,skew,2026-12-19T15:00:00Z,stable,0,nan,1e+21,0,3,123456.789,,0,,,,"
              "\"{\"\"a\"\": 1}\r\n\"\n");
    // Without attempts the header is still written, so the columns are there even in an empty
    // export.
    EXPECT_EQ(AttemptsCsv({}),
              "id,trainee,exercise,started_at,model,passed,points,time_s,max_swing_m,settle_s,"
              "final_position_error_m,stop_s,ticks,penalties,reasons,recording,score_json\n");
}

}  // namespace
