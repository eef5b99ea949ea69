// The whole tick: its read-outs and scene sends, sub-step count 0, reset, a load at rest, two
// cranes side by side, and a pinned trace.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sim/simulation_step.h"
#include "sim_test_support.h"

namespace {

using simtest::kDt;
using simtest::kSubsteps;

// Runs the complete simulation step and checks it from three sides: the crane data it carries from
// tick to tick, the texts it writes to the read-out sink and the poses it sends to the scene. The
// first tick on fresh data builds the state; in every tick the operator drives move first and the
// sub-steps then carry trolley, cables and load after them, which is what the read-outs show. The
// later tests check that separate cranes share no state and that long runs of both models
// reproduce pinned numbers to the last bit.
constexpr std::int32_t kReleased[4] = {0, 0, 0, 0};

// GoogleTest builds a new fixture for each test, so the crane data starts uninitialised and the
// first Tick is the one that creates the state.
class SimulationStepTest : public ::testing::Test {
protected:
    // The defaults stand for an idle operator with the normal three sub-steps. Tests that only
    // want the state built or the read-outs refreshed pass 0 sub-steps, so the load does not move
    // meanwhile.
    void Tick(float hoist = 0.0f, float trolley = 0.0f, const std::int32_t* buttons = kReleased,
              double skew = 0.0, std::int32_t substeps = kSubsteps) {
        SimulationStep(params, data, sceneSink, readoutSink, kDt, substeps, hoist, trolley, buttons,
                       skew);
    }

