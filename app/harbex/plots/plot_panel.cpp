/*
 * Keeps the rows of the longest window in a deque and draws the chosen part of it as line charts.
 * AddRow and Restart only change the rows and set m_stale; a repeating timer calls Redraw, which
 * picks the rows in the window, thins them to each chart's pixel width and replaces the line, so
 * drawing does not follow the tick rate. SavePng redraws and then grabs the widget, while SaveCsv
 * writes the rows unthinned. Both save commands get their path from AskSavePath, where an optional
 * check can refuse it.
 */
#include "plots/plot_panel.h"

#include <QChart>
#include <QChartView>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QGraphicsLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

#include "params/error_text.h"

namespace {

struct QuantityInfo {
    const char* title;
    // The smallest value span a chart shows, so that a load at rest does not magnify noise.
    double minimumSpan;
    QColor colour;
};

// Indexed by Quantity: an entry must sit at its enum position, or a chart gets another one's
// title, span and colour.
const QuantityInfo kInfo[CPlotPanel::kQuantityCount] = {
    {"Swing [rad]", 0.01, QColor(200, 40, 30)}, {"Sway, load y [m]", 0.05, QColor(30, 110, 190)},
    {"Skew [rad]", 0.01, QColor(40, 140, 60)},  {"Wagon [m]", 0.05, QColor(170, 110, 0)},
    {"Trolley [m]", 1.0, QColor(110, 50, 150)}, {"Cable length [m]", 1.0, QColor(60, 60, 60)},
};

QFont SmallFont(const QWidget* widget, double scale) {
    QFont font = widget->font();
    // The floor keeps scaled text readable, and also catches a font sized in pixels, for which Qt
    // reports a point size of -1.
    font.setPointSizeF(std::max(6.0, font.pointSizeF() * scale));
    return font;
}

}  // namespace

CPlotPanel::CPlotPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("plotPanel"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 2, 0, 0);
    outer->setSpacing(2);

    auto* bar = new QHBoxLayout;
    bar->setSpacing(6);
    auto* heading = new QLabel(tr("Plots against simulated time (P shows or hides them)"), this);
    bar->addWidget(heading);
    bar->addStretch(1);
    bar->addWidget(new QLabel(tr("Window:"), this));
    m_windowBox = new QDoubleSpinBox(this);
    m_windowBox->setObjectName(QStringLiteral("plotWindow"));
    m_windowBox->setRange(kMinWindowSeconds, kMaxWindowSeconds);
    m_windowBox->setDecimals(0);
    m_windowBox->setSingleStep(10);
    m_windowBox->setSuffix(tr(" s"));
    m_windowBox->setValue(m_windowSeconds);
    m_windowBox->setToolTip(tr("How many seconds of simulated time the plots show"));
    bar->addWidget(m_windowBox);
    auto* png = new QPushButton(tr("Save PNG..."), this);
    auto* csv = new QPushButton(tr("Save CSV..."), this);
    png->setToolTip(tr("Save the plots as a picture"));
    csv->setToolTip(tr("Save the plotted rows in the trace's CSV form"));
    for (QPushButton* button : {png, csv}) {
        button->setAutoDefault(false);  // Enter in the window's fields must not press them
        bar->addWidget(button);
    }
    outer->addLayout(bar);

    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    grid->setContentsMargins(0, 0, 0, 0);
    for (int q = 0; q < kQuantityCount; ++q) {
        Chart& c = m_charts[q];
        // Made without a parent: the chart takes ownership of the series and axes added to it, and
        // the view created below takes the chart.
        c.chart = new QChart;
        c.chart->legend()->hide();
        c.chart->setTitle(TitleOf(static_cast<Quantity>(q)));
        c.chart->setTitleFont(SmallFont(this, 0.9));
        c.chart->setMargins(QMargins(0, 0, 0, 0));
        c.chart->layout()->setContentsMargins(0, 0, 0, 0);
        c.chart->setBackgroundRoundness(0);
        c.series = new QLineSeries;
        c.series->setPen(QPen(kInfo[q].colour, 1.5));
        c.chart->addSeries(c.series);
        c.time = new QValueAxis;
        c.value = new QValueAxis;
        for (QValueAxis* axis : {c.time, c.value})
            axis->setLabelsFont(SmallFont(this, 0.8));
        c.time->setTickCount(5);
        c.value->setTickCount(3);
        c.time->setLabelFormat(QStringLiteral("%.0f"));
        c.value->setLabelFormat(QStringLiteral("%.3g"));
        c.time->setRange(0, m_windowSeconds);
        c.value->setRange(-kInfo[q].minimumSpan / 2, kInfo[q].minimumSpan / 2);
        c.chart->addAxis(c.time, Qt::AlignBottom);
        c.chart->addAxis(c.value, Qt::AlignLeft);
        // A series can be attached only to an axis that is in the same chart, hence the order
        // addSeries, addAxis, attachAxis.
        c.series->attachAxis(c.time);
        c.series->attachAxis(c.value);
        c.view = new QChartView(c.chart, this);
        c.view->setRenderHint(QPainter::Antialiasing, false);
        c.view->setMinimumSize(120, 90);
        c.view->setToolTip(
            tr("%1 against simulated time [s]").arg(TitleOf(static_cast<Quantity>(q))));
        // Three charts to a row: q = 4 goes to row 1, column 1.
        grid->addWidget(c.view, q / 3, q % 3);
    }
    outer->addLayout(grid, 1);

    m_frameTimer = new QTimer(this);
    m_frameTimer->setInterval(kFrameIntervalMs);
    connect(m_frameTimer, &QTimer::timeout, this, &CPlotPanel::Redraw);
    // Runs for the panel's whole life; a timeout with nothing to draw costs only Redraw's early
    // return. Rows that come in while the panel is hidden leave it stale, so the first timeout
    // after it is shown again draws them.
    m_frameTimer->start();

    // Connected only now: setRange above moves the box from 0 to its minimum of 5, and a slot
    // connected by then would take that for the operator's choice and lose the 60 s default.
    connect(m_windowBox, &QDoubleSpinBox::valueChanged, this, &CPlotPanel::SetWindowSeconds);
    connect(png, &QPushButton::clicked, this, &CPlotPanel::AskSavePng);
    connect(csv, &QPushButton::clicked, this, &CPlotPanel::AskSaveCsv);
}

