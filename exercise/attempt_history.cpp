/*
 * Keeps scored attempts in one SQLite table and writes them out as CSV. RecordOf flattens a Score
 * into a row's values; the AttemptHistory constructor checks the path, makes the folder, opens a
 * connection under its own name and creates the tables if the database has no version; Append and
 * Attempts then look that connection up by name. The column order is shared: kColumns, kInsert,
 * kSelect, the values bound in Append, the indexes read in Attempts and the fields in AttemptsCsv
 * have to change together. Database errors become one-line HistoryError texts through OpenError
 * and StoreError.
 */
#include "exercise/attempt_history.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QString>
#include <QVariant>

#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <limits>
#include <utility>

#include "params/error_text.h"

namespace {

// How long a statement waits for another program's lock on the database before it fails: long
// enough for another run's append, short enough that nobody takes the program for hung.
constexpr int kBusyTimeoutMs = 2000;

// SQLite's primary result codes that get words of their own.
constexpr int kSqliteBusy = 5;
constexpr int kSqliteLocked = 6;
constexpr int kSqliteReadOnly = 8;
constexpr int kSqliteFull = 13;
constexpr int kSqliteCantOpen = 14;
constexpr int kSqliteNotADatabase = 26;

// The layout of version 1, made in one transaction with its version.
const char* const kCreateSchema[] = {
    "CREATE TABLE attempts ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " trainee TEXT NOT NULL,"
    " exercise TEXT NOT NULL,"
    " started_at TEXT NOT NULL,"
    " model TEXT NOT NULL,"
    " passed INTEGER NOT NULL,"
    " points REAL,"
    " time_s REAL,"
    " max_swing_m REAL,"
    " settle_s REAL,"
    " final_position_error_m REAL,"
    " stop_s REAL,"
    " ticks INTEGER NOT NULL,"
    " penalties TEXT NOT NULL,"
    " reasons TEXT NOT NULL,"
    " recording TEXT NOT NULL,"
    " score_json TEXT NOT NULL)",
    "CREATE INDEX attempts_by_exercise ON attempts (exercise, started_at)",
    "CREATE INDEX attempts_by_trainee ON attempts (trainee)",
    "PRAGMA user_version = 1",
};
// Raising kHistoryVersion stops the build here until the schema statements and the version they
// set are brought along.
static_assert(kHistoryVersion == 1, "kCreateSchema makes version 1");

// The columns in the table's order: the SELECT's, the INSERT's (without id) and the CSV's.
const char* const kColumns[] = {"id",
                                "trainee",
                                "exercise",
                                "started_at",
                                "model",
                                "passed",
                                "points",
                                "time_s",
                                "max_swing_m",
                                "settle_s",
                                "final_position_error_m",
                                "stop_s",
                                "ticks",
                                "penalties",
                                "reasons",
                                "recording",
                                "score_json"};

// Sixteen placeholders for the table's seventeen columns: the id is left out, so SQLite assigns
// it.
const char* const kInsert =
    "INSERT INTO attempts (trainee, exercise, started_at, model, passed, points, time_s,"
    " max_swing_m, settle_s, final_position_error_m, stop_s, ticks, penalties, reasons,"
    " recording, score_json) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

// Each filter value is bound twice, once to switch its condition off when empty and once to
// compare. Sorting started_at as text sorts by time, because NowUtc writes year to second in fixed
// width.
const char* const kSelect =
    "SELECT id, trainee, exercise, started_at, model, passed, points, time_s, max_swing_m,"
    " settle_s, final_position_error_m, stop_s, ticks, penalties, reasons, recording, score_json"
    " FROM attempts WHERE (? = '' OR exercise = ?) AND (? = '' OR trainee = ?)"
    " ORDER BY started_at, id";

QString Text(const std::string& text) { return QString::fromStdString(text); }
std::string String(const QVariant& value) { return value.toString().toStdString(); }

// SQLite stores a NaN as NULL; it reads back as what it was.
double Real(const QVariant& value) {
    return value.isNull() ? std::numeric_limits<double>::quiet_NaN() : value.toDouble();
}

// The null variant keeps its type and is bound as NULL, which is how a missing value is stored.
QVariant Optional(const std::optional<double>& value) {
    return value ? QVariant(*value) : QVariant(QMetaType(QMetaType::Double));
}

// NULL means "no value" here, so a NaN stored from an optional comes back as missing, unlike in
// Real.
std::optional<double> Optional(const QVariant& value) {
    if (value.isNull())
        return std::nullopt;
    return value.toDouble();
}

// SQLite's extended codes hold the primary code in their low byte: 261, a kind of busy, gives 261
// & 0xff = 5. An error without a native code gives 0 and takes the default branch in Trouble.
int PrimaryCode(const QSqlError& error) { return error.nativeErrorCode().toInt() & 0xff; }

std::string ErrorText(const QSqlError& error) {
    const QString text = error.databaseText().isEmpty() ? error.driverText() : error.databaseText();
    return text.toStdString();
}

// What is wrong with the database, to follow its quoted path.
std::string Trouble(const QSqlError& error, const char* doing) {
    switch (PrimaryCode(error)) {
    case kSqliteBusy:
    case kSqliteLocked:
        return "is locked by another program";
    case kSqliteReadOnly:
        return "is read-only";
    case kSqliteFull:
        return "cannot grow: the disk is full";
    case kSqliteNotADatabase:
        return "is not an SQLite database";
    case kSqliteCantOpen:
        return "cannot be opened: " + ErrorText(error);
    default:
        return std::string("cannot be ") + doing + ": " + ErrorText(error);
    }
}

// Serves reading and the making of the schema alike, so an unlisted error in either is worded
// "cannot be read".
HistoryError OpenError(const std::string& path, const QSqlError& error) {
    return HistoryError(OneLine(Quoted(path) + " " + Trouble(error, "read")));
}

HistoryError StoreError(const std::string& path, const QSqlError& error) {
    return HistoryError(
        OneLine(Quoted(path) + " " + Trouble(error, "written") + "; the attempt was not stored"));
}

// One statement of the history's own text with its values bound in order; false when it failed.
bool Exec(QSqlQuery& query, const char* sql, const std::vector<QVariant>& values = {}) {
    // Values are bound by position, so their order must be that of the question marks. On failure
    // the error stays in the query, where callers fetch it with lastError().
    if (!query.prepare(QString::fromLatin1(sql)))
        return false;
    for (const QVariant& value : values)
        query.addBindValue(value);
    return query.exec();
}

// The database's PRAGMA user_version; throws when it cannot be read.
int Version(const QSqlDatabase& db, const std::string& path) {
    QSqlQuery query(db);
    if (!Exec(query, "PRAGMA user_version") || !query.next())
        throw OpenError(path, query.lastError());
    // A newly made database reports 0, which sends the constructor on to CreateSchema.
    return query.value(0).toInt();
}

// With kHistoryVersion at 1, versions 0 and 1 pass and 2 is refused. It runs after opening and
// again under the write lock, as another run may have changed the version in between.
void RefuseNewer(int version, const std::string& path) {
    if (version > kHistoryVersion)
        throw HistoryError(OneLine(Quoted(path) +
                                   " was written by a newer HARBEX (history version " +
                                   std::to_string(version) + ", this one reads up to " +
                                   std::to_string(kHistoryVersion) + ")"));
}

// Makes the tables of a database without a version, unless another program's tables are in it.
// Another run may be doing the same at the same time: the write lock is taken first and the
// version read again under it.
void CreateSchema(const QSqlDatabase& db, const std::string& path) {
    QSqlQuery query(db);
    if (!Exec(query, "BEGIN IMMEDIATE"))
        throw OpenError(path, query.lastError());
    // The rollback's own result is ignored, so the error that led to it is the one reported.
    const auto rollBack = [&db] { QSqlQuery(db).exec(QStringLiteral("ROLLBACK")); };
    try {
        const int version = Version(db, path);
        RefuseNewer(version, path);
        // A version already set at this point means another run made the tables first; the
        // transaction then commits without changes.
        if (version == 0) {
            if (!Exec(query, "SELECT count(*) FROM sqlite_master") || !query.next())
                throw OpenError(path, query.lastError());
            // sqlite_master has a row for each table, index, view and trigger, so a new database
            // counts 0 and a single row is enough to refuse.
            if (query.value(0).toLongLong() != 0) {
                throw HistoryError(
                    OneLine(Quoted(path) + " is an SQLite database but no history of attempts"));
            }
            // Resets the count's SELECT so that it is not still open while the schema statements
            // run.
            query.finish();
            // The version is set last and belongs to the same transaction, so a failure at any
            // statement takes back both tables and version.
            for (const char* sql : kCreateSchema) {
                if (!Exec(query, sql))
                    throw OpenError(path, query.lastError());
            }
        }
    } catch (...) {
        query.finish();
        rollBack();
        throw;
    }
    query.finish();
    if (!Exec(query, "COMMIT")) {
        // The error is copied before the rollback. A COMMIT that fails because the database is
        // busy leaves the transaction open, so it has to be rolled back here.
        const QSqlError error = query.lastError();
        rollBack();
        throw OpenError(path, error);
    }
}

std::vector<std::string> Distinct(const QSqlDatabase& db, const std::string& path,
                                  const char* sql) {
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!Exec(query, sql))
        throw OpenError(path, query.lastError());
    std::vector<std::string> values;
    while (query.next())
        values.push_back(String(query.value(0)));
    // next() returns false at the last row and on an error alike; without this check a list cut
    // short would pass for a complete one.
    if (query.lastError().isValid())
        throw OpenError(path, query.lastError());
    return values;
}

