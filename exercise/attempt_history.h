// The history of exercise attempts: one SQLite database (through Qt SQL's SQLite driver) that
// both front ends append scored attempts to and the window's History window reads. The only part
// of exercise/ that uses Qt; its own target, harbex_attempt_history.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "exercise/score.h"

// The newest layout of the database this program reads and writes (its PRAGMA user_version).
constexpr int kHistoryVersion = 1;

// One attempt at an exercise, as the history keeps it.
struct AttemptRecord {
    std::int64_t id = 0;  // the row's id; 0 before it is stored
    std::string trainee;  // who drove (the window: the user's name; harbex-sim: --trainee or $USER)
    std::string exercise;   // the score's "exercise"
    std::string startedAt;  // ISO 8601 UTC, "2026-12-19T14:05:09Z"
    std::string model;      // the score's "model"
    bool passed = false;
    // A value that was not a number is stored as NULL and reads back as not a number.
    double points = 0.0;
    double timeS = 0.0;
    double maxSwingM = 0.0;
    std::optional<double> settleS;
    double finalPositionErrorM = 0.0;
    std::optional<double> stopS;
    std::int64_t ticks = 0;
    std::string penalties;  // the penalties' reasons joined by ", " ("" for none)
    std::string reasons;    // the score's reasons joined by "\n"
    std::string recording;  // the recording's path ("" when there is none)
    std::string scoreJson;  // the whole score as its JSON text, for anything not in columns
};

// AttemptRecord from a Score (exercise/score.h) plus the rest.
AttemptRecord RecordOf(const Score& score, std::string trainee, std::string startedAt,
                       std::string recording);
// Now as ISO 8601 UTC with seconds.
std::string NowUtc();

struct HistoryFilter {
    std::string exercise;  // empty: every exercise
    std::string trainee;   // empty: everyone
};

// What went wrong with the history, as one line that names the database (or its folder).
class HistoryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws HistoryError (one line) unless path is a regular file (or a link to one) or names none
// yet: SQLite takes a pipe or a device for a failing disk, and through a link to nothing it would
// make the database wherever the link points.
void CheckHistoryFile(const std::string& path);

class AttemptHistory {
public:
    // Opens (creating when missing, with its folder) the database at path. Throws HistoryError
    // with one line of text when it cannot: not an SQLite file, an SQLite file of another program,
    // a newer schema version than this program knows, locked, unreadable.
    explicit AttemptHistory(const std::string& path);
    // Closes and removes its own QSqlDatabase connection (unique name).
    ~AttemptHistory();
    AttemptHistory(const AttemptHistory&) = delete;
    AttemptHistory& operator=(const AttemptHistory&) = delete;

    // Appends one attempt (its id is ignored); returns its id. Throws HistoryError (one line) when
    // the database is locked, read-only or full; nothing half-written.
    std::int64_t Append(const AttemptRecord& record);
    // Attempts in started-at order (then id), filtered. These three throw HistoryError when the
    // database cannot be read (locked for longer than the busy timeout).
    std::vector<AttemptRecord> Attempts(const HistoryFilter& filter = {}) const;
    // The distinct exercises and trainees, sorted, for the window's filters.
    std::vector<std::string> Exercises() const;
    std::vector<std::string> Trainees() const;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    std::string connection_;  // the QSqlDatabase connection's name, this object's own
};

// The window's database: history.sqlite in harbex's per-user data folder,
// $XDG_DATA_HOME/harbex (normally ~/.local/share/harbex/history.sqlite), whatever application and
// organisation names the program has set.
std::string DefaultHistoryPath();

// The attempts as CSV: a header line of the column names, then one line per attempt; RFC 4180
// quoting for text with comma, quote or line break; numbers locale-independent in their shortest
// form that reads back as the same double; an empty field for a missing optional.
std::string AttemptsCsv(const std::vector<AttemptRecord>& attempts);
