// One setting applied from its text does exactly what loading does when the store holds that
// text under that key, for every one of the 26 keys.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "params/crane_parameters.h"
#include "params/memory_store.h"
#include "params/persisted_parameters.h"
#include "params/setting_keys.h"

namespace {

TEST(SettingKeys, EachKeyAppliesAsLoadingFromTheStoreWould) {
    ASSERT_EQ(std::size(kPersistedParameters), 26u);
    for (const SettingKey& key : kPersistedParameters) {
        const std::string text = key.storedAs == StoredAs::kNumberText ? "7.25e3x" : "4294967295";
        MemoryStore empty;
        LoadCraneParameters(empty);
        CraneParameters applied = theCraneParameters;
        ApplySetting(applied, key.key, text);

        MemoryStore holding;
        holding.WriteString(key.section, key.key, text);
        LoadCraneParameters(holding);
        EXPECT_EQ(std::memcmp(&applied, &theCraneParameters, sizeof applied), 0) << key.key;
        // And the text it gives back for the value applies that value again.
        LoadCraneParameters(empty);
        CraneParameters fresh = theCraneParameters;
        ApplySetting(fresh, key.key, SettingText(applied, key));
        EXPECT_TRUE(ChangedSettings(applied, fresh).empty()) << key.key;
    }
}

TEST(SettingKeys, RefusedAsTheCommandLineRefuses) {
    EXPECT_EQ(SettingProblem("KS", "anything at all"), "");
    EXPECT_EQ(SettingProblem("Skew", "-1"), "");
    EXPECT_EQ(SettingProblem("ks", "1"), "unknown settings key 'ks'");
    EXPECT_NE(SettingProblem("A12", "1300.5").find("whole number of millimetres"),
              std::string::npos);
    EXPECT_NE(SettingProblem("Sway", "4294967296").find("whole number"), std::string::npos);
}

// Every key, applied over any other parameter set, gives this one back bit for bit: what the
// window's exercise recording relies on in its first row.
TEST(SettingKeys, AllSettingsOverAnotherSetGiveThisOne) {
    CraneParameters wanted = DefaultCraneParameters();
    wanted.txAccel = 1.0 / 3.0;
    wanted.ks = 1.234567890123e7;
    wanted.a12 = 1.3;
    wanted.swing = 2;
    wanted.swayMode = 1;
    wanted.model = SimulationModel::kClassic;
    CraneParameters other = DefaultCraneParameters();
    other.txVeloc = 9.0;
    other.skew = 3;
    const auto all = AllSettings(wanted);
    // The model first, then every persisted parameter.
    ASSERT_EQ(all.size(), std::size(kPersistedParameters) + 1);
    EXPECT_EQ(all.front(), (std::pair<std::string, std::string>{"Model", "classic"}));
    for (const auto& [key, value] : all)
        ApplySetting(other, key, value);
    EXPECT_TRUE(ChangedSettings(wanted, other).empty());
    EXPECT_EQ(other.model, SimulationModel::kClassic);
}

// What a recording starts with: the model always, then what differs from an empty store's set.
TEST(SettingKeys, SettingsOverDefaultsNameTheModelAndWhatDiffers) {
    CraneParameters wanted = DefaultCraneParameters();
    EXPECT_EQ(SettingsOverDefaults(wanted),
              (std::vector<std::pair<std::string, std::string>>{{"Model", "stable"}}));
    wanted.ks = 7e6;
    wanted.sway = 3;
    wanted.model = SimulationModel::kClassic;
    const auto settings = SettingsOverDefaults(wanted);
    EXPECT_EQ(settings, (std::vector<std::pair<std::string, std::string>>{
                            {"Model", "classic"}, {"KS", "7000000"}, {"Sway", "3"}}));
    CraneParameters applied = DefaultCraneParameters();
    for (const auto& [key, value] : settings)
        ApplySetting(applied, key, value);
    EXPECT_TRUE(ChangedSettings(wanted, applied).empty());
}

TEST(SettingKeys, TheModelKeyTakesAModelsName) {
    EXPECT_EQ(SettingProblem("Model", "stable"), "");
    EXPECT_EQ(SettingProblem("Model", "classic"), "");
    EXPECT_EQ(SettingProblem("Model", "Classic"),
              "Model takes a model, classic or stable, not 'Classic'");
    EXPECT_EQ(SettingProblem("model", "stable"), "unknown settings key 'model'");
    CraneParameters p = DefaultCraneParameters();
    ApplySetting(p, "Model", "classic");
    EXPECT_EQ(p.model, SimulationModel::kClassic);
    EXPECT_EQ(ChangedSettings(DefaultCraneParameters(), p),
              (std::vector<std::pair<std::string, std::string>>{{"Model", "classic"}}));
}

}  // namespace
