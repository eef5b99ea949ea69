#include "scene_log.h"

#include <charconv>
#include <cstring>

#include "params/number_text.h"

void SceneLog::Record(std::string_view node, std::string_view field, const float* value,
                      int count) {
    if (!failure_.empty())
        return;
    const auto copy = [](char* out, std::string_view text) {
        std::memcpy(out, text.data(), text.size());
        return out + text.size();
    };
    try {
        const std::size_t room = 24 + node.size() + field.size() + 2 +
                                 static_cast<std::size_t>(count) * (1 + kSignificantTextRoom) + 1;
        char* const start = out_.Reserve(room);
        char* out = std::to_chars(start, start + 24, tick_).ptr;
        *out++ = ',';
        out = copy(out, node);
        *out++ = ',';
        out = copy(out, field);
        for (int i = 0; i < count; ++i) {
            *out++ = ',';
            out = WriteSignificant(out, static_cast<double>(value[i]), 9);
        }
        *out++ = '\n';
        out_.Advance(out);
    } catch (const WriteError& error) {
        failure_ = error.what();
    }
}

void SceneLog::ThrowIfFailed() const {
    if (!failure_.empty())
        throw WriteError(failure_);
}
