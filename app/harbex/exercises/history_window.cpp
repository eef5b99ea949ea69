/*
 * Lists the attempts kept in the history database, filtered by exercise and trainee, in a table
 * and a chart of points over time. Reload() is the centre: it opens the database, refreshes the
 * filter lists, reads the matching attempts into m_shown, and rebuilds the table and the chart
 * from them. The filter boxes, the Reload button, Filter() and a repeated Open() all lead to it.
 * The CSV export writes m_shown as well, so it holds what the window shows.
 */
#include "exercises/history_window.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QScatterSeries>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <map>

#include "cli/file_identity.h"
#include "cli/input_error.h"
#include "params/number_text.h"
#include "window/question_box.h"

namespace {

// A text that is not an ISO date gives an invalid QDateTime, which the chart tests for before it
// uses the time.
QDateTime StartedAt(const AttemptRecord& a) {
    return QDateTime::fromString(QString::fromStdString(a.startedAt), Qt::ISODate);
}

QString Figure(double value, int decimals) {
    // NaN and infinity are shown as a dash, as is a missing value in the overload below.
    return std::isfinite(value) ? QString::fromStdString(FormatFixed(value, 0, decimals))
                                : QStringLiteral("-");
}

QString Figure(const std::optional<double>& value, int decimals) {
    return value ? Figure(*value, decimals) : QStringLiteral("-");
}

// The filters' first entry, which filters nothing.
constexpr int kAll = 0;

}  // namespace

CHistoryWindow::CHistoryWindow(QWidget* parent, std::string historyPath)
    : QDialog(parent), m_path(std::move(historyPath)) {
    setObjectName(QStringLiteral("historyWindow"));
    setWindowTitle(tr("History of attempts"));
    setModal(false);

    m_exercise = new QComboBox(this);
    m_exercise->setObjectName(QStringLiteral("historyExercise"));
    m_trainee = new QComboBox(this);
    m_trainee->setObjectName(QStringLiteral("historyTrainee"));
    // The boxes are connected while still empty, and FillFilters() silences them as it fills them.
    // Reload() therefore first runs from the constructor's last line, when the table and the chart
    // it needs exist.
    for (QComboBox* box : {m_exercise, m_trainee}) {
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        connect(box, &QComboBox::currentIndexChanged, this, &CHistoryWindow::Reload);
    }
    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(tr("Exercise:"), this));
    filters->addWidget(m_exercise);
    filters->addSpacing(12);
    filters->addWidget(new QLabel(tr("Trainee:"), this));
    filters->addWidget(m_trainee);
    filters->addStretch();

    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("historyProblem"));
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet(QStringLiteral("color: #b00000;"));
    m_problem->hide();

    m_table = new QTableWidget(this);
    m_table->setObjectName(QStringLiteral("historyTable"));
    const QStringList headers = {tr("Started (UTC)"), tr("Trainee"),       tr("Exercise"),
                                 tr("Model"),         tr("Passed"),        tr("Points"),
                                 tr("Time s"),        tr("Swing m"),       tr("Settle s"),
                                 tr("Error m"),       tr("Why not passed")};
    m_table->setColumnCount(static_cast<int>(headers.size()));
    m_table->setHorizontalHeaderLabels(headers);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);

    m_chart = new QChart;
    m_chart->setTitle(tr("Points over time; the best attempt of each exercise is marked"));
    auto* chartView = new QChartView(m_chart, this);
    chartView->setObjectName(QStringLiteral("historyChart"));
    chartView->setRenderHint(QPainter::Antialiasing);
    chartView->setMinimumHeight(280);

    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(m_table);
    split->addWidget(chartView);
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 3);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* exportButton =
        buttons->addButton(tr("Export CSV..."), QDialogButtonBox::ActionRole);
    exportButton->setObjectName(QStringLiteral("historyExport"));
    exportButton->setToolTip(tr("Writes the attempts shown as a CSV file"));
    QPushButton* reload = buttons->addButton(tr("Reload"), QDialogButtonBox::ActionRole);
    buttons->addButton(QDialogButtonBox::Close);
    connect(exportButton, &QPushButton::clicked, this, &CHistoryWindow::AskExport);
    connect(reload, &QPushButton::clicked, this, &CHistoryWindow::Reload);
    // The Close button has the reject role, so pressing it arrives here as rejected().
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(m_problem);
    layout->addWidget(split, 1);
    layout->addWidget(buttons);
    resize(900, 620);
    Reload();
}