// The separator depends on the text so far, so an empty first reason leaves no leading comma.
std::string JoinPenalties(const std::vector<Penalty>& penalties) {
    std::string text;
    for (const Penalty& p : penalties)
        text += (text.empty() ? "" : ", ") + p.reason;
    return text;
}

// Here the index decides, so an empty first line keeps its break: {"", "x"} gives "\nx".
std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += (i == 0 ? "" : "\n") + lines[i];
    return text;
}

// Text without a comma, quote or line break goes out as it is. Otherwise it is wrapped and its
// quotes doubled: a "b", c becomes "a ""b"", c".
std::string CsvText(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// to_chars without a precision writes the shortest text that reads back the same, so 0.1 stays
// "0.1". That takes at most 24 characters for a double, which fits in 32. It adds no terminating
// zero, hence the length from result.ptr. A NaN comes out as "nan", while a missing optional is an
// empty field.
std::string CsvNumber(double value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string CsvNumber(const std::optional<double>& value) {
    return value ? CsvNumber(*value) : std::string();
}

}  // namespace

// The id stays 0, as the database assigns it in Append. Penalties and reasons are flattened to
// text for their columns, and the JSON keeps the whole score beside them.
AttemptRecord RecordOf(const Score& score, std::string trainee, std::string startedAt,
                       std::string recording) {
    AttemptRecord record;
    record.trainee = std::move(trainee);
    record.exercise = score.exercise;
    record.startedAt = std::move(startedAt);
    record.model = score.model;
    record.passed = score.passed;
    record.points = score.points;
    record.timeS = score.time;
    record.maxSwingM = score.maxSwing;
    record.settleS = score.settle;
    record.finalPositionErrorM = score.finalPositionError;
    record.stopS = score.stop;
    record.ticks = static_cast<std::int64_t>(score.ticks);
    record.penalties = JoinPenalties(score.penalties);
    record.reasons = JoinLines(score.reasons);
    record.recording = std::move(recording);
    record.scoreJson = ScoreJson(score);
    return record;
}

std::string NowUtc() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    // gmtime_r fills the local struct, where gmtime would use one shared by the whole process.
    gmtime_r(&now, &utc);
    char text[32];
    // Only numbers: no locale's names or digits in it.
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return std::string(text, length);
}

