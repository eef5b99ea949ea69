/*
 * Turns a finished exercise's Score into an HTML table and shows it in a dialog with Save, Again
 * and History buttons. ScoreSheetText builds the text once, in the constructor, so the sheet keeps
 * no Score of its own. Writing files and composing the replay commands are left to two callbacks
 * from the caller, which run when the user saves. AskSave picks a path and hands it to SaveTo,
 * which asks, writes, and then shows the commands. Again and History go out as signals for the
 * owner to act on.
 */
#include "exercises/score_sheet.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "params/number_text.h"
#include "window/question_box.h"

namespace {

// The figure goes out in plain fixed notation; the callers below use 2 decimals for measured times
// and 3 for measured lengths, so a row keeps its shape from run to run.
QString Fixed(double value, int decimals) {
    return QString::fromStdString(FormatFixed(value, 0, decimals));
}

}  // namespace

// The ending is matched in any case and is cut only when it is .json: "Lift.JSON" gives
// "Lift.csv", while "lift.txt" gives "lift.txt.csv". SaveTo's question relies on the same rule as
// the code that writes the recording, so both mean the same file.
QString RecordingPathBeside(const QString& scorePath) {
    QString path = scorePath;
    if (path.endsWith(QLatin1String(".json"), Qt::CaseInsensitive))
        path.chop(5);
    return path + QStringLiteral(".csv");
}

QString ScoreSheetText(const Exercise& exercise, const Score& score) {
    QString text;
    text += QObject::tr("<p style='font-size:large'><b>%1</b></p>")
                .arg(score.passed ? QObject::tr("Passed") : QObject::tr("Not passed"));
    // Why not, first: one sentence per condition the run did not meet.
    if (!score.reasons.empty()) {
        text += QStringLiteral("<ul>");
        // Reasons are plain text going into HTML, so a "<" in one has to be escaped or the label
        // would read it as a tag.
        for (const std::string& reason : score.reasons)
            text +=
                QStringLiteral("<li>%1</li>").arg(QString::fromStdString(reason).toHtmlEscaped());
        text += QStringLiteral("</ul>");
    }
    text += QStringLiteral("<table cellspacing='4'>");
    // Adds one table row to text, which it holds by reference; without an allowed value the third
    // cell stays empty, so the columns still line up.
    const auto row = [&text](const QString& name, const QString& value,
                             const QString& allowed = {}) {
        // All three values go into one arg() call, which fills the places in a single pass; a "%2"
        // inside a name or value is therefore left as it stands.
        text += QStringLiteral("<tr><td>%1</td><td align='right'>%2</td><td>%3</td></tr>")
                    .arg(name, value,
                         allowed.isEmpty() ? QString()
                                           : QStringLiteral("&nbsp;&nbsp;(%1)").arg(allowed));
    };
    // The band is shown for every goal, but a time to settle within is part of the row only when
    // the goal is to stop and settle.
    const bool settleGoal = exercise.goal.kind == GoalKind::kStopAndSettle;
    row(QObject::tr("Time"), Fixed(score.time, 2) + QStringLiteral(" s"),
        QObject::tr("of %1 s").arg(Fixed(exercise.limits.time, 0)));
    row(QObject::tr("Maximum swing"), Fixed(score.maxSwing, 3) + QStringLiteral(" m"),
        QObject::tr("limit %1 m").arg(Fixed(exercise.limits.maxSwing, 2)));
    // The settle time is optional: it is read only when set, and a load that did not settle gets
    // words in place of a figure. The trolley's stop below works the same way.
    row(QObject::tr("Settle time"),
        score.settle ? Fixed(*score.settle, 2) + QStringLiteral(" s")
                     : QObject::tr("never settled"),
        settleGoal ? QObject::tr("within %1 s, band %2 m")
                         .arg(Fixed(exercise.goal.settleWithin, 1), Fixed(exercise.goal.band, 3))
                   : QObject::tr("band %1 m").arg(Fixed(exercise.goal.band, 3)));
    row(QObject::tr("Final position error"),
        Fixed(score.finalPositionError, 3) + QStringLiteral(" m"));
    row(QObject::tr("Trolley stopped at"),
        score.stop ? Fixed(*score.stop, 2) + QStringLiteral(" s") : QObject::tr("never"));
    row(QObject::tr("Points"), Fixed(score.points, 1));
    text += QStringLiteral("</table>");
    // With no penalties the word "none" ends this paragraph; otherwise the place is left blank and
    // the list below follows it.
    text += QObject::tr("<p>Penalties: %1</p>")
                .arg(score.penalties.empty() ? QObject::tr("none") : QString());
    if (!score.penalties.empty()) {
        text += QStringLiteral("<ul>");
        for (const Penalty& p : score.penalties)
            text += QStringLiteral("<li>%1 (%2)</li>")
                        .arg(QString::fromStdString(p.reason), Fixed(p.value, 3));
        text += QStringLiteral("</ul>");
    }
    return text;
}