QString CPlotPanel::TitleOf(Quantity quantity) { return tr(kInfo[quantity].title); }

double CPlotPanel::ValueOf(const TraceRow& row, Quantity quantity) {
    switch (quantity) {
    case kSwing:
        return row.swing;
    case kSway:
        // Sway is plotted as the load's y position in metres, not as an angle like swing and skew.
        return row.loadY;
    case kSkew:
        return row.skew;
    case kWagon:
        return row.wagon;
    case kTrolley:
        return row.trolley;
    case kLength:
        return row.length;
    // Listed so that the switch covers the whole enum; it ends in the 0.0 below.
    case kQuantityCount:
        break;
    }
    return 0.0;
}

void CPlotPanel::AddRow(const TraceRow& row) {
    m_rows.push_back(row);
    // Trimmed by the longest window, not the chosen one, so that widening the window later brings
    // older rows back. A row at 700 s drops those before 100 s; the new row itself always stays.
    // Rows must come in time order, since only the front is looked at.
    while (!m_rows.empty() && m_rows.front().time < row.time - kMaxWindowSeconds)
        m_rows.pop_front();
    m_stale = true;
}

void CPlotPanel::Restart() {
    m_rows.clear();
    // Without this the old lines would stay on the screen until the next row came in.
    m_stale = true;
}

void CPlotPanel::SetWindowSeconds(double seconds) {
    seconds = std::clamp(seconds, kMinWindowSeconds, kMaxWindowSeconds);
    if (seconds == m_windowSeconds)
        return;
    // Stored before the box is set: setValue(30) calls this method again through valueChanged, and
    // that inner call finds 30 already stored and returns, so the signal goes out once.
    m_windowSeconds = seconds;
    if (m_windowBox->value() != seconds)
        m_windowBox->setValue(seconds);
    m_stale = true;
    emit WindowSecondsChanged(seconds);
}

