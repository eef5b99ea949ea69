// The 26 parameters kept in the settings store: where each is kept, in what form, its default and
// the field of the parameter set it fills. Load, save, harbex-sim's --set and the defaults all
// read this one table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "params/crane_parameters.h"

// How a value is kept in the store.
enum class StoredAs {
    kNumberText,   // text in the general form of `digits` digits, read back by TextToNumber
    kMillimetres,  // a whole number of millimetres; the field holds metres
    kWholeNumber,  // a whole number; the field holds its 32 bits as a signed int
};

struct PersistedParameter {
    const char* section;
    const char* key;
    StoredAs storedAs;
    const char* defaultText;               // kNumberText: the text an empty store gives
    std::uint32_t defaultNumber;           // the other forms: the number an empty store gives
    int digits;                            // kNumberText: significant digits of the saved text
    double CraneParameters::*number;       // the field of a number text or of millimetres
    std::int32_t CraneParameters::*whole;  // the field of a whole number
};

inline constexpr const char* kDrivesSection = "Drives";
inline constexpr const char* kCablingSection = "Cabling";
inline constexpr const char* kCableDynamicsSection = "Cable Dynamics";
inline constexpr const char* kControllersSection = "Controllers";

namespace persisted_detail {

constexpr PersistedParameter Drive(const char* key, const char* defaultText,
                                   double CraneParameters::*field) {
    return {kDrivesSection, key, StoredAs::kNumberText, defaultText, 0, 5, field, nullptr};
}
constexpr PersistedParameter Cabling(const char* key, std::uint32_t millimetres,
                                     double CraneParameters::*field) {
    return {kCablingSection, key, StoredAs::kMillimetres, nullptr, millimetres, 0, field, nullptr};
}
constexpr PersistedParameter CableDynamics(const char* key, const char* defaultText,
                                           double CraneParameters::*field) {
    return {kCableDynamicsSection, key, StoredAs::kNumberText, defaultText, 0, 10, field, nullptr};
}
constexpr PersistedParameter Controller(const char* key, std::int32_t CraneParameters::*field) {
    return {kControllersSection, key, StoredAs::kWholeNumber, nullptr, 0, 0, nullptr, field};
}

}  // namespace persisted_detail

// In the order they are loaded.
inline constexpr PersistedParameter kPersistedParameters[] = {
    persisted_detail::Drive("WXACCEL", "1.5", &CraneParameters::wxAccel),
    persisted_detail::Drive("WXVELOC", "0.5", &CraneParameters::wxVeloc),
    persisted_detail::Drive("WXMAX", "0.5", &CraneParameters::wxMax),
    persisted_detail::Drive("WXMIN", "-0.5", &CraneParameters::wxMin),
    persisted_detail::Drive("TXACCEL", "2", &CraneParameters::txAccel),
    persisted_detail::Drive("TXVELOC", "4", &CraneParameters::txVeloc),
    persisted_detail::Drive("TXMAX", "55", &CraneParameters::txMax),
    persisted_detail::Drive("TXMIN", "-55", &CraneParameters::txMin),
    persisted_detail::Drive("CLACCEL", "2", &CraneParameters::clAccel),
    persisted_detail::Drive("CLVELOC", "2", &CraneParameters::clVeloc),
    persisted_detail::Drive("CLMAX", "55", &CraneParameters::clMax),
    persisted_detail::Drive("CLMIN", "6", &CraneParameters::clMin),
    persisted_detail::Cabling("A12", 1300, &CraneParameters::a12),
    persisted_detail::Cabling("A23", 5780, &CraneParameters::a23),
    persisted_detail::Cabling("A14", 5380, &CraneParameters::a14),
    persisted_detail::Cabling("C12", 800, &CraneParameters::c12),
    persisted_detail::Cabling("C23", 5550, &CraneParameters::c23),
    persisted_detail::Cabling("C14", 5350, &CraneParameters::c14),
    persisted_detail::CableDynamics("KS", "2.0e7", &CraneParameters::ks),
    persisted_detail::CableDynamics("DS", "2.0e6", &CraneParameters::ds),
    // Choices outside 0..4 are passed on unchanged; the simulation only uses 1..4 as buttons.
    persisted_detail::Controller("Skew", &CraneParameters::skew),
    persisted_detail::Controller("Sway", &CraneParameters::sway),
    persisted_detail::Controller("Swing", &CraneParameters::swing),
    persisted_detail::Controller("Skewmode", &CraneParameters::skewMode),
    persisted_detail::Controller("Swaymode", &CraneParameters::swayMode),
    persisted_detail::Controller("Swingmode", &CraneParameters::swingMode),
};
static_assert(std::size(kPersistedParameters) == 26);

// The sections in the order a save writes them: the cable dynamics last.
inline constexpr const char* kSaveSectionOrder[] = {kDrivesSection, kCablingSection,
                                                    kControllersSection, kCableDynamicsSection};

// The parameter with this settings key (matched exactly, case included), or null.
const PersistedParameter* FindPersistedParameter(std::string_view key);

// The parameter set before anything loads it: the cabling defaults in metres and the load mass,
// every other field 0.
constexpr CraneParameters StaticInitialParameters() {
    CraneParameters p{};
    for (const PersistedParameter& parameter : kPersistedParameters) {
        if (parameter.storedAs == StoredAs::kMillimetres) {
            p.*parameter.number = parameter.defaultNumber / 1000.0;
        }
    }
    p.loadMass = 25000.0;
    return p;
}

// The parameter set an empty store loads, with the load fields a new main window sets (Mass
// 25000, CG_Z 0).
CraneParameters DefaultCraneParameters();
