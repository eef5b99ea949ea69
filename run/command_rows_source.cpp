/*
 * Plays rows back by exact tick match, at most one per call, so rows need strictly rising ticks
 * and Next must be called for each row's tick.
 */
#include "run/command_rows_source.h"

#include <utility>

CommandRowsSource::CommandRowsSource(std::vector<CommandRow> rows, const OperatorInput& atStart)
    : rows_(std::move(rows)), input_(atStart) {}

OperatorInput CommandRowsSource::Next(std::int64_t tick, std::vector<SettingAssignment>& settings) {
    input_.reset = false;
    rowBegan_ = next_ < rows_.size() && rows_[next_].tick == tick;
    if (rowBegan_) {
        const CommandRow& row = rows_[next_++];
        settings = row.settings;
        input_ = row.input;
    }
    return input_;
}
