// The scene log: one line per value the scene link sends, "tick,node,field,v1,v2,v3[,v4]",
// the floats in 9 significant digits.
#pragma once

#include <cstdint>
#include <string_view>

#include "output_file.h"

class SceneLog {
public:
    explicit SceneLog(OutputFile& out) : out_(out) {}
    void SetTick(std::int64_t tick) { tick_ = tick; }
    void Record(std::string_view node, std::string_view field, const float* value, int count);

private:
    OutputFile& out_;
    std::int64_t tick_ = 0;
};
