// The persisted parameters as the tests expect them, written out here on their own rather than
// taken from the parameter table, so that a wrong entry in the table fails a test: section, key,
// how the store holds the value, the text a save of the defaults writes, the default an empty
// store loads, and the field it fills. In load order.
#pragma once

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "params/crane_parameters.h"

namespace expected {

enum class Held { kText5, kText10, kMillimetres, kWhole };

struct Parameter {
    const char* section;
    const char* key;
    Held held;
    const char* savedDefault;  // as a save of the defaults writes it
    double loadedDefault;
    double CraneParameters::*number;
    std::int32_t CraneParameters::*whole;
};

using P = CraneParameters;
inline const Parameter kParameters[] = {
    {"Drives", "WXACCEL", Held::kText5, "1.5", 1.5, &P::wxAccel, nullptr},
    {"Drives", "WXVELOC", Held::kText5, "0.5", 0.5, &P::wxVeloc, nullptr},
    {"Drives", "WXMAX", Held::kText5, "0.5", 0.5, &P::wxMax, nullptr},
    {"Drives", "WXMIN", Held::kText5, "-0.5", -0.5, &P::wxMin, nullptr},
    {"Drives", "TXACCEL", Held::kText5, "2.", 2, &P::txAccel, nullptr},
    {"Drives", "TXVELOC", Held::kText5, "4.", 4, &P::txVeloc, nullptr},
    {"Drives", "TXMAX", Held::kText5, "55.", 55, &P::txMax, nullptr},
    {"Drives", "TXMIN", Held::kText5, "-55.", -55, &P::txMin, nullptr},
    {"Drives", "CLACCEL", Held::kText5, "2.", 2, &P::clAccel, nullptr},
    {"Drives", "CLVELOC", Held::kText5, "2.", 2, &P::clVeloc, nullptr},
    {"Drives", "CLMAX", Held::kText5, "55.", 55, &P::clMax, nullptr},
    {"Drives", "CLMIN", Held::kText5, "6.", 6, &P::clMin, nullptr},
    {"Cabling", "A12", Held::kMillimetres, "1300", 1.3, &P::a12, nullptr},
    {"Cabling", "A23", Held::kMillimetres, "5780", 5.78, &P::a23, nullptr},
    {"Cabling", "A14", Held::kMillimetres, "5380", 5.38, &P::a14, nullptr},
    {"Cabling", "C12", Held::kMillimetres, "800", 0.8, &P::c12, nullptr},
    {"Cabling", "C23", Held::kMillimetres, "5550", 5.55, &P::c23, nullptr},
    {"Cabling", "C14", Held::kMillimetres, "5350", 5.35, &P::c14, nullptr},
    {"Cable Dynamics", "KS", Held::kText10, "20000000.", 2.0e7, &P::ks, nullptr},
    {"Cable Dynamics", "DS", Held::kText10, "2000000.", 2.0e6, &P::ds, nullptr},
    {"Controllers", "Skew", Held::kWhole, "0", 0, nullptr, &P::skew},
    {"Controllers", "Sway", Held::kWhole, "0", 0, nullptr, &P::sway},
    {"Controllers", "Swing", Held::kWhole, "0", 0, nullptr, &P::swing},
    {"Controllers", "Skewmode", Held::kWhole, "0", 0, nullptr, &P::skewMode},
    {"Controllers", "Swaymode", Held::kWhole, "0", 0, nullptr, &P::swayMode},
    {"Controllers", "Swingmode", Held::kWhole, "0", 0, nullptr, &P::swingMode},
};

// A save writes the sections in this order, each in load order.
inline const char* const kSaveSections[] = {"Drives", "Cabling", "Controllers", "Cable Dynamics"};

inline bool IsText(const Parameter& p) { return p.held == Held::kText5 || p.held == Held::kText10; }

inline double Value(const CraneParameters& params, const Parameter& p) {
    return p.number ? params.*p.number : static_cast<double>(params.*p.whole);
}

// The keys of one section, in load order.
inline std::vector<std::string> KeysOf(const std::string& section) {
    std::vector<std::string> keys;
    for (const Parameter& p : kParameters) {
        if (section == p.section) {
            keys.push_back(p.key);
        }
    }
    return keys;
}

// The cabling in metres, as the defaults (and the static initial values) have it.
inline void ExpectDefaultCabling(const CraneParameters& params) {
    for (const Parameter& p : kParameters) {
        if (p.held == Held::kMillimetres) {
            EXPECT_EQ(Value(params, p), p.loadedDefault) << p.key;
        }
    }
}

// The 26 persisted fields as an empty store loads them.
inline void ExpectLoadedDefaults(const CraneParameters& params) {
    for (const Parameter& p : kParameters) {
        EXPECT_EQ(Value(params, p), p.loadedDefault) << p.key;
    }
}

}  // namespace expected
