/*
 * Moves crane parameters between their stored text and the fields of a CraneParameters. The
 * persisted-parameter table drives both directions: a row's storedAs picks the conversion and its
 * member pointer picks the field, while the model is handled apart because it has no row.
 * SettingProblem judges a text and ApplySetting writes it, skipping an unknown key, model or
 * malformed whole number without a word, so the check has to come first. The listing functions get
 * their texts from SettingText.
 */
#include "params/setting_keys.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "params/error_text.h"
#include "params/millimetres.h"
#include "params/number_text.h"

const SettingKey* FindSettingKey(const std::string& key) { return FindPersistedParameter(key); }

bool ParseStoredNumber(const std::string& text, std::uint32_t& number) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    // from_chars takes a leading minus but no plus, so a plus is stepped over by hand.
    if (begin != end && *begin == '+') {
        ++begin;
    }
    std::int64_t value = 0;
    const auto result = std::from_chars(begin, end, value);
    // The whole text must be used up: "1.5" and "12 " stop early and fail, and an empty text or a
    // lone "+" leaves nothing to read.
    if (begin == end || result.ec != std::errc() || result.ptr != end) {
        return false;
    }
    if (value < -2147483648LL || value > 4294967295LL) {
        return false;
    }
    // A negative number becomes its 32-bit pattern: -1 + 4294967296 gives 4294967295.
    number = static_cast<std::uint32_t>(value < 0 ? value + 4294967296LL : value);
    return true;
}

std::string SettingProblem(const std::string& key, const std::string& value) {
    if (key == kModelKey) {
        if (!ParseModelName(value)) {
            return std::string(kModelKey) + " takes a model, " + kModelNames + ", not " +
                   Quoted(value);
        }
        return {};
    }
    const SettingKey* found = FindSettingKey(key);
    if (found == nullptr) {
        return "unknown settings key " + Quoted(key);
    }
    std::uint32_t number = 0;
    // A row held as number text is not checked here; its text goes to TextToNumber as it is.
    if (found->storedAs != StoredAs::kNumberText && !ParseStoredNumber(value, number)) {
        return key + " takes a whole number" +
               std::string(found->storedAs == StoredAs::kMillimetres ? " of millimetres" : "") +
               " from -2147483648 to 4294967295, not " + Quoted(value);
    }
    return {};
}

void ApplySetting(CraneParameters& parameters, const std::string& key, const std::string& value) {
    if (key == kModelKey) {
        if (const auto model = ParseModelName(value)) {
            parameters.model = *model;
        }
        return;
    }
    const SettingKey* found = FindSettingKey(key);
    if (found == nullptr) {
        return;
    }
    std::uint32_t number = 0;
    switch (found->storedAs) {
    case StoredAs::kNumberText:
        parameters.*found->number = TextToNumber(value);
        break;
    case StoredAs::kMillimetres:
        if (ParseStoredNumber(value, number)) {
            parameters.*found->number = MetresFromMillimetres(number);
        }
        break;
    case StoredAs::kWholeNumber:
        if (ParseStoredNumber(value, number)) {
            // The cast keeps the 32 bits, so "-1" and "4294967295" both set -1.
            parameters.*found->whole = static_cast<std::int32_t>(number);
        }
        break;
    }
}

std::string SettingText(const CraneParameters& parameters, const SettingKey& key) {
    switch (key.storedAs) {
    case StoredAs::kNumberText: {
        const double v = parameters.*key.number;
        if (std::isinf(v)) {
            // The exponent lies far past the largest double, about 1.8e308, so an infinity still
            // has a plain number as its text.
            return v < 0 ? "-1.e+999" : "1.e+999";
        }
        // 17 significant digits are enough to tell any two doubles apart; fewer could merge
        // neighbours.
        return FormatSignificant(v, 17);
    }
    case StoredAs::kMillimetres:
        return std::to_string(MillimetreBits(parameters.*key.number));
    case StoredAs::kWholeNumber:
        return std::to_string(parameters.*key.whole);
    }
    return {};
}

std::vector<std::pair<std::string, std::string>> ChangedSettings(const CraneParameters& before,
                                                                 const CraneParameters& after) {
    std::vector<std::pair<std::string, std::string>> changed;
    if (before.model != after.model) {
        changed.emplace_back(kModelKey, ModelName(after.model));
    }
    for (const SettingKey& key : kPersistedParameters) {
        bool same = true;
        // Only the field that storedAs selects is compared. A NaN with unchanged bits counts as
        // the same, where == would report it as changed.
        if (key.storedAs == StoredAs::kWholeNumber) {
            same = before.*key.whole == after.*key.whole;
        } else {
            // Bit for bit: -0 differs from 0.
            same = std::memcmp(&(before.*key.number), &(after.*key.number), sizeof(double)) == 0;
        }
        if (!same) {
            changed.emplace_back(key.key, SettingText(after, key));
        }
    }
    return changed;
}

std::vector<std::pair<std::string, std::string>> AllSettings(const CraneParameters& parameters) {
    std::vector<std::pair<std::string, std::string>> all;
    all.emplace_back(kModelKey, ModelName(parameters.model));
    for (const SettingKey& key : kPersistedParameters)
        all.emplace_back(key.key, SettingText(parameters, key));
    return all;
}

std::vector<std::pair<std::string, std::string>> SettingsOverDefaults(
    const CraneParameters& parameters) {
    CraneParameters defaults = DefaultCraneParameters();
    // With the model made equal, ChangedSettings adds no model entry, so the one inserted in front
    // below is the only one.
    defaults.model = parameters.model;
    std::vector<std::pair<std::string, std::string>> settings =
        ChangedSettings(defaults, parameters);
    settings.insert(settings.begin(), {kModelKey, ModelName(parameters.model)});
    return settings;
}
