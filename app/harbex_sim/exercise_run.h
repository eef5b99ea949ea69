// What an exercise and the slow-down zones add to a harbex-sim run: the exercise's start pose and
// controllers before the first tick, the zones on the operator's input of each tick, and the
// score written after the run and appended to the history. main.cpp calls it at four places;
// without --exercise and --slow-down-zones (or their setting) every call leaves the run as it was.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "exercise/exercise.h"
#include "exercise/exercise_attempt.h"
#include "options.h"
#include "output_file.h"
#include "params/settings_store.h"
#include "run/run_loop.h"
#include "sim/clock_tick.h"

class ExerciseRun : public RunObserver {
public:
    // Reads the exercise file and makes sure the score file can be written; raises InputError on
    // bad input.
    explicit ExerciseRun(const Options& options);

    // The zones' own key in the settings the parameters came from.
    void ReadSettings(SettingsStore& store);

    // After the parameters are loaded, before the commands are read: the exercise's controllers
    // into the parameter set, its load into the field texts, and its length as the number of
    // ticks unless --ticks was given.
    void Prepare(OperatorInput& input, std::int64_t& ticks);

    // The pose the run starts from: the exercise's (none: the model's fixed initial pose).
    std::optional<InitialPose> StartPose() const;
    // Whether the slow-down zones are on (the option or their setting).
    bool SlowDownZones() const { return m_slowDown; }
    // Whether the run ends after this tick: the exercise has ended (its goal met and held) and
    // --ticks did not ask for a length of its own.
    bool EndsRun() const { return m_scorer && m_scorer->Finished() && !m_options.ticksGiven; }

    // After each tick: its row to the exercise's scorer.
    void AfterTick(const TickReport& report) override;

    // Writes the score, then appends the attempt to the history; raises InputError or WriteError
    // naming the file when it cannot. The score file is written first, so that a history that
    // cannot take the attempt loses nothing.
    void Finish();

private:
    const Options& m_options;
    bool m_slowDown = false;
    std::optional<Exercise> m_exercise;
    std::optional<ExerciseScorer> m_scorer;
    std::string m_startedAt;  // the run's start, for the history
};
