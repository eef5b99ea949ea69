// The window's pace without a window: the pace texts and the per-user choice, the scheduler on a
// fake clock (slow frames, real time, stalls, pause and step) and harbex's options.
#include <QFile>
#include <QList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "clock/pace.h"
#include "clock/pace_scheduler.h"
#include "params/memory_store.h"
#include "params/qsettings_store.h"
#include "window/window_options.h"

namespace {

constexpr long long kMs = 1'000'000;
constexpr long long kSecond = 1'000'000'000;

struct PaceTextCase {
    const char* text;
    bool valid;
    Pace pace;
};

void PrintTo(const PaceTextCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class PaceTexts : public testing::TestWithParam<PaceTextCase> {};

TEST_P(PaceTexts, ReadAndWrittenBack) {
    const PaceTextCase& c = GetParam();
    const std::optional<Pace> pace = ParsePace(c.text);
    ASSERT_EQ(pace.has_value(), c.valid);
    if (!c.valid)
        return;
    EXPECT_EQ(*pace, c.pace);
    EXPECT_EQ(ParsePace(PaceText(*pace)), pace);
}

INSTANTIATE_TEST_SUITE_P(
    Pace, PaceTexts,
    testing::Values(PaceTextCase{"clock", true, {true, 1.0}}, PaceTextCase{"1", true, {false, 1.0}},
                    PaceTextCase{"0.25", true, {false, 0.25}},
                    PaceTextCase{"4", true, {false, 4.0}}, PaceTextCase{"2x", true, {false, 2.0}},
                    PaceTextCase{"1.5", true, {false, 1.5}}, PaceTextCase{"0.2", false, {}},
                    PaceTextCase{"4.01", false, {}}, PaceTextCase{"1,5", false, {}},
                    PaceTextCase{"", false, {}}, PaceTextCase{"Clock", false, {}},
                    PaceTextCase{"nan", false, {}}, PaceTextCase{"2 ", false, {}}));

TEST(Pace, TickIntervalsAdvanceSixHundredthsOfASecondAtTheFactor) {
    EXPECT_EQ(TickIntervalNs(Pace{}), 10 * kMs);
    EXPECT_EQ(TickIntervalNs(Pace{false, 1.0}), 60 * kMs);
    EXPECT_EQ(TickIntervalNs(Pace{false, 0.25}), 240 * kMs);
    EXPECT_EQ(TickIntervalNs(Pace{false, 4.0}), 15 * kMs);
}

TEST(Pace, NeighboursGoFromTheSlowestToTheClockAndStayAtTheEnds) {
    Pace pace{false, 0.25};
    std::string seen = PaceLabel(pace);
    for (int i = 0; i < 7; ++i) {
        pace = NeighbourPace(pace, +1);
        seen += " " + PaceLabel(pace);
    }
    EXPECT_EQ(seen, "0.25x 0.5x 1x 2x 4x Clock Clock Clock");
    EXPECT_EQ(NeighbourPace(Pace{false, 0.25}, -1), (Pace{false, 0.25}));
    // A factor of the command line finds its place between the offered ones.
    EXPECT_EQ(NeighbourPace(Pace{false, 1.5}, +1), (Pace{false, 2.0}));
    EXPECT_EQ(NeighbourPace(Pace{false, 1.5}, -1), (Pace{false, 1.0}));
}

TEST(Pace, ChoiceIsKeptInItsOwnSectionAndAnUnreadableOneGivesTheClock) {
    MemoryStore store;
    EXPECT_EQ(LoadPace(store), Pace{});
    SavePace(store, Pace{false, 0.5});
    EXPECT_EQ(store.Size(), 1u);
    ASSERT_NE(store.Find("Clock", "PACE"), nullptr);
    EXPECT_EQ(store.Find("Clock", "PACE")->text, "0.5");
    EXPECT_EQ(LoadPace(store), (Pace{false, 0.5}));
    store.WriteString("Clock", "PACE", "fast");
    EXPECT_EQ(LoadPace(store), Pace{});
}

// In the per-user file the pace goes into a section of its own: every line of the crane's
// sections stays as it was (QSettings writes the sections in its own order, as the
// configuration dialog's saving does).
TEST(Pace, SavedBesideTheCranesSectionsWithoutTouchingThem) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("harbex.ini"));
    const QByteArray crane =
        "[Drives]\nWXACCEL=0.75\nTXMAX=55\n\n[Cabling]\nDX1=1.5\n\n[Controllers]\nSKEW=1\n";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(crane);
    }
    {
        QSettingsStore store(path.toStdString());
        SavePace(store, Pace{false, 2.0});
        ASSERT_TRUE(store.Flush());
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QList<QByteArray> before = crane.split('\n');
    before << "[Clock]"
           << "PACE=2";
    QList<QByteArray> after = text.split('\n');
    before.removeAll(QByteArray());
    after.removeAll(QByteArray());
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before) << text.toStdString();
    EXPECT_TRUE(text.contains("[Clock]\nPACE=2\n")) << text.toStdString();
    QSettingsStore again(path.toStdString());
    EXPECT_EQ(LoadPace(again), (Pace{false, 2.0}));
}

