/*
 * Formats scene values as CSV lines straight into the output's buffer. BeforeTick prepares the
 * line prefix and restarts the count of values, Record appends one line per call, and
 * ThrowIfFailed raises a failure that Record kept.
 */
#include "scene_log.h"

#include <charconv>
#include <cstring>

#include "params/number_text.h"

void SceneLog::BeforeTick(std::int64_t tick) {
    // One byte is held back for the comma; a 64-bit number takes at most 20 characters.
    char* end = std::to_chars(tickText_, tickText_ + sizeof tickText_ - 1, tick).ptr;
    *end++ = ',';
    tickTextSize_ = static_cast<std::size_t>(end - tickText_);
    recorded_ = 0;
}

void SceneLog::Record(std::string_view node, std::string_view field, const float* value,
                      int count) {
    if (!failure_.empty())
        return;
    const auto copy = [](char* out, std::string_view text) {
        std::memcpy(out, text.data(), text.size());
        return out + text.size();
    };
    try {
        const std::size_t room = sizeof tickText_ + node.size() + field.size() + 2 +
                                 static_cast<std::size_t>(count) * (1 + kSignificantTextRoom) + 1;
        char* const start = out_.Reserve(room);
        // Copies all 24 bytes though fewer may count; the node then overwrites the rest, so the
        // room above includes the full array.
        std::memcpy(start, tickText_, sizeof tickText_);  // a fixed size copies quicker
        char* out = copy(start + tickTextSize_, node);
        *out++ = ',';
        out = copy(out, field);
        if (places_.size() < recorded_ + static_cast<std::size_t>(count))
            places_.resize(recorded_ + static_cast<std::size_t>(count));
        RepeatedNumberText* place = places_.data() + recorded_;
        recorded_ += static_cast<std::size_t>(count);
        const char* previous = nullptr;  // the text of the value before, in this line
        for (int i = 0; i < count; ++i) {
            *out++ = ',';
            // Compares bits, not values: 0 and -0 differ and keep their own texts, while equal
            // NaNs match.
            if (i > 0 && std::memcmp(&value[i], &value[i - 1], sizeof(float)) == 0) {
                // A scale's three equal factors: the same text again.
                const std::size_t size = static_cast<std::size_t>(out - 1 - previous);
                std::memcpy(out, previous, size);
                previous = out;
                out += size;
            } else {
                previous = out;
                out = place[i].Write(out, static_cast<double>(value[i]), 9);
            }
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
