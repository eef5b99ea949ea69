// An exercise's demonstration in the window ("Show me"): the recording shipped beside the
// exercise (NAME.demo.csv beside NAME.json) played as the run's input from the exercise's first
// tick, while the operator's keys and stick wait.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

#include "run/command_rows_source.h"
#include "run/run_loop.h"

class CDemonstration : public InputSource {
public:
    // The demonstration beside an exercise file, or empty when there is none.
    static QString PathFor(const QString& exercisePath);

    // Reads the recording, its rows starting from `atStart` (the exercise's field texts); raises
    // std::runtime_error with one line naming the file and the line.
    CDemonstration(const QString& path, const OperatorInput& atStart);

    // The input of the demonstration's next tick, from its first; the run's tick number is not
    // the demonstration's.
    OperatorInput Next(std::int64_t tick, std::vector<SettingAssignment>& settings) override;

private:
    std::optional<CommandRowsSource> m_rows;
    std::int64_t m_tick = 0;
};
