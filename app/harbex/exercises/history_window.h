// The History window: the attempts kept in the history database, filtered by exercise and
// trainee, as a table (newest last) and as a plot of points over time, one line per exercise
// with its best attempt marked; Export CSV... writes the attempts shown.
#pragma once

#include <QDialog>
#include <QString>

#include <string>
#include <vector>

#include "exercise/attempt_history.h"

class QChart;
class QComboBox;
class QLabel;
class QTableWidget;

class CHistoryWindow : public QDialog {
    Q_OBJECT

public:
    CHistoryWindow(QWidget* parent, std::string historyPath);

    // The parent's History window, made on first use, brought to the front and read afresh.
    static CHistoryWindow* Open(QWidget* parent, const std::string& historyPath);

    // Reads the database again under the filters chosen.
    void Reload();
    // Chooses the filters (empty: all) and reloads.
    void Filter(const QString& exercise, const QString& trainee);
    // Writes the attempts shown as CSV, never over the database; empty or what went wrong.
    QString ExportCsv(const QString& path) const;

    const std::vector<AttemptRecord>& Shown() const { return m_shown; }
    QTableWidget* Table() const { return m_table; }
    QChart* Chart() const { return m_chart; }
    // Why the history could not be read, or empty.
    QString Problem() const;

private:
    void FillFilters(const AttemptHistory& history);
    void FillTable();
    void FillChart();
    void AskExport();

    std::string m_path;
    QComboBox* m_exercise = nullptr;
    QComboBox* m_trainee = nullptr;
    QTableWidget* m_table = nullptr;
    QChart* m_chart = nullptr;
    QLabel* m_problem = nullptr;
    std::vector<AttemptRecord> m_shown;
};