CScoreSheet::CScoreSheet(QWidget* parent, const Exercise& exercise, const Score& score,
                         const QString& suggestedPath, SaveFiles save, ReplayCommand replay)
    : QDialog(parent),
      m_suggestedPath(suggestedPath),
      m_save(std::move(save)),
      m_replay(std::move(replay)) {
    const QString title = QString::fromStdString(exercise.title);
    setObjectName(QStringLiteral("scoreSheet"));
    setWindowTitle(tr("Score: %1").arg(title));
    auto* layout = new QVBoxLayout(this);
    // The label may take its text as HTML, so the title is escaped here; the window title above is
    // plain text and gets it unescaped.
    auto* heading = new QLabel(QStringLiteral("<b>%1</b>").arg(title.toHtmlEscaped()), this);
    layout->addWidget(heading);
    m_sheet = new QLabel(ScoreSheetText(exercise, score), this);
    m_sheet->setObjectName(QStringLiteral("scoreText"));
    m_sheet->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_sheet);
    // Stays hidden until SaveTo has succeeded once. The width limit makes the long replay commands
    // wrap instead of stretching the dialog, and the text can be selected so that they can be
    // copied.
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("savedNote"));
    m_note->setWordWrap(true);
    m_note->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_note->setMaximumWidth(520);
    m_note->hide();
    layout->addWidget(m_note);
    m_historyNote = new QLabel(this);
    m_historyNote->setObjectName(QStringLiteral("historyNote"));
    m_historyNote->setWordWrap(true);
    m_historyNote->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_historyNote->setMaximumWidth(520);
    m_historyNote->hide();
    layout->addWidget(m_historyNote);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* saveButton = buttons->addButton(tr("Save..."), QDialogButtonBox::ActionRole);
    saveButton->setObjectName(QStringLiteral("saveScore"));
    saveButton->setToolTip(
        tr("Writes the score as JSON (as harbex-sim --score does) and the run's "
           "recording beside it (.csv)"));
    QPushButton* again = buttons->addButton(tr("Again"), QDialogButtonBox::ActionRole);
    QPushButton* history = buttons->addButton(tr("History..."), QDialogButtonBox::ActionRole);
    history->setObjectName(QStringLiteral("showHistory"));
    history->setToolTip(tr("Every attempt kept, as a table and a plot of points over time"));
    // Signal to signal: the sheet stays open, and its owner opens the history.
    connect(history, &QPushButton::clicked, this, &CScoreSheet::HistoryClicked);
    buttons->addButton(QDialogButtonBox::Close);
    layout->addWidget(buttons);
    connect(saveButton, &QPushButton::clicked, this, [this] { AskSave(); });
    // The signal is emitted before the sheet closes. A receiver that deletes the sheet must be
    // connected with a queued connection, as close() still runs on it here.
    connect(again, &QPushButton::clicked, this, [this] {
        emit AgainClicked();
        close();
    });
    // The Close button has the reject role, so it arrives here as rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
}

bool CScoreSheet::AskSave() {
    // The question below asks for the score and its recording alike.
    const QString path = QFileDialog::getSaveFileName(this, tr("Save the score"), m_suggestedPath,
                                                      tr("Score (*.json)"), nullptr,
                                                      QFileDialog::DontConfirmOverwrite);
    // A cancelled dialog gives an empty path, and SaveTo is then not called.
    return !path.isEmpty() && SaveTo(path);
}

// The order matters: the question covers both files before anything is written, the callback then
// writes them, and the commands are shown only once the files they name exist. A failure is shown
// in a message box and the note is left alone.
bool CScoreSheet::SaveTo(const QString& path) {
    if (!MayWriteFiles(this, tr("Save the score").toStdString(),
                       {{"the score", path.toStdString(), true},
                        {"the score's recording", RecordingPathBeside(path).toStdString(), true}}))
        return false;
    const QString error = m_save(path);
    if (!error.isEmpty()) {
        QMessageBox::warning(this, tr("Save the score"), error);
        return false;
    }
    const ScoreReplay replay = m_replay(path);
    // Both commands are filled in by one arg() call, so a "%2" in a file name within the first is
    // not taken for the place of the second.
    m_note->setText(tr("Saved, with the run's recording beside it. This gives the same score "
                       "again, in a file of its own:\n%1\nand this compares the two (it prints "
                       "nothing when they are the same):\n%2")
                        .arg(replay.command, replay.comparison));
    m_note->show();
    adjustSize();
    return true;
}

QString CScoreSheet::SheetText() const { return m_sheet->text(); }

void CScoreSheet::ShowHistoryNote(const QString& text, bool failed) {
    m_historyNote->setText(text);
    // The empty style sheet takes away the red of an earlier failure, should the note be set
    // again.
    m_historyNote->setStyleSheet(failed ? QStringLiteral("color: #b00000;") : QString());
    m_historyNote->show();
    adjustSize();
}

QString CScoreSheet::HistoryNote() const { return m_historyNote->text(); }