void CheckHistoryFile(const std::string& path) {
    struct stat info {};
    // stat follows links, so a link to a regular file passes like the file itself.
    if (::stat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            throw HistoryError(OneLine(Quoted(path) + " is a folder, not a file"));
        if (!S_ISREG(info.st_mode))
            throw HistoryError(OneLine(Quoted(path) + " is not a regular file"));
        return;
    }
    // Copied at once, because the lstat below may overwrite errno.
    const int error = errno;
    // stat reports ENOENT both for a path that does not exist and for a link whose target is
    // missing; lstat looks at the link itself, so it succeeds just for the latter. A plain missing
    // path passes, and the constructor creates it.
    if (error == ENOENT && ::lstat(path.c_str(), &info) == 0)
        throw HistoryError(OneLine(Quoted(path) + " is a link to nothing"));
    if (error != ENOENT)
        throw HistoryError(OneLine(Quoted(path) + " cannot be opened: " + std::strerror(error)));
}

AttemptHistory::AttemptHistory(const std::string& path) : path_(path) {
    static std::atomic<unsigned> connections{0};
    // The counter is atomic and shared by all objects, giving "harbex-attempt-history-1", then
    // "-2". A repeated name would make addDatabase replace the connection another object is using.
    connection_ = "harbex-attempt-history-" + std::to_string(++connections);
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")))
        throw HistoryError(OneLine(Quoted(path) + " cannot be opened: Qt's SQLite driver is not "
                                                  "installed (Debian package libqt6sql6-sqlite)"));
    CheckHistoryFile(path);
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // create_directories also returns false when the folder already exists, so the error code has
    // to decide. A bare file name has an empty parent and needs no folder.
    if (!folder.empty() && !std::filesystem::create_directories(folder, error) && error)
        throw HistoryError(
            OneLine("cannot make the folder " + Quoted(folder.string()) + ": " + error.message()));

    // The destructor does not run when a constructor throws, so from here on a failure must remove
    // the connection itself. The handle db lives inside the try block and is gone before the catch
    // calls removeDatabase, which expects no handle in use. Qt ties the connection to the thread
    // that adds it, so the object has to be used there.
    try {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Text(connection_));
        db.setDatabaseName(Text(path));
        // Has to be set before open(), which is when the driver reads its options.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=") +
                             QString::number(kBusyTimeoutMs));
        if (!db.open())
            throw OpenError(path, db.lastError());
        // SQLite puts off reading the file until the first statement, so a file that is no
        // database can pass open() and be found out here.
        const int version = Version(db, path);
        RefuseNewer(version, path);
        if (version < kHistoryVersion)
            CreateSchema(db, path);
    } catch (...) {
        // The false keeps database() from opening a connection that is closed. The handle it
        // returns is a temporary, destroyed before the next line removes the connection.
        QSqlDatabase::database(Text(connection_), false).close();
        QSqlDatabase::removeDatabase(Text(connection_));
        throw;
    }
}