// A fake clock that the test moves.
struct FakeClock {
    long long now = 1000 * kSecond;
    CPaceScheduler::NowSource Source() {
        return [this] { return now; };
    }
};

// Runs the window's loop for `duration` of fake time: each turn runs the due ticks (each costing
// tickCost), then draws a frame costing frameCost if a tick ran, then sleeps until the next
// tick is due, waking `lateness` after it. Returns the ticks run.
long long RunLoop(CPaceScheduler& scheduler, FakeClock& clock, long long duration,
                  long long tickCost, long long frameCost, long long lateness) {
    const long long end = clock.now + duration;
    long long ticks = 0;
    while (clock.now < end) {
        const int due = scheduler.TakeDueTicks();
        ticks += due;
        clock.now += due * tickCost;
        if (due > 0)
            clock.now += frameCost;
        const long long wait = scheduler.NanosUntilNextTick();
        clock.now += (wait > 0 ? wait : 0) + lateness;
    }
    return ticks;
}

struct SlowDrawCase {
    long long frameCost;
    long long lateness;
};

void PrintTo(const SlowDrawCase& c, std::ostream* out) {
    *out << c.frameCost / kMs << " ms frames, " << c.lateness / kMs << " ms late";
}

class SlowDraw : public testing::TestWithParam<SlowDrawCase> {};

// However long a frame takes (up to the catch-up's reach), the clock pace runs 100 ticks a
// second: a frame delays the ticks it overlaps but does not drop them.
TEST_P(SlowDraw, DoesNotHoldBackTheClocksTicks) {
    FakeClock clock;
    CPaceScheduler scheduler(clock.Source());
    scheduler.Start();
    const long long ticks =
        RunLoop(scheduler, clock, 10 * kSecond, kMs / 2, GetParam().frameCost, GetParam().lateness);
    EXPECT_GE(ticks, 990);
    EXPECT_LE(ticks, 1001);
}

INSTANTIATE_TEST_SUITE_P(Pace, SlowDraw,
                         testing::Values(SlowDrawCase{0, 0}, SlowDrawCase{15 * kMs, 0},
                                         SlowDrawCase{40 * kMs, 1 * kMs},
                                         SlowDrawCase{70 * kMs, 2 * kMs}));

class RealTime : public testing::TestWithParam<double> {};

// Over a fake minute with a late timer and slow frames, the simulated time (0.06 s a tick) is
// the wall time times the factor, within the tick or two of the last turn: no drift.
TEST_P(RealTime, FollowsTheClockWithoutDrift) {
    const double factor = GetParam();
    FakeClock clock;
    CPaceScheduler scheduler(clock.Source());
    scheduler.SetPace(Pace{false, factor});
    const long long start = clock.now;
    const long long ticks = RunLoop(scheduler, clock, 60 * kSecond, kMs / 2, 12 * kMs, 3 * kMs);
    const double wall = static_cast<double>(clock.now - start) * 1e-9;
    EXPECT_NEAR(ticks * 0.06, wall * factor, 2 * 0.06);
}

