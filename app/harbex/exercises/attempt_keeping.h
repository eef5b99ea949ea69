// What the window keeps of each exercise attempt the trainee drives (a demonstration is not
// one): its score and recording in the per-user data folder, and a row in the history of
// attempts that points to them. A history that cannot be written (locked, full, from a newer
// program) is said on the score sheet; the score file stays.
#pragma once

#include <QString>

#include <functional>
#include <string>

#include "exercise/score.h"

class SettingsStore;

// The trainee's name the window records: [History] TRAINEE in the per-user settings, else the
// login name, else "trainee".
QString TraineeName(SettingsStore* store);
void SaveTraineeName(SettingsStore* store, const QString& name);

struct KeptAttempt {
    QString scorePath;  // where the score was written; empty when it could not be
    QString note;       // for the score sheet: what was kept where, or what failed
    bool failed = false;
};

// Writes the attempt's files with `save` (the score file's path; returns what went wrong or
// empty) as attempts/EXERCISE-STARTED.json beside the history database at `historyPath`, then
// appends the attempt to that database.
KeptAttempt KeepAttempt(const std::function<QString(const QString& scorePath)>& save,
                        const Score& score, const QString& trainee, const std::string& startedAt,
                        const std::string& historyPath);