std::vector<TraceRow> CPlotPanel::PlottedRows() const {
    std::vector<TraceRow> rows;
    if (m_rows.empty())
        return rows;
    // The window ends at the newest row, not at the end of the time axis: with 60 s and a last row
    // at 100.4 it starts at 40.4.
    const double from = m_rows.back().time - m_windowSeconds;
    for (const TraceRow& row : m_rows) {
        if (row.time >= from)
            rows.push_back(row);
    }
    return rows;
}

QList<QPointF> CPlotPanel::SeriesPoints(Quantity quantity) const {
    return m_charts[quantity].series->points();
}

// Rows must be in time order, because each pixel column is taken as one unbroken run of them. For
// 400 columns, up to 800 rows pass through unchanged; beyond that a column gives one or two
// points.
QList<QPointF> CPlotPanel::PixelPoints(const std::vector<TraceRow>& rows, Quantity quantity,
                                       double start, double seconds, int columns) {
    QList<QPointF> points;
    const auto add = [&](std::size_t i) {
        points.append(QPointF(rows[i].time, ValueOf(rows[i], quantity)));
    };
    // Few enough rows: every one of them.
    if (rows.size() <= static_cast<std::size_t>(2 * columns)) {
        points.reserve(static_cast<qsizetype>(rows.size()));
        for (std::size_t i = 0; i < rows.size(); ++i)
            add(i);
        return points;
    }
    // Otherwise per pixel column its lowest and highest row, in time order: the line drawn
    // looks the same, and its cost follows the chart's width, not the window's length.
    std::size_t i = 0;
    while (i < rows.size()) {
        // Rounded down rather than cut towards zero, because rows may lie before start. With a
        // last row at 100.4 and a 60 s window, Redraw's axis starts at 41 but the rows at 40.4; a
        // plain cast would merge the column just left of the axis into column 0.
        const auto column = [&](std::size_t k) {
            return static_cast<long>(std::floor((rows[k].time - start) / seconds * columns));
        };
        const long here = column(i);
        // Both start at the run's first row and move only on a strictly lower or higher value, so
        // ties keep the earliest row and a flat run gives one point. Values 3, 1, 5, 2 in rows 10
        // to 13 give rows 11 and 12.
        std::size_t low = i, high = i;
        for (; i < rows.size() && column(i) == here; ++i) {
            const double v = ValueOf(rows[i], quantity);
            if (v < ValueOf(rows[low], quantity))
                low = i;
            if (v > ValueOf(rows[high], quantity))
                high = i;
        }
        // The run's first and newest rows are drawn always: the line ends at the value now.
        const std::size_t from = std::min(low, high);
        if (points.isEmpty() && from != 0)
            add(0);
        add(from);
        if (low != high)
            add(std::max(low, high));
        if (i == rows.size() && std::max(low, high) != rows.size() - 1)
            add(rows.size() - 1);
    }
    return points;
}