CHistoryWindow* CHistoryWindow::Open(QWidget* parent, const std::string& historyPath) {
    // The object name set in the constructor is the key to finding the window again, so each
    // parent has at most one from here. Closing the dialog merely hides it, so a later call finds
    // it with its filters as they were. The path given here is used only when a new window is
    // made.
    auto* window = parent->findChild<CHistoryWindow*>(QStringLiteral("historyWindow"),
                                                      Qt::FindDirectChildrenOnly);
    if (!window)
        window = new CHistoryWindow(parent, historyPath);
    else
        window->Reload();
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

void CHistoryWindow::Filter(const QString& exercise, const QString& trainee) {
    {
        // Both boxes are silenced so that changing the two filters reads the database once, in the
        // Reload() after this block, and not once for each box.
        const QSignalBlocker quietExercise(m_exercise);
        const QSignalBlocker quietTrainee(m_trainee);
        const int e = exercise.isEmpty() ? kAll : m_exercise->findText(exercise);
        const int t = trainee.isEmpty() ? kAll : m_trainee->findText(trainee);
        // findText() returns -1 for a name that is not in the list, and max(-1, 0) turns that into
        // the first entry, which filters nothing.
        m_exercise->setCurrentIndex(std::max(e, kAll));
        m_trainee->setCurrentIndex(std::max(t, kAll));
    }
    Reload();
}

QString CHistoryWindow::Problem() const {
    // isVisible() also needs the window itself to be shown, so the text is empty while the window
    // is closed.
    return m_problem->isVisible() ? m_problem->text() : QString();
}

void CHistoryWindow::Reload() {
    // Cleared before the read, so that after a failure the table and the chart come out empty
    // instead of showing older attempts beside the error.
    m_shown.clear();
    m_problem->hide();
    try {
        // The history object lives only for this block, so every reload opens the database anew
        // and sees attempts added since the last one.
        const AttemptHistory history(m_path);
        // The lists must be refreshed before the choices are read: a chosen name that has gone
        // from the database falls back to the first entry, and the filter below then leaves that
        // field unset.
        FillFilters(history);
        HistoryFilter filter;
        if (m_exercise->currentIndex() > kAll)
            filter.exercise = m_exercise->currentText().toStdString();
        if (m_trainee->currentIndex() > kAll)
            filter.trainee = m_trainee->currentText().toStdString();
        m_shown = history.Attempts(filter);
    } catch (const HistoryError& error) {
        m_problem->setText(QString::fromStdString(error.what()));
        m_problem->show();
    }
    FillTable();
    FillChart();
}

void CHistoryWindow::FillFilters(const AttemptHistory& history) {
    // The lists as the database has them now; the choices stay where they still exist.
    const auto fill = [](QComboBox* box, const QString& all,
                         const std::vector<std::string>& items) {
        // Clearing and refilling the box changes its current index; unsilenced, that would call
        // Reload() again from within itself.
        const QSignalBlocker quiet(box);
        // The choice is remembered by its text, because its index shifts when a new name is listed
        // ahead of it.
        const QString chosen = box->currentIndex() > kAll ? box->currentText() : QString();
        box->clear();
        box->addItem(all);
        for (const std::string& item : items)
            box->addItem(QString::fromStdString(item));
        const int at = chosen.isEmpty() ? kAll : box->findText(chosen);
        box->setCurrentIndex(std::max(at, kAll));
    };
    fill(m_exercise, tr("All exercises"), history.Exercises());
    fill(m_trainee, tr("All trainees"), history.Trainees());
}

void CHistoryWindow::FillTable() {
    m_table->setRowCount(static_cast<int>(m_shown.size()));
    for (std::size_t i = 0; i < m_shown.size(); ++i) {
        const AttemptRecord& a = m_shown[i];
        QString reasons = QString::fromStdString(a.reasons);
        // The reasons are kept one to a line; the cell joins them with "; " to stay on a single
        // row, and the tooltip shows them with their line breaks.
        reasons.replace(QLatin1Char('\n'), QStringLiteral("; "));
        const QStringList cells = {QString::fromStdString(a.startedAt),
                                   QString::fromStdString(a.trainee),
                                   QString::fromStdString(a.exercise),
                                   QString::fromStdString(a.model),
                                   a.passed ? tr("yes") : tr("no"),
                                   Figure(a.points, 1),
                                   Figure(a.timeS, 2),
                                   Figure(a.maxSwingM, 3),
                                   Figure(a.settleS, 2),
                                   Figure(a.finalPositionErrorM, 3),
                                   reasons};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (c == cells.size() - 1)
                item->setToolTip(QString::fromStdString(a.reasons));
            // The table takes ownership of the item and deletes the one that was in the cell
            // before.
            m_table->setItem(static_cast<int>(i), c, item);
        }
    }
    m_table->resizeColumnsToContents();
    if (!m_shown.empty())
        m_table->scrollToBottom();
}

