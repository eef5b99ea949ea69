// Loading and saving the parameter set: fixed orders, defaults, text forms and lossless round trips.
#include "params/crane_parameters.h"

#include <gtest/gtest.h>

#include "expected_parameters.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "params/memory_store.h"
#include "params/number_text.h"
#include "params/settings_store.h"

namespace {

// Runs the load and save functions against stores held in memory and compares the global
// theCraneParameters and the store contents with the table in expected_parameters.h.
// RecordingStore logs each call, which shows the order and form of reads and writes; SlotStore
// keeps one slot per key and serves the sweeps over many values. A load fills the global from a
// store and a save writes it back, so a round trip is a load followed by a save, or the reverse.
// The parameters and the current store are global state, which the fixture resets around each
// test.
const double kInf = std::numeric_limits<double>::infinity();

// The store in memory, with every read and write recorded in order.
class RecordingStore : public MemoryStore {
public:
    std::string GetString(const std::string& section, const std::string& key,
                          const std::string& defaultText) override {
        // Text is logged in quotes and numbers without them, so a value written in the wrong kind
        // shows up as a different log line.
        log.push_back("get " + section + "/" + key);
        return MemoryStore::GetString(section, key, defaultText);
    }
    std::uint32_t GetInt(const std::string& section, const std::string& key,
                         std::uint32_t defaultNumber) override {
        log.push_back("get " + section + "/" + key);
        return MemoryStore::GetInt(section, key, defaultNumber);
    }
    bool WriteString(const std::string& section, const std::string& key,
                     const std::string& text) override {
        log.push_back("put " + section + "/" + key + "=\"" + text + "\"");
        return MemoryStore::WriteString(section, key, text);
    }
    bool WriteInt(const std::string& section, const std::string& key,
                  std::int32_t number) override {
        log.push_back("put " + section + "/" + key + "=" + std::to_string(number));
        return MemoryStore::WriteInt(section, key, number);
    }

    // What a store holds before the test: not recorded.
    void SetText(const std::string& section, const std::string& key, const std::string& text) {
        // The qualified call skips the logging override above, so preparing a store leaves the log
        // empty.
        MemoryStore::WriteString(section, key, text);
    }
    void SetNumber(const std::string& section, const std::string& key, std::uint32_t number) {
        // WriteInt takes a signed number. The cast carries the same 32 bits, so 0xFFFFFFFF goes in
        // as -1 and is read back as 4294967295.
        MemoryStore::WriteInt(section, key, static_cast<std::int32_t>(number));
    }
    const Value& At(const std::string& section, const std::string& key) const {
        // A missing key is reported as a failure, and the caller then gets this empty value, so
        // the test runs on instead of following a null pointer. It is static because it is
        // returned by reference.
        static const Value kNone{};
        const Value* value = Find(section, key);
        EXPECT_NE(value, nullptr) << section << "/" << key;
        return value ? *value : kNone;
    }

    std::vector<std::string> log;
};

// A key's position in these lists is also its slot number in SlotStore below, so their order
// matters and not only their contents.
const std::vector<std::string> kDriveKeys = expected::KeysOf("Drives");
const std::vector<std::string> kCablingKeys = expected::KeysOf("Cabling");
const std::vector<std::string> kControllerKeys = expected::KeysOf("Controllers");

class CraneParametersTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = theCraneParameters;
        // Zeroing the global makes a field that a load forgets stand out as 0 instead of keeping a
        // value from an earlier test. Clearing by bytes is only valid while CraneParameters stays
        // a plain structure of numbers.
        std::memset(static_cast<void*>(&theCraneParameters), 0, sizeof theCraneParameters);
    }
    void TearDown() override {
        theCraneParameters = saved_;
        // The stores are locals of the test bodies and are already destroyed here, so a pointer
        // left in place would dangle into the next test.
        SetCurrentSettingsStore(nullptr);
    }
    CraneParameters saved_{};
};

