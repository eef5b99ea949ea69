#include "params/setting_keys.h"

#include "params/error_text.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "params/millimetres.h"
#include "params/number_text.h"

namespace {

using Kind = SettingKey::Kind;
using P = CraneParameters;

SettingKey Text(const char* section, const char* key, double P::*number) {
    return {section, key, Kind::kText, number, nullptr};
}
SettingKey Millimetres(const char* key, double P::*number) {
    return {"Cabling", key, Kind::kMillimetres, number, nullptr};
}
SettingKey Choice(const char* key, std::int32_t P::*choice) {
    return {"Controllers", key, Kind::kChoice, nullptr, choice};
}

}  // namespace

const std::vector<SettingKey>& SettingKeys() {
    static const std::vector<SettingKey> keys = {
        Text("Drives", "WXACCEL", &P::wxAccel), Text("Drives", "WXVELOC", &P::wxVeloc),
        Text("Drives", "WXMAX", &P::wxMax),     Text("Drives", "WXMIN", &P::wxMin),
        Text("Drives", "TXACCEL", &P::txAccel), Text("Drives", "TXVELOC", &P::txVeloc),
        Text("Drives", "TXMAX", &P::txMax),     Text("Drives", "TXMIN", &P::txMin),
        Text("Drives", "CLACCEL", &P::clAccel), Text("Drives", "CLVELOC", &P::clVeloc),
        Text("Drives", "CLMAX", &P::clMax),     Text("Drives", "CLMIN", &P::clMin),
        Millimetres("A12", &P::a12),            Millimetres("A23", &P::a23),
        Millimetres("A14", &P::a14),            Millimetres("C12", &P::c12),
        Millimetres("C23", &P::c23),            Millimetres("C14", &P::c14),
        Text("Cable Dynamics", "KS", &P::ks),   Text("Cable Dynamics", "DS", &P::ds),
        Choice("Skew", &P::skew),               Choice("Sway", &P::sway),
        Choice("Swing", &P::swing),             Choice("Skewmode", &P::skewMode),
        Choice("Swaymode", &P::swayMode),       Choice("Swingmode", &P::swingMode),
    };
    return keys;
}

const SettingKey* FindSettingKey(const std::string& key) {
    for (const SettingKey& candidate : SettingKeys()) {
        if (key == candidate.key) {
            return &candidate;
        }
    }
    return nullptr;
}

bool ParseStoredNumber(const std::string& text, std::uint32_t& number) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (begin != end && *begin == '+') {
        ++begin;
    }
    std::int64_t value = 0;
    const auto result = std::from_chars(begin, end, value);
    if (begin == end || result.ec != std::errc() || result.ptr != end) {
        return false;
    }
    if (value < -2147483648LL || value > 4294967295LL) {
        return false;
    }
    number = static_cast<std::uint32_t>(value < 0 ? value + 4294967296LL : value);
    return true;
}

std::string SettingProblem(const std::string& key, const std::string& value) {
    const SettingKey* found = FindSettingKey(key);
    if (found == nullptr) {
        return "unknown settings key " + Quoted(key);
    }
    std::uint32_t number = 0;
    if (found->kind != Kind::kText && !ParseStoredNumber(value, number)) {
        return key + " takes a whole number" +
               std::string(found->kind == Kind::kMillimetres ? " of millimetres" : "") +
               " from -2147483648 to 4294967295, not " + Quoted(value);
    }
    return {};
}

void ApplySetting(CraneParameters& parameters, const std::string& key, const std::string& value) {
    const SettingKey* found = FindSettingKey(key);
    if (found == nullptr) {
        return;
    }
    std::uint32_t number = 0;
    switch (found->kind) {
    case Kind::kText:
        parameters.*found->number = TextToNumber(value);
        break;
    case Kind::kMillimetres:
        if (ParseStoredNumber(value, number)) {
            parameters.*found->number = MetresFromMillimetres(number);
        }
        break;
    case Kind::kChoice:
        if (ParseStoredNumber(value, number)) {
            parameters.*found->choice = static_cast<std::int32_t>(number);
        }
        break;
    }
}

std::string SettingText(const CraneParameters& parameters, const SettingKey& key) {
    switch (key.kind) {
    case Kind::kText: {
        const double v = parameters.*key.number;
        if (std::isinf(v)) {
            return v < 0 ? "-1.e+999" : "1.e+999";
        }
        return FormatSignificant(v, 17);
    }
    case Kind::kMillimetres:
        return std::to_string(MillimetreBits(parameters.*key.number));
    case Kind::kChoice:
        return std::to_string(parameters.*key.choice);
    }
    return {};
}

std::vector<std::pair<std::string, std::string>> ChangedSettings(const CraneParameters& before,
                                                                 const CraneParameters& after) {
    std::vector<std::pair<std::string, std::string>> changed;
    for (const SettingKey& key : SettingKeys()) {
        bool same = true;
        if (key.kind == Kind::kChoice) {
            same = before.*key.choice == after.*key.choice;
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