void CPlotPanel::Redraw() {
    // Paused or hidden: nothing new to draw, or nobody to see it.
    if (!m_stale || !isVisible())
        return;
    m_stale = false;
    ++m_redraws;

    const std::vector<TraceRow> rows = PlottedRows();
    // The time axis spans the window; it fills from the left until the run is that long.
    // The time axis moves in whole steps of kTimeStep: moving it relays its labels out, which
    // costs more than the line, so not every frame does.
    double end = m_windowSeconds;
    if (!rows.empty()) {
        // With a 60 s window and a first row at 0, a run at 12.3 s keeps the end at 60, the larger
        // of 13 and 60; at 75.2 s the end is 76. After a Restart with the clock at 200 s the end
        // is 260, so the new line starts at the left edge again.
        end = std::max(std::ceil(rows.back().time / kTimeStep) * kTimeStep,
                       rows.front().time + m_windowSeconds);
    }
    for (int q = 0; q < kQuantityCount; ++q) {
        Chart& c = m_charts[q];
        // A chart not laid out yet can have no width. It then gets 400 columns, since with zero
        // all rows would fall into a single one.
        const int columns = static_cast<int>(c.chart->plotArea().width());
        const QList<QPointF> points =
            PixelPoints(rows, static_cast<Quantity>(q), end - m_windowSeconds, m_windowSeconds,
                        columns > 0 ? columns : 400);
        double low = 0.0, high = 0.0;
        for (const QPointF& p : points) {
            // The first point replaces the zeros, so that a trolley far from 0 does not stretch
            // the axis down to it. With no points both stay 0 and the minimum span applies.
            if (&p == &points.front())
                low = high = p.y();
            low = std::min(low, p.y());
            high = std::max(high, p.y());
        }
        // Each change of an axis's range lays the line out anew: the axes move while the
        // series is empty, so that the line is laid out once, with its new points.
        c.series->clear();
        if (c.time->min() != end - m_windowSeconds || c.time->max() != end)
            c.time->setRange(end - m_windowSeconds, end);
        // The value axis fits the line again only when it leaves the range or fills less than a
        // third of it.
        const double span = std::max(high - low, kInfo[q].minimumSpan);
        const double shown = c.value->max() - c.value->min();
        if (low < c.value->min() || high > c.value->max() || span < shown / 3) {
            const double middle = (high + low) / 2;
            // A tenth of the span is left free at each end. A trolley line from 10 to 16 has
            // middle 13 and span 6, so the axis runs from 9.4 to 16.6; it stays until the line
            // leaves it or spans less than 2.4. A fresh fit is never under a third full, so it
            // does not trigger another.
            c.value->setRange(middle - span * 0.6, middle + span * 0.6);
        }
        c.series->replace(points);
    }
}

bool CPlotPanel::SavePng(const QString& path) {
    // Forces the redraw even without a new row, so that charts resized since the last one are
    // thinned for their present width.
    m_stale = true;
    Redraw();
    return grab().save(path, "PNG");
}

bool CPlotPanel::SaveCsv(const QString& path) const {
    QFile file(path);
    // Truncate empties an existing file as soon as it is opened, before any row is written.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    std::string text = kTraceHeader;
    text += '\n';
    for (const TraceRow& row : PlottedRows())
        text += TraceCsvLine(row);
    // A short write or a failed flush, as on a full disk, counts as failure. QFile buffers its
    // output, so without the flush an error could come up only on closing, after the result was
    // returned.
    return file.write(text.data(), static_cast<qint64>(text.size())) ==
               static_cast<qint64>(text.size()) &&
           file.flush();
}

namespace {

// A chosen file's name as a message shows it: control characters escaped, a long one cut.
QString ShownPath(const QString& path) { return QString::fromStdString(Shown(path.toStdString())); }

}  // namespace

// Gives an empty string both when the dialog is cancelled and when m_saveCheck refuses, so the
// callers stop without a message in either case. With a check set, the dialog's own overwrite
// question is off, or the operator could be asked twice.
QString CPlotPanel::AskSavePath(const QString& caption, const QString& name,
                                const QString& filter) {
    const QString path = QFileDialog::getSaveFileName(
        this, caption, name, filter, nullptr,
        m_saveCheck ? QFileDialog::DontConfirmOverwrite : QFileDialog::Options());
    if (path.isEmpty() || (m_saveCheck && !m_saveCheck(this, path)))
        return QString();
    return path;
}

void CPlotPanel::AskSavePng() {
    const QString path =
        AskSavePath(tr("Save the plots as a picture"), QStringLiteral("harbex-plots.png"),
                    tr("PNG pictures (*.png)"));
    if (!path.isEmpty() && !SavePng(path))
        QMessageBox::warning(this, tr("Plots"), tr("Could not write %1").arg(ShownPath(path)));
}

void CPlotPanel::AskSaveCsv() {
    const QString path = AskSavePath(tr("Save the plotted rows"),
                                     QStringLiteral("harbex-plots.csv"), tr("CSV files (*.csv)"));
    // The rows are gathered here, after the dialog has closed, so those added while it was open
    // are saved too.
    if (!path.isEmpty() && !SaveCsv(path))
        QMessageBox::warning(this, tr("Plots"), tr("Could not write %1").arg(ShownPath(path)));
}