TEST_F(CraneParametersTest, EmptyStoreLoadsEveryDefaultInTheFixedOrder) {
    RecordingStore store;
    // Set before the load so that the last check can tell an untouched field from one that was
    // reset.
    theCraneParameters.loadMass = 123.0;
    LoadCraneParameters(store);

    std::vector<std::string> expectedReads;
    for (const expected::Parameter& e : expected::kParameters) {
        expectedReads.push_back(std::string("get ") + e.section + "/" + e.key);
    }
    EXPECT_EQ(store.log, expectedReads);
    // Loading defaults must not write them into the store.
    EXPECT_EQ(store.Size(), 0u);

    const CraneParameters& p = theCraneParameters;
    expected::ExpectLoadedDefaults(p);
    // The operator values are not persisted and stay as they were.
    EXPECT_EQ(p.loadMass, 123.0);
}

TEST_F(CraneParametersTest, SavingTheDefaultsWritesTheFixedOrderAndTexts) {
    RecordingStore empty;
    LoadCraneParameters(empty);
    RecordingStore store;
    SaveCraneParameters(store);
    std::vector<std::string> writes;
    // Saving goes section by section in the order of kSaveSections, which is given apart from the
    // order of the table that loading follows. Within a section the table order holds.
    for (const char* section : expected::kSaveSections) {
        for (const expected::Parameter& e : expected::kParameters) {
            if (std::string(e.section) != section) {
                continue;
            }
            const std::string value = expected::IsText(e)
                                          ? "\"" + std::string(e.savedDefault) + "\""
                                          : std::string(e.savedDefault);
            writes.push_back(std::string("put ") + e.section + "/" + e.key + "=" + value);
        }
    }
    EXPECT_EQ(store.log, writes);
}

// Each key loads into its own field, and only into that one; a save writes it back under the
// same key in its own form (text of 5 or 10 digits, whole millimetres, whole number).
TEST_F(CraneParametersTest, EachKeyFillsItsOwnFieldAndSavesBackInItsForm) {
    for (const expected::Parameter& e : expected::kParameters) {
        RecordingStore store;
        double value = 0;
        switch (e.held) {
        case expected::Held::kText5:
        case expected::Held::kText10:
            store.SetText(e.section, e.key, "3.14159265358979");
            value = 3.14159265358979;
            break;
        case expected::Held::kMillimetres:
            // The store holds whole millimetres and the field holds metres: 7251 becomes 7.251.
            store.SetNumber(e.section, e.key, 7251);
            value = 7.251;
            break;
        case expected::Held::kWhole:
            // Stored numbers are unsigned, but whole-number fields are signed: 0xFFFFFFFD is
            // 4294967293, which reads as -3.
            store.SetNumber(e.section, e.key, 0xFFFFFFFDu);
            value = -3;
            break;
        }
        // Clears what the previous round loaded, so that a field this load skips shows up as 0.
        std::memset(static_cast<void*>(&theCraneParameters), 0, sizeof theCraneParameters);
        LoadCraneParameters(store);
        for (const expected::Parameter& other : expected::kParameters) {
            const double loaded = expected::Value(theCraneParameters, other);
            // Both loops take references into the same table, so equal addresses mean the same
            // parameter. The other fields must hold their defaults, which catches a key that is
            // loaded into a second field as well.
            if (&other == &e) {
                EXPECT_EQ(loaded, value) << e.key;
            } else {
                EXPECT_EQ(loaded, other.loadedDefault) << other.key << " after " << e.key;
            }
        }

        // The save goes into the store that was loaded from and replaces the prepared entry, so
        // the checks below see what was written. 3.14159265358979 is long enough to tell the forms
        // apart: 3.1416 with 5 digits, 3.141592654 with 10.
        SaveCraneParameters(store);
        const MemoryStore::Value& saved = store.At(e.section, e.key);
        EXPECT_EQ(saved.isText, expected::IsText(e)) << e.key;
        switch (e.held) {
        case expected::Held::kText5:
            EXPECT_EQ(saved.text, "3.1416") << e.key;
            break;
        case expected::Held::kText10:
            EXPECT_EQ(saved.text, "3.141592654") << e.key;
            break;
        case expected::Held::kMillimetres:
            EXPECT_EQ(saved.number, 7251u) << e.key;
            break;
        case expected::Held::kWhole:
            EXPECT_EQ(saved.number, 0xFFFFFFFDu) << e.key;
            break;
        }
    }
}

