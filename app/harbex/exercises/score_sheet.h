// The score sheet shown at the end of an exercise: time, maximum swing, settle time, final
// position error, penalties, passed or not; Save writes the score (as harbex-sim --score does) and
// the run's recording beside it. Not modal: the crane runs on behind it.
#pragma once

#include <QDialog>
#include <QString>

#include <functional>

#include "exercise/exercise.h"
#include "exercise/score.h"

class QLabel;

// How a saved score is given again: harbex-sim's command line, which writes the score beside the
// saved one (NAME-again.json), and the command that compares the two files.
struct ScoreReplay {
    QString command;
    QString comparison;
};

class CScoreSheet : public QDialog {
    Q_OBJECT

public:
    // save writes the files for a chosen score file's path; returns what went wrong, or empty.
    using SaveFiles = std::function<QString(const QString& scorePath)>;
    // The commands that give a saved score again, into a file of its own, and compare the two.
    using ReplayCommand = std::function<ScoreReplay(const QString& scorePath)>;

    CScoreSheet(QWidget* parent, const Exercise& exercise, const Score& score,
                const QString& suggestedPath, SaveFiles save, ReplayCommand replay);

    // Asks where, then saves; false when cancelled or failed (the failure is shown).
    bool AskSave();
    // Saves at the score file's path: refused when the score or its recording is a file the run
    // reads or writes, asked before either replaces a file; false when not saved.
    bool SaveTo(const QString& scorePath);
    // The sheet's text as shown (tests, screenshots).
    QString SheetText() const;
    // Under the figures: where the attempt was kept, or why it was not (in red).
    void ShowHistoryNote(const QString& text, bool failed);
    QString HistoryNote() const;

signals:
    void AgainClicked();
    void HistoryClicked();

private:
    QLabel* m_sheet = nullptr;
    QLabel* m_note = nullptr;
    QLabel* m_historyNote = nullptr;
    QString m_suggestedPath;
    SaveFiles m_save;
    ReplayCommand m_replay;
};

// Where the run's recording goes beside a saved score: NAME.csv beside NAME.json.
QString RecordingPathBeside(const QString& scorePath);

// The score in words, one line per item with what the exercise allows, as the sheet shows it.
QString ScoreSheetText(const Exercise& exercise, const Score& score);