AttemptHistory::~AttemptHistory() {
    QSqlDatabase::database(Text(connection_), false).close();
    QSqlDatabase::removeDatabase(Text(connection_));
}

// The values follow kInsert's column order; a swap of two would still be stored, just in the wrong
// columns. The id in the record is not bound, and the one returned is the one SQLite gave the row.
std::int64_t AttemptHistory::Append(const AttemptRecord& r) {
    QSqlQuery query(QSqlDatabase::database(Text(connection_), false));
    // One statement: SQLite stores all of it or nothing.
    const bool stored =
        Exec(query, kInsert,
             {Text(r.trainee), Text(r.exercise), Text(r.startedAt), Text(r.model),
              QVariant(r.passed ? 1 : 0), QVariant(r.points), QVariant(r.timeS),
              QVariant(r.maxSwingM), Optional(r.settleS), QVariant(r.finalPositionErrorM),
              Optional(r.stopS), QVariant(static_cast<qlonglong>(r.ticks)), Text(r.penalties),
              Text(r.reasons), Text(r.recording), Text(r.scoreJson)});
    if (!stored)
        throw StoreError(path_, query.lastError());
    return query.lastInsertId().toLongLong();
}

std::vector<AttemptRecord> AttemptHistory::Attempts(const HistoryFilter& filter) const {
    QSqlQuery query(QSqlDatabase::database(Text(connection_), false));
    // Rows are read once from first to last, so Qt need not cache them.
    query.setForwardOnly(true);
    const QString exercise = Text(filter.exercise);
    const QString trainee = Text(filter.trainee);
    if (!Exec(query, kSelect, {exercise, exercise, trainee, trainee}))
        throw OpenError(path_, query.lastError());
    std::vector<AttemptRecord> attempts;
    while (query.next()) {
        AttemptRecord r;
        // The indexes are positions in kSelect, where the id comes first, so they run one ahead of
        // the values bound in Append.
        r.id = query.value(0).toLongLong();
        r.trainee = String(query.value(1));
        r.exercise = String(query.value(2));
        r.startedAt = String(query.value(3));
        r.model = String(query.value(4));
        r.passed = query.value(5).toLongLong() != 0;
        r.points = Real(query.value(6));
        r.timeS = Real(query.value(7));
        r.maxSwingM = Real(query.value(8));
        r.settleS = Optional(query.value(9));
        r.finalPositionErrorM = Real(query.value(10));
        r.stopS = Optional(query.value(11));
        r.ticks = query.value(12).toLongLong();
        r.penalties = String(query.value(13));
        r.reasons = String(query.value(14));
        r.recording = String(query.value(15));
        r.scoreJson = String(query.value(16));
        attempts.push_back(std::move(r));
    }
    // As in Distinct, an error midway throws the rows read so far away instead of returning part
    // of the history.
    if (query.lastError().isValid())
        throw OpenError(path_, query.lastError());
    return attempts;
}

