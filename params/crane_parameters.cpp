// The process-wide parameter set and its load and save against the settings store.
#include "params/crane_parameters.h"

#include <cmath>
#include <string>

#include "params/millimetres.h"
#include "params/number_text.h"
#include "params/settings_store.h"

// Constant-initialised: the cabling defaults in metres, the load mass, every other field 0.
CraneParameters theCraneParameters = {
    0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0,
    1.3, 5.78, 5.38, 0.8, 5.55, 5.35,
    0.0, 0.0,
    0, 0, 0, 0, 0, 0,
    25000.0, 0.0,
};

namespace {

SettingsStore* currentStore = nullptr;

const char* const kDrives = "Drives";
const char* const kCabling = "Cabling";
const char* const kCableDynamics = "Cable Dynamics";
const char* const kControllers = "Controllers";

double ReadNumber(SettingsStore& store, const char* section, const char* key, const char* defaultText) {
    return TextToNumber(store.GetString(section, key, defaultText));
}

double ReadMillimetres(SettingsStore& store, const char* key, std::uint32_t defaultNumber) {
    return MetresFromMillimetres(store.GetInt(kCabling, key, defaultNumber));
}

std::int32_t ReadChoice(SettingsStore& store, const char* key) {
    // The store's unsigned number reinterpreted: all 32 bits set is -1.
    return static_cast<std::int32_t>(store.GetInt(kControllers, key, 0));
}

// The general form, except that an infinity is written as a text that reads back as infinity.
std::string NumberText(double v, int digits) {
    if (std::isinf(v)) {
        return v < 0 ? "-1.e+999" : "1.e+999";
    }
    return GeneralForm(v, digits);
}

void WriteNumber(SettingsStore& store, const char* section, const char* key, double v, int digits) {
    store.WriteString(section, key, NumberText(v, digits));
}

}  // namespace

void LoadCraneParameters(SettingsStore& store) {
    CraneParameters& p = theCraneParameters;
    p.wxAccel = ReadNumber(store, kDrives, "WXACCEL", "1.5");
    p.wxVeloc = ReadNumber(store, kDrives, "WXVELOC", "0.5");
    p.wxMax = ReadNumber(store, kDrives, "WXMAX", "0.5");
    p.wxMin = ReadNumber(store, kDrives, "WXMIN", "-0.5");
    p.txAccel = ReadNumber(store, kDrives, "TXACCEL", "2");
    p.txVeloc = ReadNumber(store, kDrives, "TXVELOC", "4");
    p.txMax = ReadNumber(store, kDrives, "TXMAX", "55");
    p.txMin = ReadNumber(store, kDrives, "TXMIN", "-55");
    p.clAccel = ReadNumber(store, kDrives, "CLACCEL", "2");
    p.clVeloc = ReadNumber(store, kDrives, "CLVELOC", "2");
    p.clMax = ReadNumber(store, kDrives, "CLMAX", "55");
    p.clMin = ReadNumber(store, kDrives, "CLMIN", "6");

    p.a12 = ReadMillimetres(store, "A12", 1300);
    p.a23 = ReadMillimetres(store, "A23", 5780);
    p.a14 = ReadMillimetres(store, "A14", 5380);
    p.c12 = ReadMillimetres(store, "C12", 800);
    p.c23 = ReadMillimetres(store, "C23", 5550);
    p.c14 = ReadMillimetres(store, "C14", 5350);

    p.ks = ReadNumber(store, kCableDynamics, "KS", "2.0e7");
    p.ds = ReadNumber(store, kCableDynamics, "DS", "2.0e6");

    // Choices outside 0..4 are passed on unchanged; the simulation only uses 1..4 as buttons.
    p.skew = ReadChoice(store, "Skew");
    p.sway = ReadChoice(store, "Sway");
    p.swing = ReadChoice(store, "Swing");
    p.skewMode = ReadChoice(store, "Skewmode");
    p.swayMode = ReadChoice(store, "Swaymode");
    p.swingMode = ReadChoice(store, "Swingmode");
}

void SaveCraneParameters(SettingsStore& store) {
    const CraneParameters& p = theCraneParameters;
    WriteNumber(store, kDrives, "WXACCEL", p.wxAccel, 5);
    WriteNumber(store, kDrives, "WXVELOC", p.wxVeloc, 5);
    WriteNumber(store, kDrives, "WXMAX", p.wxMax, 5);
    WriteNumber(store, kDrives, "WXMIN", p.wxMin, 5);
    WriteNumber(store, kDrives, "TXACCEL", p.txAccel, 5);
    WriteNumber(store, kDrives, "TXVELOC", p.txVeloc, 5);
    WriteNumber(store, kDrives, "TXMAX", p.txMax, 5);
    WriteNumber(store, kDrives, "TXMIN", p.txMin, 5);
    WriteNumber(store, kDrives, "CLACCEL", p.clAccel, 5);
    WriteNumber(store, kDrives, "CLVELOC", p.clVeloc, 5);
    WriteNumber(store, kDrives, "CLMAX", p.clMax, 5);
    WriteNumber(store, kDrives, "CLMIN", p.clMin, 5);

    store.WriteInt(kCabling, "A12", MillimetreBits(p.a12));
    store.WriteInt(kCabling, "A23", MillimetreBits(p.a23));
    store.WriteInt(kCabling, "A14", MillimetreBits(p.a14));
    store.WriteInt(kCabling, "C12", MillimetreBits(p.c12));
    store.WriteInt(kCabling, "C23", MillimetreBits(p.c23));
    store.WriteInt(kCabling, "C14", MillimetreBits(p.c14));

    store.WriteInt(kControllers, "Skew", p.skew);
    store.WriteInt(kControllers, "Sway", p.sway);
    store.WriteInt(kControllers, "Swing", p.swing);
    store.WriteInt(kControllers, "Skewmode", p.skewMode);
    store.WriteInt(kControllers, "Swaymode", p.swayMode);
    store.WriteInt(kControllers, "Swingmode", p.swingMode);

    WriteNumber(store, kCableDynamics, "KS", p.ks, 10);
    WriteNumber(store, kCableDynamics, "DS", p.ds, 10);
}

void SetCurrentSettingsStore(SettingsStore* store) { currentStore = store; }

SettingsStore* CurrentSettingsStore() { return currentStore; }

void LoadCraneParameters() {
    if (currentStore != nullptr) {
        LoadCraneParameters(*currentStore);
    }
}

void SaveCraneParameters() {
    if (currentStore != nullptr) {
        SaveCraneParameters(*currentStore);
    }
}
