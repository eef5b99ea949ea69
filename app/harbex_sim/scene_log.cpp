#include "scene_log.h"

#include <string>

#include "params/number_text.h"

void SceneLog::Record(std::string_view node, std::string_view field, const float* value, int count)
{
    std::string line = std::to_string(tick_);
    line += ',';
    line += node;
    line += ',';
    line += field;
    for (int i = 0; i < count; ++i) {
        line += ',';
        line += FormatSignificant(static_cast<double>(value[i]), 9);
    }
    line += '\n';
    out_.Write(line);
}