    CraneParameters params = simtest::DefaultParameters();
    CraneData data;
    simtest::RecordingDialog dialog;
    simtest::StandinScene scene;
    // The sinks are held as pointers so that a test can set them to null while the recording
    // objects stay alive to prove that nothing reached them.
    CEAISampleManager* sceneSink = &scene;
    IMainDialog* readoutSink = &dialog;
};

TEST_F(SimulationStepTest, FirstTickInitialisesAndWritesTheFiveReadOutsInOrder) {
    EXPECT_FALSE(data.stateInitialised);
    Tick();
    // This has to be an assertion that ends the test, since the optional state is dereferenced
    // further down; the same goes for the number of writes before they are indexed.
    ASSERT_TRUE(data.state.has_value());
    EXPECT_TRUE(data.stateInitialised);
    ASSERT_EQ(dialog.writes.size(), 5u);
    EXPECT_EQ(dialog.writes[0].first, kReadoutLength);
    EXPECT_EQ(dialog.writes[1].first, kReadoutTrolley);
    EXPECT_EQ(dialog.writes[2].first, kReadoutWagon);
    EXPECT_EQ(dialog.writes[3].first, kReadoutSwing);
    EXPECT_EQ(dialog.writes[4].first, kReadoutSkew);
    EXPECT_EQ(dialog.fields[kReadoutLength], "25.");
    EXPECT_EQ(dialog.fields[kReadoutTrolley], "10.");
    EXPECT_EQ(dialog.fields[kReadoutWagon], " 0.00000");
    // The first three sub-steps already turn the load: by 2.2e-4 rad in the stable model.
    EXPECT_EQ(dialog.fields[kReadoutSkew], " 0.08705");
    // The poses went to the scene it was given: the trolley, both wagons, the load, the cables.
    EXPECT_EQ(scene.Field("Trolley", "translation"), (std::vector<float>{10, 0, 0}));
    CraneState& s = *data.state;
    // The container is drawn at the load position plus the centre-of-gravity offset, narrowed to
    // float only after the addition. Adding two floats instead could round differently and fail
    // the exact comparison.
    EXPECT_EQ(scene.Field("Container", "translation"),
              (std::vector<float>{static_cast<float>(s.loadPos(0, 0) + s.cgOffset(0, 0)),
                                  static_cast<float>(s.loadPos(1, 0) + s.cgOffset(1, 0)),
                                  static_cast<float>(s.loadPos(2, 0) + s.cgOffset(2, 0))}));
    EXPECT_EQ(scene.Sends(), 15);
}

TEST_F(SimulationStepTest, FirstTickOfTheClassicModelTurnsTheLoadLess) {
    params.model = SimulationModel::kClassic;
    Tick();
    // The averaged update lags a sub-step behind: about 1.5e-4 rad.
    EXPECT_EQ(dialog.fields[kReadoutSkew], " 0.08712");
}

TEST_F(SimulationStepTest, WithoutSinksTheStepStillRuns) {
    readoutSink = nullptr;
    sceneSink = nullptr;
    Tick();
    // The second tick covers the path where the state already exists, besides the initialising
    // one.
    Tick();
    EXPECT_TRUE(dialog.writes.empty());
    EXPECT_EQ(scene.Sends(), 0);
    EXPECT_TRUE(data.stateInitialised);
}

TEST_F(SimulationStepTest, NoSubStepsMovesTheDrivesButNotTheLoad) {
    Tick(0.5f, -0.5f, kReleased, 0.0, 0);
    CraneState& s = *data.state;
    // A trolley command of -0.5 drives forward, and the ramp's first step is 0.01, so the drive
    // stands at 10.01 while the trolley position stays at 10 until a sub-step takes it over. The
    // hoist length and the cable length are related in the same way.
    EXPECT_EQ(s.trolleyDrivePos, 10.01);
    EXPECT_EQ(s.hoistLength, 25.01);
    EXPECT_EQ(s.trolleyPos, 10.0);
    EXPECT_EQ(s.cableLengthA, 25.0);
    EXPECT_EQ(dialog.fields[kReadoutTrolley], "10.");
    EXPECT_EQ(dialog.fields[kReadoutLength], "25.");
    EXPECT_EQ(s.loadPos(0, 0), 10.0);
    EXPECT_EQ(s.loadPos(1, 0), 2.0);
    EXPECT_NEAR(s.loadPos(2, 0), 19.16350625, 1e-12);
    EXPECT_EQ(s.angles(2, 0), 0.0872664626);
    EXPECT_EQ(dialog.fields[kReadoutSkew], " 0.08727");
    // A negative count runs none either.
    Tick(0.0f, 0.0f, kReleased, 0.0, -4);
    EXPECT_EQ(s.trolleyPos, 10.0);
}

TEST_F(SimulationStepTest, ResetRestartsThePoseButTheWagonDriveRemembersItsSpeed) {
    const double command = simtest::ToRadians(10);
    for (int tick = 0; tick < 3; ++tick) {
        Tick(0.0f, 0.0f, kReleased, command);
    }
    // The wagon drive lives in the crane data beside the state, so its speed has to be read before
    // the reset to be compared afterwards.
    const double remembered = data.wagonDrive.velocity;
    ASSERT_GT(remembered, 0.2);
    data.state->wagonShift = 0.125;
    // Clearing the flag is the whole reset: the next tick initialises the pose again, then runs
    // its sub-steps, which is why the pose is compared with a tolerance.
    data.stateInitialised = false;
    Tick(0.0f, 0.0f, kReleased, command);
    CraneState& s = *data.state;
    EXPECT_EQ(s.wagonShift, 0.125);
    EXPECT_NEAR(s.loadPos(0, 0), 10.0, 1e-3);
    // Initialisation leaves the wagon shift alone, so the value planted before the reset is still
    // there.
    EXPECT_NEAR(s.angles(2, 0), 0.0872664626, 3e-4);
    // From a standing start the wagons would have reached 0.09 m/s; the drive carries on instead.
    EXPECT_GT(s.wagonSpeed, remembered);
    // Each of the three sub-steps lasts kDt, so at more than 0.2 m/s the wagons cover over 0.012
    // m. A standing start that reaches only 0.09 m/s could not exceed 0.0054 m.
    EXPECT_GT(s.wagonPos, 3 * remembered * kDt);
}

TEST_F(SimulationStepTest, SwingReadOutFollowsTheLoadAheadOfTheTrolley) {
    Tick();
    CraneState& s = *data.state;
    // The load is placed 1 m ahead of the trolley, and without sub-steps neither moves before the
    // angle is taken. The second argument of atan2 is then -1, which puts the angle past a quarter
    // turn and the swing above 0: with about 26.3 m of height between them, atan(1 / 26.3) is
    // roughly 0.038.
    s.loadPos(0, 0) = s.trolleyPos + 1.0;
    Tick(0.0f, 0.0f, kReleased, 0.0, 0);
    const double expected =
        std::atan2(kAnchorHeight - s.loadPos(2, 0), -1.0) - 3.14159265358979323846 / 2;
    EXPECT_EQ(s.swingAngle, expected);
    EXPECT_GT(s.swingAngle, 0.0);
    EXPECT_EQ(dialog.fields[kReadoutSwing], " 0.03807");
}

// The load set up hanging at rest: vertical cables, centred, unturned, with the mass they carry.
TEST_F(SimulationStepTest, HangingLoadInBalanceStaysAtRest) {
    params = simtest::VerticalLayout(params);
    // The offset starts at 0.5, so this target leaves its ramp nothing to do. A moving centre of
    // gravity would disturb the balance.
    params.loadCgZ = 0.5;
    // A tick without sub-steps creates the state, which has to exist before it can be balanced.
    Tick(0.0f, 0.0f, kReleased, 0.0, 0);
    CraneState& s = *data.state;
    simtest::BalanceHangingLoad(s, params);
    // The balancing changed the simulated mass; without the same target here the mass ramp would
    // pull it away by 1 kg per tick and the load would start to move.
    params.loadMass = s.simMass;
    const double z0 = s.loadPos(2, 0);
    // A thousand ticks of three 0.02 s sub-steps are 60 s of simulated time, long enough for a
    // small imbalance to grow visible.
    for (int tick = 0; tick < 1000; ++tick) {
        Tick();
    }
    EXPECT_NEAR(s.loadPos(0, 0), 10.0, 1e-12);
    EXPECT_NEAR(s.loadPos(1, 0), 0.0, 1e-12);
    EXPECT_NEAR(s.loadPos(2, 0), z0, 1e-9);
    EXPECT_NEAR(s.angles(2, 0), 0.0, 1e-12);
    EXPECT_EQ(s.wagonPos, 0.0);
    EXPECT_EQ(dialog.fields[kReadoutSwing], " 0.00000");
    EXPECT_EQ(dialog.fields[kReadoutWagon], " 0.00000");
}

// One crane with read-outs and a scene of its own.
struct OwnCrane {
    void Tick(const CraneParameters& params, const StepCommands& c) {
        SimulationStep(params, data, &scene, &dialog, kDt, kSubsteps, c.hoistCommand,
                       c.trolleyCommand, c.buttons, c.skewCommand);
    }
    // Call this after the first Tick, since it dereferences the state. The last two values come
    // from the wagon drive and the skew estimator, which keep their memory outside the crane state
    // and could be shared by mistake just as well.
    std::vector<double> Values() {
        CraneState& s = *data.state;
        return {s.loadPos(0, 0),
                s.loadPos(1, 0),
                s.angles(2, 0),
                s.wagonPos,
                s.wagonShift,
                s.trolleyPos,
                data.wagonDrive.velocity,
                data.skewEstimator.skewAngleEstimate};
    }
    // What the scene shows of the crane: the load, the trolley, the wagons and a cable.
    std::vector<std::vector<float>> Shown() const {
        return {scene.Field("Container", "translation"), scene.Field("Container", "rotation"),
                scene.Field("Trolley", "translation"),   scene.Field("Wagon1", "translation"),
                scene.Field("Cable1", "scale"),          scene.Field("Cable1", "rotation")};
    }