std::vector<std::string> AttemptHistory::Exercises() const {
    return Distinct(QSqlDatabase::database(Text(connection_), false), path_,
                    "SELECT DISTINCT exercise FROM attempts ORDER BY exercise");
}

// SQLite compares text byte by byte by default, so "Ann" and "ann" are two trainees, and capitals
// sort before small letters.
std::vector<std::string> AttemptHistory::Trainees() const {
    return Distinct(QSqlDatabase::database(Text(connection_), false), path_,
                    "SELECT DISTINCT trainee FROM attempts ORDER BY trainee");
}

std::string DefaultHistoryPath() {
    // Not AppDataLocation: that follows the names the program has set (the window's organisation
    // among them), and harbex-sim, which sets none, would look elsewhere.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString() +
           "/harbex/history.sqlite";
}

std::string AttemptsCsv(const std::vector<AttemptRecord>& attempts) {
    std::string csv;
    // Empty text marks the first column, the one without a comma before it. With no attempts the
    // result is this header line alone.
    for (const char* column : kColumns)
        csv += (csv.empty() ? "" : ",") + std::string(column);
    csv += "\n";
    // Reasons are joined by line breaks, so one attempt may span several lines inside quotes; a
    // reader has to parse the quoting instead of splitting at line ends.
    for (const AttemptRecord& r : attempts) {
        const std::string fields[] = {std::to_string(r.id),
                                      CsvText(r.trainee),
                                      CsvText(r.exercise),
                                      CsvText(r.startedAt),
                                      CsvText(r.model),
                                      r.passed ? "1" : "0",
                                      CsvNumber(r.points),
                                      CsvNumber(r.timeS),
                                      CsvNumber(r.maxSwingM),
                                      CsvNumber(r.settleS),
                                      CsvNumber(r.finalPositionErrorM),
                                      CsvNumber(r.stopS),
                                      std::to_string(r.ticks),
                                      CsvText(r.penalties),
                                      CsvText(r.reasons),
                                      CsvText(r.recording),
                                      CsvText(r.scoreJson)};
        // Compares the counts alone: a field missing here stops the build, two fields in the wrong
        // order do not.
        static_assert(sizeof fields / sizeof fields[0] == std::size(kColumns));
        for (std::size_t i = 0; i < std::size(fields); ++i)
            csv += (i == 0 ? "" : ",") + fields[i];
        csv += "\n";
    }
    return csv;
}