void CHistoryWindow::FillChart() {
    // This deletes the old series too, which is why the lines and the marks are created anew on
    // each call.
    m_chart->removeAllSeries();
    for (QAbstractAxis* axis : m_chart->axes())
        m_chart->removeAxis(axis);
    // One line per exercise, in the order the attempts were made.
    std::map<std::string, QLineSeries*> lines;
    // These point into m_shown, which must not change until the marks have been drawn from them.
    std::map<std::string, const AttemptRecord*> best;
    // The points axis reaches at least 100: a best of 80 gives 0 to 100, a best of 120 gives 0 to
    // 120.
    double most = 100.0;
    for (const AttemptRecord& a : m_shown) {
        // An attempt without finite points or a readable start has no place on the chart; it is
        // still listed in the table.
        if (!std::isfinite(a.points) || !StartedAt(a).isValid())
            continue;
        // A reference to the map's slot: the first attempt of an exercise finds a null pointer
        // there, and the new series is stored through it.
        QLineSeries*& line = lines[a.exercise];
        if (!line) {
            line = new QLineSeries;
            line->setName(QString::fromStdString(a.exercise));
            line->setPointsVisible(true);
        }
        line->append(static_cast<qreal>(StartedAt(a).toMSecsSinceEpoch()), a.points);
        const AttemptRecord*& top = best[a.exercise];
        // Only a higher score replaces the best, so among equals the first one listed keeps the
        // mark: of 90, 95 and 95 it is the second attempt.
        if (!top || a.points > top->points)
            top = &a;
        most = std::max(most, a.points);
    }
    // No series has been made at this point, so returning leaves an empty chart without axes and
    // nothing to delete.
    if (lines.empty())
        return;
    auto* marks = new QScatterSeries;
    marks->setName(tr("best"));
    marks->setMarkerShape(QScatterSeries::MarkerShapeStar);
    marks->setMarkerSize(18.0);
    marks->setColor(QColor(0xd0, 0x90, 0x00));
    for (const auto& [exercise, a] : best)
        marks->append(static_cast<qreal>(StartedAt(*a).toMSecsSinceEpoch()), a->points);

    // QDateTimeAxis measures in milliseconds since the epoch, the same unit as the x values
    // appended above.
    auto* time = new QDateTimeAxis;
    time->setFormat(QStringLiteral("dd MMM hh:mm"));
    time->setTitleText(tr("started (UTC)"));
    auto* points = new QValueAxis;
    points->setRange(0.0, most);
    points->setTitleText(tr("points"));
    m_chart->addAxis(time, Qt::AlignBottom);
    m_chart->addAxis(points, Qt::AlignLeft);
    qint64 first = 0;
    qint64 last = 0;
    // Tells the first valid start from the later ones, since the zeros in `first` and `last` are
    // placeholders and would otherwise win the minimum.
    bool any = false;
    for (const AttemptRecord& a : m_shown) {
        const QDateTime at = StartedAt(a);
        if (!at.isValid())
            continue;
        first = any ? std::min(first, at.toMSecsSinceEpoch()) : at.toMSecsSinceEpoch();
        last = any ? std::max(last, at.toMSecsSinceEpoch()) : at.toMSecsSinceEpoch();
        any = true;
    }
    // A minute either side, so that a single attempt has a range to sit in.
    time->setRange(QDateTime::fromMSecsSinceEpoch(first - 60000, Qt::UTC),
                   QDateTime::fromMSecsSinceEpoch(last + 60000, Qt::UTC));
    // A series can be attached to an axis only when both are in the chart, hence the axes first,
    // then the series, then the attaching.
    for (const auto& [exercise, line] : lines) {
        m_chart->addSeries(line);
        line->attachAxis(time);
        line->attachAxis(points);
    }
    // Added after the lines, so that the stars are drawn on top of them.
    m_chart->addSeries(marks);
    marks->attachAxis(time);
    marks->attachAxis(points);
}

// Returns an empty string on success, else a line saying what went wrong, which AskExport() shows
// to the user.
QString CHistoryWindow::ExportCsv(const QString& path) const {
    // Never over the database it was read from.
    try {
        CheckDistinctFiles({{"the history of attempts", m_path, false},
                            {"the attempts' CSV", path.toStdString(), true}});
    } catch (const InputError& error) {
        return QString::fromStdString(error.what());
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit(), so an export
    // that fails part way leaves an earlier file of that name as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return tr("%1: %2").arg(path, file.errorString());
    const std::string text = AttemptsCsv(m_shown);
    // The order of the conditions counts: commit() is reached only when every byte was accepted,
    // so a short write never replaces the target.
    if (file.write(text.data(), static_cast<qint64>(text.size())) !=
            static_cast<qint64>(text.size()) ||
        !file.commit())
        return tr("%1: %2").arg(path, file.errorString());
    return QString();
}

void CHistoryWindow::AskExport() {
    const QString path = QFileDialog::getSaveFileName(
        this, tr("Export the attempts"), QStringLiteral("attempts.csv"), tr("CSV (*.csv)"));
    // The path is empty when the user cancels the file dialog, which is not an error.
    if (path.isEmpty())
        return;
    const QString why = ExportCsv(path);
    if (!why.isEmpty())
        QMessageBox::warning(this, tr("Export the attempts"), why);
}