    CraneData data;
    simtest::RecordingDialog dialog;
    simtest::StandinScene scene;
};

// Two cranes stepped in turn, each with its own read-outs and scene, end exactly where one ends
// alone, and show exactly what it shows: the step keeps nothing of its own and writes only to
// the sinks it is given, never to the process-wide main window.
TEST(TwoCranes, ShareNothing) {
    CraneParameters params = simtest::DefaultParameters();
    simtest::UseAllControllers(params);
    simtest::RecordingDialog processWide;
    // The process-wide window is replaced by a recorder, so a write that bypasses the sink passed
    // to the step is caught.
    theMainDialog = &processWide;
    OwnCrane alone;
    for (int tick = 1; tick <= 300; ++tick) {
        alone.Tick(params, simtest::BusyOperator(tick));
    }
    OwnCrane first;
    OwnCrane second;
    for (int tick = 1; tick <= 300; ++tick) {
        first.Tick(params, simtest::BusyOperator(tick));
        // The second crane's operator runs 1000 ticks ahead. With different commands, anything
        // kept between calls would leak into the first crane and show up against the run made
        // alone.
        second.Tick(params, simtest::BusyOperator(tick + 1000));
    }
    // The pointer refers to a local object and must be cleared before that goes out of scope.
    theMainDialog = nullptr;

    EXPECT_EQ(first.Values(), alone.Values());
    EXPECT_EQ(first.dialog.writes, alone.dialog.writes);
    EXPECT_EQ(first.Shown(), alone.Shown());
    EXPECT_EQ(first.scene.Sends(), alone.scene.Sends());

    // The second crane must really have behaved differently, otherwise the equalities above would
    // prove nothing. Its number of writes is the same because it does not depend on the values
    // shown.
    EXPECT_NE(second.Values(), alone.Values());
    EXPECT_NE(second.dialog.fields, alone.dialog.fields);
    EXPECT_NE(second.Shown(), alone.Shown());
    EXPECT_EQ(second.dialog.writes.size(), alone.dialog.writes.size());
    EXPECT_TRUE(processWide.writes.empty());
}

// FNV-1a over the bytes of the doubles.
class TraceHash {
public:
    // Works on the bit pattern, so even 0.0 and -0.0 give different hashes although they compare
    // equal. The multiplication wraps modulo 2^64 as intended. Bytes are taken in memory order,
    // which ties the pinned hashes to the machine's byte order.
    void Add(double v) {
        unsigned char bytes[sizeof v];
        std::memcpy(bytes, &v, sizeof v);
        for (unsigned char b : bytes) {
            hash_ = (hash_ ^ b) * 1099511628211ULL;
        }
    }
    std::uint64_t Value() const { return hash_; }

private:
    std::uint64_t hash_ = 14695981039346656037ULL;
};

struct TraceRow {
    int tick;
    double loadX, loadY, loadZ, phi, theta, psi, wagonPos, wagonShift, trolleyPos;
};

// Rows must be in ascending order of tick, because the run goes through them once and does not
// look back.
struct PinnedRun {
    SimulationModel model;
    TraceRow rows[3];
    std::uint64_t hash;
};

class PinnedTrace : public ::testing::TestWithParam<PinnedRun> {
protected:
    simtest::RecordingDialog dialog;
};

// 2000 ticks with every controller switching and moving commands; any change to the order or
// rounding of either model's arithmetic changes the hash.
TEST_P(PinnedTrace, BusyRunFollowsIt) {
    const PinnedRun& run = GetParam();
    CraneParameters params = simtest::DefaultParameters();
    params.model = run.model;
    simtest::UseAllControllers(params);
    CraneData data;
    TraceHash hash;
    std::size_t next = 0;
    for (int tick = 1; tick <= 2000; ++tick) {
        // The target changes from 0 to 1 at tick 100, so from its start at 0.5 the offset ramps
        // down first and then up, covering both directions.
        params.loadCgZ = tick >= 100 ? 1.0 : 0.0;
        const StepCommands c = simtest::BusyOperator(tick);
        SimulationStep(params, data, nullptr, &dialog, kDt, kSubsteps, c.hoistCommand,
                       c.trolleyCommand, c.buttons, c.skewCommand);
        CraneState& s = *data.state;
        // The order and number of these values are part of the pinned hash; adding, dropping or
        // moving one changes it even if the simulation is unchanged.
        const double values[] = {s.loadPos(0, 0),  s.loadPos(1, 0), s.loadPos(2, 0), s.angles(0, 0),
                                 s.angles(1, 0),   s.angles(2, 0),  s.wagonPos,      s.wagonSpeed,
                                 s.wagonShift,     s.trolleyPos,    s.hoistLength,   s.swingAngle,
                                 s.cgOffset(2, 0), s.simMass};
        for (double v : values) {
            hash.Add(v);
        }
        // The rows are readable samples that show roughly when and where a run departs, which the
        // single hash cannot tell.
        if (next < std::size(run.rows) && run.rows[next].tick == tick) {
            const TraceRow& row = run.rows[next];
            EXPECT_EQ(s.loadPos(0, 0), row.loadX) << tick;
            EXPECT_EQ(s.loadPos(1, 0), row.loadY) << tick;
            EXPECT_EQ(s.loadPos(2, 0), row.loadZ) << tick;
            EXPECT_EQ(s.angles(0, 0), row.phi) << tick;
            EXPECT_EQ(s.angles(1, 0), row.theta) << tick;
            EXPECT_EQ(s.angles(2, 0), row.psi) << tick;
            EXPECT_EQ(s.wagonPos, row.wagonPos) << tick;
            EXPECT_EQ(s.wagonShift, row.wagonShift) << tick;
            EXPECT_EQ(s.trolleyPos, row.trolleyPos) << tick;
            ++next;
        }
    }
    // A row that was skipped or lies beyond the last tick would otherwise go unnoticed.
    EXPECT_EQ(next, std::size(run.rows));
    // On failure the hash obtained is printed in hexadecimal, the form in which the rows store it.
    EXPECT_EQ(hash.Value(), run.hash) << std::hex << hash.Value();
}

// Tick 1 shows the models part: the trolley command is (302 - 300) / 300 * 0.5 / 3 = 0.00111, so
// the stable trolley moves just that far to 9.99889, while the classic one takes a full 0.01 step
// to 9.99. The test names come from ModelName, which must therefore return text that GoogleTest
// accepts in a name and that differs between the models.
INSTANTIATE_TEST_SUITE_P(
    BothModels, PinnedTrace,
    ::testing::Values(
        PinnedRun{SimulationModel::kStable,
                  {{1, 9.9999742556573175, 1.9910292099199709, 19.252613301380734,
                    -0.00027314877263500152, -0.0014584819082060108, 0.087039159879092526,
                    -0.0035999999999999999, -0.0, 9.998888888861984},
                   {700, 6.1452160970952168, 0.020034077222866976, 16.05185748268358,
                    9.4899525741206267e-05, 0.00088025354125419132, 0.049814101827562608,
                    0.14979986695279676, 0.0039332978050438828, 5.3180012582600371},
                   {2000, -7.3510539616292467, -0.00076477773383744124, 18.612975268276848,
                    0.00018063610866193397, -0.0027744209296939972, 0.12912233837756482,
                    0.34393544045732688, 0.0031522984633592013, -6.4080550553172904}},
                  0x1f6b63cd61d03537ULL},
        PinnedRun{SimulationModel::kClassic,
                  {{1, 9.9999545199262894, 1.9936904136557492, 19.229996884851587,
                    -0.00015450636741163562, -0.0009891392094009356, 0.087106669153602587,
                    -0.0035999999999999999, -0.0, 9.9900000000000002},
                   {700, 2.4837335247331924, 0.011671784169211146, 19.641749549992358,
                    0.00021467148308622434, 0.0029250121426084262, 0.047306952381124444,
                    0.14979977888801854, 0.0092833434640340416, 1.7785133164710289},
                   {2000, -18.589924830188842, -0.0034655937447408722, 28.756414712946956,
                    -0.00022675991033668544, -0.010526228464928317, 0.13019015817484833,
                    0.37083289859836283, 0.0039914286368868592, -17.848031511320446}},
                  0x4eafade6d1986eadULL}),
    [](const auto& info) { return std::string(ModelName(info.param.model)); });

}  // namespace
