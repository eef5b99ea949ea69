// Live plots of the load and the drives against simulated time: swing, sway, skew, wagon,
// trolley and cable length over the last seconds of the run, from each tick's trace row, so the
// plotted series are the trace's own columns. Rows come in per tick; the charts are redrawn at
// most at the frame rate, and only when a row came in since.
#pragma once

#include <QList>
#include <QPointF>
#include <QWidget>

#include <deque>
#include <functional>
#include <vector>

#include "sim/trace_row.h"

class QChart;
class QChartView;
class QDoubleSpinBox;
class QLineSeries;
class QTimer;
class QValueAxis;

class CPlotPanel : public QWidget {
    Q_OBJECT

public:
    // The plotted quantities, in the order of the charts.
    enum Quantity { kSwing, kSway, kSkew, kWagon, kTrolley, kLength, kQuantityCount };
    static constexpr double kDefaultWindowSeconds = 60.0;
    static constexpr double kMinWindowSeconds = 5.0;
    static constexpr double kMaxWindowSeconds = 600.0;
    // How often the charts may be redrawn.
    static constexpr int kFrameIntervalMs = 33;
    // The time axis's end moves in steps of this many simulated seconds.
    static constexpr double kTimeStep = 1.0;

    explicit CPlotPanel(QWidget* parent = nullptr);

    // One tick's row; rows older than the longest window are let go.
    void AddRow(const TraceRow& row);
    // A new run (Reset): the plots start empty again; the time axis goes on with the clock.
    void Restart();

    // The plotted window, in simulated seconds.
    double WindowSeconds() const { return m_windowSeconds; }
    void SetWindowSeconds(double seconds);

    // The rows inside the plotted window, oldest first.
    std::vector<TraceRow> PlottedRows() const;
    // A chart's series as drawn by the last redraw (see PixelPoints).
    QList<QPointF> SeriesPoints(Quantity quantity) const;
    // The points a chart of `columns` pixels draws for the rows in [start, start + seconds]:
    // every row while there are at most two per pixel, else per pixel its lowest and highest
    // row. Each point is a row's (time, value).
    static QList<QPointF> PixelPoints(const std::vector<TraceRow>& rows, Quantity quantity,
                                      double start, double seconds, int columns);
    // The value of a quantity in a row (the trace column it plots).
    static double ValueOf(const TraceRow& row, Quantity quantity);
    // The charts' titles with their units.
    static QString TitleOf(Quantity quantity);

    // Redraws now if a row came in since the last redraw (the frame timer calls it too).
    void Redraw();
    int RedrawCount() const { return m_redraws; }

    // The panel as a picture, and the plotted rows in the trace's CSV form.
    bool SavePng(const QString& path);
    bool SaveCsv(const QString& path) const;
    // Before a save the operator chose: whether the file may be written (the window's check asks
    // before replacing a file and refuses one its run reads or writes). Without one, the file
    // dialog asks before replacing.
    using SaveCheck = std::function<bool(QWidget* parent, const QString& path)>;
    void SetSaveCheck(SaveCheck check) { m_saveCheck = std::move(check); }

public slots:
    // Ask the operator where to save, then save.
    void AskSavePng();
    void AskSaveCsv();

signals:
    void WindowSecondsChanged(double seconds);

private:
    struct Chart {
        QChart* chart = nullptr;
        QChartView* view = nullptr;
        QLineSeries* series = nullptr;
        QValueAxis* time = nullptr;
        QValueAxis* value = nullptr;
    };
    Chart m_charts[kQuantityCount];
    std::deque<TraceRow> m_rows;
    double m_windowSeconds = kDefaultWindowSeconds;
    bool m_stale = false;
    int m_redraws = 0;
    QTimer* m_frameTimer = nullptr;
    QDoubleSpinBox* m_windowBox = nullptr;
    SaveCheck m_saveCheck;

    QString AskSavePath(const QString& caption, const QString& name, const QString& filter);
};