INSTANTIATE_TEST_SUITE_P(Pace, RealTime, testing::Values(0.25, 0.5, 1.0, 1.5, 2.0, 4.0));

TEST(PaceScheduler, AfterAStallCatchesUpAFewTicksOnly) {
    FakeClock clock;
    CPaceScheduler scheduler(clock.Source());
    scheduler.SetPace(Pace{false, 1.0});
    clock.now += 30 * kSecond;  // 500 ticks' worth
    EXPECT_EQ(scheduler.TakeDueTicks(), CPaceScheduler::kMaxCatchUpTicks);
    EXPECT_EQ(scheduler.TakeDueTicks(), 0);
    EXPECT_EQ(scheduler.NanosUntilNextTick(), 60 * kMs);
    clock.now += 60 * kMs;
    EXPECT_EQ(scheduler.TakeDueTicks(), 1);
}

TEST(PaceScheduler, PauseStopsTheTicksAndEachStepIsOneTick) {
    FakeClock clock;
    CPaceScheduler scheduler(clock.Source());
    scheduler.Start();
    EXPECT_FALSE(scheduler.RequestStep());  // running: no step
    scheduler.SetPaused(true);
    clock.now += 5 * kSecond;
    EXPECT_EQ(scheduler.TakeDueTicks(), 0);
    EXPECT_EQ(scheduler.NanosUntilNextTick(), -1);
    EXPECT_TRUE(scheduler.RequestStep());
    EXPECT_EQ(scheduler.NanosUntilNextTick(), 0);
    EXPECT_EQ(scheduler.TakeDueTicks(), 1);
    EXPECT_EQ(scheduler.TakeDueTicks(), 0);
    // Resuming makes up nothing of the pause.
    scheduler.SetPaused(false);
    EXPECT_EQ(scheduler.TakeDueTicks(), 0);
    clock.now += 10 * kMs;
    EXPECT_EQ(scheduler.TakeDueTicks(), 1);
}

struct OptionsCase {
    std::vector<std::string> arguments;
    std::string error;  // empty: read
    bool stats;
    std::optional<Pace> pace;
};

void PrintTo(const OptionsCase& c, std::ostream* out) {
    for (const std::string& a : c.arguments)
        *out << a << ' ';
}

class Options : public testing::TestWithParam<OptionsCase> {};

TEST_P(Options, ReadFromTheTable) {
    const OptionsCase& c = GetParam();
    std::string error;
    const WindowOptions options = ParseWindowOptions(c.arguments, &error);
    EXPECT_EQ(error, c.error);
    if (!c.error.empty())
        return;
    EXPECT_EQ(options.stats, c.stats);
    EXPECT_EQ(options.pace, c.pace);
}

INSTANTIATE_TEST_SUITE_P(
    WindowOptions, Options,
    testing::Values(OptionsCase{{}, "", false, std::nullopt},
                    OptionsCase{{"--stats"}, "", true, std::nullopt},
                    OptionsCase{{"--pace", "clock", "--stats"}, "", true, Pace{}},
                    OptionsCase{{"--pace=0.5"}, "", false, Pace{false, 0.5}},
                    OptionsCase{{"--pace"}, "--pace needs clock|FACTOR", false, std::nullopt},
                    OptionsCase{{"--pace", "9"},
                                "--pace: \"9\" is not clock or a factor 0.25 to 4",
                                false,
                                std::nullopt},
                    OptionsCase{{"--stats=1"}, "--stats takes no value", false, std::nullopt},
                    OptionsCase{{"--fast"}, "unknown option --fast", false, std::nullopt}));

TEST(WindowOptions, HelpHasALinePerOption) {
    const std::string help = WindowOptionsHelp();
    for (const WindowOption& option : kWindowOptions)
        EXPECT_NE(help.find(std::string("  ") + option.name), std::string::npos) << option.name;
}

}  // namespace