TEST_F(CraneParametersTest, StoredValuesLoadAndSaveBack) {
    RecordingStore store;
    store.SetNumber("Cabling", "A12", 1234);
    store.SetText("Drives", "TXMAX", "55.");
    // Text that is no number loads as 0 and not as the default, which applies to a missing key. In
    // the next line the leading blank is skipped and the text after the number is ignored.
    store.SetText("Drives", "TXMIN", "abc");
    store.SetText("Drives", "CLMAX", " 12.5 m");
    store.SetText("Cable Dynamics", "KS", "1.5e7");
    store.SetNumber("Controllers", "Skew", 0xFFFFFFFFu);
    store.SetNumber("Controllers", "Swing", 3);
    LoadCraneParameters(store);
    const CraneParameters& p = theCraneParameters;
    EXPECT_EQ(p.a12, 1.234);
    EXPECT_EQ(p.txMax, 55.0);
    EXPECT_EQ(p.txMin, 0.0);
    EXPECT_EQ(p.clMax, 12.5);
    EXPECT_EQ(p.ks, 1.5e7);
    EXPECT_EQ(p.skew, -1);
    EXPECT_EQ(p.swing, 3);

    SaveCraneParameters(store);
    EXPECT_EQ(store.At("Cabling", "A12").number, 1234u);
    // Whole values are saved with a trailing point and no digits after it, as "55." or "0.", and
    // the load accepts that form.
    EXPECT_EQ(store.At("Drives", "TXMAX").text, "55.");
    EXPECT_EQ(store.At("Drives", "TXMIN").text, "0.");
    EXPECT_EQ(store.At("Drives", "CLMAX").text, "12.5");
    EXPECT_EQ(store.At("Cable Dynamics", "KS").text, "15000000.");
    EXPECT_EQ(store.At("Controllers", "Skew").number, 0xFFFFFFFFu);
}

TEST_F(CraneParametersTest, NoArgumentFormsUseTheCurrentStore) {
    theCraneParameters.wxAccel = 9.0;
    // With no current store set, both calls do nothing: the load does not even put the defaults in
    // place, so the 9.0 stays.
    LoadCraneParameters();
    SaveCraneParameters();
    EXPECT_EQ(theCraneParameters.wxAccel, 9.0);

    RecordingStore store;
    SetCurrentSettingsStore(&store);
    EXPECT_EQ(CurrentSettingsStore(), &store);
    SaveCraneParameters();
    EXPECT_EQ(store.At("Drives", "WXACCEL").text, "9.");
    store.SetText("Drives", "WXACCEL", "3.25");
    LoadCraneParameters();
    EXPECT_EQ(theCraneParameters.wxAccel, 3.25);
}

// A lean store for the sweeps: every key of a section answers from one slot per key.
class SlotStore : public SettingsStore {
public:
    std::uint32_t cabling[6] = {};
    std::uint32_t controllers[6] = {};
    // One text answers each text key, so a load puts the same value into all the drive and cable
    // fields at once. The defaults passed in are ignored.
    std::string text = "0";
    std::int32_t writtenCabling[6] = {};
    std::int32_t writtenControllers[6] = {};
    std::string writtenText[14];

    std::string GetString(const std::string&, const std::string&, const std::string&) override {
        return text;
    }
    std::uint32_t GetInt(const std::string& section, const std::string& key,
                         std::uint32_t) override {
        return section == "Cabling" ? cabling[Slot(kCablingKeys, key)]
                                    : controllers[Slot(kControllerKeys, key)];
    }
    bool WriteString(const std::string& section, const std::string& key,
                     const std::string& value) override {
        // Drive keys use the slots before 12; of the cable dynamics keys, DS takes 13 and the
        // other one 12. A longer list of drive keys would run into these two slots and past the
        // array.
        const int slot = section == "Drives" ? Slot(kDriveKeys, key) : 12 + (key == "DS");
        writtenText[slot] = value;
        return true;
    }
    bool WriteInt(const std::string& section, const std::string& key,
                  std::int32_t number) override {
        if (section == "Cabling") {
            writtenCabling[Slot(kCablingKeys, key)] = number;
        } else {
            writtenControllers[Slot(kControllerKeys, key)] = number;
        }
        return true;
    }

private:
    static int Slot(const std::vector<std::string>& keys, const std::string& key) {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (key == keys[i]) {
                return static_cast<int>(i);
            }
        }
        // An unknown key fails the test but still returns a valid index, so the caller does not
        // write outside its array.
        ADD_FAILURE() << "unknown key " << key;
        return 0;
    }
};

