/*
 * Keeps a finished attempt on disk and settles the trainee's name it goes under. KeepAttempt()
 * makes the folder, has the caller's `save` write the score, and only then appends the history
 * row, so no row is added for a score that could not be saved. A failed step comes back as a flag
 * and a note for the score sheet.
 */
#include "exercises/attempt_keeping.h"

#include <QDir>
#include <QFileInfo>
#include <QObject>

#include "exercise/attempt_history.h"
#include "params/settings_store.h"

namespace {

const char* const kHistorySection = "History";
const char* const kTraineeKey = "TRAINEE";

QString LoginName() {
    const QString user = qEnvironmentVariable("USER");
    return user.isEmpty() ? QStringLiteral("trainee") : user;
}

// "2026-12-19T14:05:09Z" as a file name's part: "20261219T140509Z".
QString Stamp(const std::string& startedAt) {
    QString stamp = QString::fromStdString(startedAt);
    stamp.remove(QLatin1Char('-'));
    stamp.remove(QLatin1Char(':'));
    return stamp;
}

}  // namespace

QString TraineeName(SettingsStore* store) {
    if (store) {
        // A stored name of blanks alone counts as unset, so saving an empty name brings the login
        // name back.
        const QString name =
            QString::fromStdString(store->GetString(kHistorySection, kTraineeKey, "")).trimmed();
        if (!name.isEmpty())
            return name;
    }
    return LoginName();
}

void SaveTraineeName(SettingsStore* store, const QString& name) {
    if (!store)
        return;
    store->WriteString(kHistorySection, kTraineeKey, name.trimmed().toStdString());
    store->Commit();
}

KeptAttempt KeepAttempt(const std::function<QString(const QString& scorePath)>& save,
                        const Score& score, const QString& trainee, const std::string& startedAt,
                        const std::string& historyPath) {
    KeptAttempt kept;
    const QDir folder(
        QFileInfo(QString::fromStdString(historyPath)).dir().filePath(QStringLiteral("attempts")));
    // mkpath() also succeeds when the folder is already there.
    if (!QDir().mkpath(folder.path())) {
        kept.failed = true;
        kept.note = QObject::tr("Not kept: cannot make the folder %1.").arg(folder.path());
        return kept;
    }
    const QString base =
        QString::fromStdString(score.exercise) + QLatin1Char('-') + Stamp(startedAt);
    const QString scorePath = folder.filePath(base + QStringLiteral(".json"));
    const QString recordingPath = folder.filePath(base + QStringLiteral(".csv"));
    // `save` is given only the score's path, yet the row below also names the recording; for that
    // link to hold, `save` has to put the recording beside the score under the same base name with
    // .csv.
    const QString why = save(scorePath);
    if (!why.isEmpty()) {
        kept.failed = true;
        kept.note = QObject::tr("Not kept: %1").arg(why);
        return kept;
    }
    // Set before the history is tried, so a failure with a score path means that only the row is
    // missing.
    kept.scorePath = scorePath;
    try {
        AttemptHistory history(historyPath);
        history.Append(
            RecordOf(score, trainee.toStdString(), startedAt, recordingPath.toStdString()));
        kept.note = QObject::tr("In the history as %1's attempt; the score is kept in %2.")
                        .arg(trainee, scorePath);
    } catch (const HistoryError& error) {
        kept.failed = true;
        kept.note = QObject::tr("Not added to the history: %1. The score is kept in %2.")
                        .arg(QString::fromStdString(error.what()), scorePath);
    }
    return kept;
}
