// The scene log: one line per value the scene link sends, "tick,node,field,v1,v2,v3[,v4]",
// the floats in 9 significant digits.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "output_file.h"
#include "params/repeated_number_text.h"
#include "run/run_loop.h"

class SceneLog : public RunObserver {
public:
    explicit SceneLog(OutputFile& out) : out_(out) { BeforeTick(0); }
    // The lines of a tick carry its number; after it, a failed write ends the run.
    void BeforeTick(std::int64_t tick) override;
    void AfterTick(const TickReport&) override { ThrowIfFailed(); }
    // Called from within the tick, where errors are the tick's: a failed write is kept for
    // ThrowIfFailed and ends the log.
    void Record(std::string_view node, std::string_view field, const float* value, int count);
    // After the tick: raises the WriteError of a failed write.
    void ThrowIfFailed() const;

private:
    OutputFile& out_;
    std::string failure_;
    // The tick's number and its comma, which begin each of its lines.
    char tickText_[24] = {};
    std::size_t tickTextSize_ = 0;
    // The n-th value of a tick's n-th line is often the one of the tick before (a fixed node, a
    // resting crane): kept per place, its text is copied.
    std::vector<RepeatedNumberText> places_;
    std::size_t recorded_ = 0;  // values recorded in this tick so far
};