// Every stored millimetre value must save back as the same 32 bits.
void ExpectCablingRoundTrips(SlotStore& store, const std::uint32_t (&values)[6]) {
    // The array parameter is fixed at six values, so source and destination have the same size for
    // this copy.
    std::memcpy(store.cabling, values, sizeof store.cabling);
    LoadCraneParameters(store);
    SaveCraneParameters(store);
    for (int i = 0; i < 6; ++i) {
        // The store receives a signed number, so the comparison goes through the unsigned type:
        // 4294967295 is written as -1 and must match again. A failed ASSERT leaves this helper,
        // and the calling loop goes on with the next value.
        ASSERT_EQ(static_cast<std::uint32_t>(store.writtenCabling[i]), values[i])
            << kCablingKeys[i];
    }
}

TEST_F(CraneParametersTest, StoredMillimetreBoundariesSaveBackUnchanged) {
    SlotStore store;
    // The values cluster where a conversion is likely to slip: around a whole metre, around
    // 2147483648, where the sign bit comes in, and at the top of the 32-bit range.
    const std::uint32_t boundaries[] = {
        0,           1,           999,         1000,        1001,        1806,     1300,       5780,
        2147483647u, 2147483648u, 2147483649u, 4294967294u, 4294967295u, 3000000u, 1234567891u};
    for (const std::uint32_t v : boundaries) {
        const std::uint32_t six[6] = {v, v, v, v, v, v};
        ExpectCablingRoundTrips(store, six);
    }
    // Every other stored number is covered by the conversion's own test (millimetres_test.cpp).
}

TEST_F(CraneParametersTest, CablingValuesRoundToTheNearestMillimetreAndSaturate) {
    // A save multiplies by 1000, rounds to the nearest whole number and limits the result to
    // -2147483648 up to 4294967295, then writes its 32 bits. So 4294967.295 m gives 4294967295,
    // written as -1; 5e6 m is above the range and ends at the same bits; -3e6 m stops at the
    // lowest signed number. NaN has no nearest number and is written as 0.
    const struct {
        double metres;
        std::int32_t written;
    } cases[] = {
        {1.001, 1001},
        {1.0004, 1000},
        {1.0006, 1001},
        {0.0005, 1},
        {-0.0004, 0},
        {-5.0, -5000},
        {4294967.295, -1},
        {2147483.648, std::numeric_limits<std::int32_t>::min()},
        {5e6, -1},
        {kInf, -1},
        {-3e6, std::numeric_limits<std::int32_t>::min()},
        {-kInf, std::numeric_limits<std::int32_t>::min()},
        {std::nan(""), 0},
        {1e300, -1},
    };
    RecordingStore store;
    for (const auto& c : cases) {
        theCraneParameters.c14 = c.metres;
        SaveCraneParameters(store);
        EXPECT_EQ(static_cast<std::int32_t>(store.At("Cabling", "C14").number), c.written)
            << c.metres;
    }
}

TEST_F(CraneParametersTest, ControllerValuesRoundTripOverTheWholeRange) {
    SlotStore store;
    std::vector<std::int64_t> values = {0,
                                        1,
                                        4,
                                        5,
                                        -1,
                                        -2,
                                        std::numeric_limits<std::int32_t>::min(),
                                        std::numeric_limits<std::int32_t>::max()};
    // The counter has 64 bits because the last step goes beyond the largest 32-bit number, which
    // would overflow a 32-bit counter and never end the loop. The step gives about 4300 values
    // spread over the range.
    for (std::int64_t v = std::numeric_limits<std::int32_t>::min();
         v <= std::numeric_limits<std::int32_t>::max(); v += 999983) {
        values.push_back(v);
    }
    for (const std::int64_t v : values) {
        const std::int32_t value = static_cast<std::int32_t>(v);
        // All six slots get the same value, so the check of the written slots covers each
        // controller key, although only two fields are looked at after the load.
        for (std::uint32_t& slot : store.controllers) {
            slot = static_cast<std::uint32_t>(value);
        }
        LoadCraneParameters(store);
        ASSERT_EQ(theCraneParameters.skew, value);
        ASSERT_EQ(theCraneParameters.swingMode, value);
        SaveCraneParameters(store);
        for (const std::int32_t written : store.writtenControllers) {
            ASSERT_EQ(written, value);
        }
    }
}

