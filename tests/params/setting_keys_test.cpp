// One setting applied from its text does exactly what loading does when the store holds that
// text under that key, for every one of the 26 keys.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "params/crane_parameters.h"
#include "params/persisted_parameters.h"
#include "params/setting_keys.h"
#include "params/settings_store.h"

namespace {

// A store that holds one value (as text or as a whole number) under one key.
class OneValueStore : public SettingsStore {
public:
    OneValueStore(std::string key, std::string text)
        : key_(std::move(key)), text_(std::move(text)) {}
    std::string GetString(const std::string&, const std::string& key,
                          const std::string& fallback) override {
        return key == key_ ? text_ : fallback;
    }
    std::uint32_t GetInt(const std::string&, const std::string& key,
                         std::uint32_t fallback) override {
        std::uint32_t number = 0;
        return key == key_ && ParseStoredNumber(text_, number) ? number : fallback;
    }
    bool WriteString(const std::string&, const std::string&, const std::string&) override {
        return false;
    }
    bool WriteInt(const std::string&, const std::string&, std::int32_t) override { return false; }

private:
    std::string key_;
    std::string text_;
};

TEST(SettingKeys, EachKeyAppliesAsLoadingFromTheStoreWould) {
    ASSERT_EQ(std::size(kPersistedParameters), 26u);
    for (const SettingKey& key : kPersistedParameters) {
        const std::string text = key.storedAs == StoredAs::kNumberText ? "7.25e3x" : "4294967295";
        OneValueStore empty("", "");
        LoadCraneParameters(empty);
        CraneParameters applied = theCraneParameters;
        ApplySetting(applied, key.key, text);

        OneValueStore holding(key.key, text);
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
    CraneParameters other = DefaultCraneParameters();
    other.txVeloc = 9.0;
    other.skew = 3;
    const auto all = AllSettings(wanted);
    EXPECT_EQ(all.size(), std::size(kPersistedParameters));
    for (const auto& [key, value] : all)
        ApplySetting(other, key, value);
    EXPECT_TRUE(ChangedSettings(wanted, other).empty());
}

}  // namespace
