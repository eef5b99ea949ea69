#include "scene_log.h"

#include <string>

#include "params/number_text.h"

void SceneLog::Record(std::string_view node, std::string_view field, const float* value,
                      int count) {
    if (!failure_.empty())
        return;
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
    try {
        out_.Write(line);
    } catch (const WriteError& error) {
        failure_ = error.what();
    }
}

void SceneLog::ThrowIfFailed() const {
    if (!failure_.empty())
        throw WriteError(failure_);
}