// A drive text saves as the value rounded to 5 digits (10 for the cable dynamics) and loads back
// as exactly that; infinity survives the trip.
TEST_F(CraneParametersTest, DriveAndCableTextsRoundTripAtEveryMagnitude) {
    // Besides common values the list has negative zero, numbers below the smallest normal double,
    // and 99999.6, which carries over to 100000 at 5 digits. The largest double rounds up beyond
    // the range, so its saved text is expected to load as infinity.
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1.5,
                                  -0.5,
                                  55.0,
                                  0.05,
                                  99999.6,
                                  2.0e7,
                                  1e308,
                                  1.7976931348623157e308,
                                  4.9406564584124654e-324,
                                  1e-310,
                                  2.2250738585072014e-308,
                                  123456789.123,
                                  -9.87654321e-7};
    for (int e = -320; e <= 308; e += 7) {
        values.push_back(1.2345678901234 * std::pow(10.0, e));
        // 9.99995 lies at the border between 9.9999 and 10.000 for 5 digits, which tests the carry
        // into the next power of ten at many magnitudes.
        values.push_back(-9.99995 * std::pow(10.0, e));
    }
    SlotStore store;
    char rounded[64];
    for (const double v : values) {
        for (const int digits : {5, 10}) {
            // Slot 0 belongs to the first drive key and is read here as wxAccel, so the test
            // depends on that key staying first in the table. Slot 12 is KS.
            const int slot = digits == 5 ? 0 : 12;
            theCraneParameters.wxAccel = v;
            theCraneParameters.ks = v;
            SaveCraneParameters(store);
            // The text just written becomes the answer to each text key, so the load also fills
            // the field with the other digit count. Only the field that matches digits is
            // compared.
            store.text = store.writtenText[slot];
            LoadCraneParameters(store);
            // printf rounding to the same number of digits, read back by strtod, gives the
            // reference value without using the code under test.
            std::snprintf(rounded, sizeof rounded, "%.*g", digits, v);
            const double expected = std::strtod(rounded, nullptr);
            const double loaded = digits == 5 ? theCraneParameters.wxAccel : theCraneParameters.ks;
            EXPECT_EQ(loaded, expected) << v << " saved as " << store.text;
            // EXPECT_EQ treats 0.0 and -0.0 as equal, so a lost minus sign needs this check of its
            // own.
            EXPECT_EQ(std::signbit(loaded), std::signbit(expected)) << v;
            // Saving the loaded value again keeps it.
            SaveCraneParameters(store);
            EXPECT_TRUE(TextToNumber(store.writtenText[slot]) == loaded) << v;
        }
    }
}

TEST_F(CraneParametersTest, InfinitySavesAsATextThatReadsBackAsInfinity) {
    RecordingStore store;
    // 1e999 is beyond the range of a double and reads as infinity. The save writes an exponent
    // that is again out of range, so the next load overflows to infinity in the same way, with its
    // sign kept.
    store.SetText("Drives", "TXMAX", "1e999");
    store.SetText("Drives", "TXMIN", "-1e999");
    store.SetText("Cable Dynamics", "DS", "1e999");
    LoadCraneParameters(store);
    EXPECT_EQ(theCraneParameters.txMax, kInf);
    SaveCraneParameters(store);
    EXPECT_EQ(store.At("Drives", "TXMAX").text, "1.e+999");
    EXPECT_EQ(store.At("Drives", "TXMIN").text, "-1.e+999");
    EXPECT_EQ(store.At("Cable Dynamics", "DS").text, "1.e+999");
    LoadCraneParameters(store);
    EXPECT_EQ(theCraneParameters.txMax, kInf);
    EXPECT_EQ(theCraneParameters.txMin, -kInf);
    EXPECT_EQ(theCraneParameters.ds, kInf);
    // The display form stays printf-like.
    EXPECT_EQ(GeneralForm(kInf, 5), "inf");
}

}  // namespace
