// The operator's input from the rows of a commands file or a recording: a row's input holds
// from its tick until the next row; its Reset and its settings count for its tick only. After
// the last row its input holds.
#pragma once

#include <cstddef>
#include <vector>

#include "run/run_loop.h"

class CommandRowsSource : public InputSource {
public:
    // Before the first row: `atStart` (the stick at rest and the field texts in force).
    CommandRowsSource(std::vector<CommandRow> rows, const OperatorInput& atStart);

    OperatorInput Next(std::int64_t tick, std::vector<SettingAssignment>& settings) override;

    // Whether the tick just taken began a row, and whether every row has been taken.
    bool RowBegan() const { return rowBegan_; }
    bool Ended() const { return next_ >= rows_.size(); }

private:
    std::vector<CommandRow> rows_;
    std::size_t next_ = 0;
    OperatorInput input_;
    bool rowBegan_ = false;
};
