#include "exercise_run.h"

#include <cstdio>
#include <filesystem>

#include "cli/input_error.h"
#include "exercise/exercise_attempt.h"
#include "exercise/exercise_file.h"
#include "exercise/slow_down_setting.h"
#include "exercise/start_pose.h"
#include "params/crane_parameters.h"
#include "sim/crane_data.h"

namespace {

// Bad input must stop the run before anything is written: the score file is only tried here, and
// written after the run.
void ProbeWritable(const std::string& path) {
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored))
        throw InputError("--score: '" + path + "' is a folder, not a file");
    const bool existed = std::filesystem::exists(path, ignored);
    std::FILE* probe = std::fopen(path.c_str(), "ab");
    if (!probe)
        throw InputError("--score: cannot write file '" + path + "'");
    std::fclose(probe);
    if (!existed)
        std::filesystem::remove(path, ignored);
}

}  // namespace

ExerciseRun::ExerciseRun(const Options& options)
    : m_options(options), m_slowDown(options.slowDownZones) {
    if (!options.scoreFile.empty() && options.exerciseFile.empty())
        throw InputError("--score: needs --exercise");
    if (!options.exerciseFile.empty()) {
        try {
            m_exercise = LoadExerciseFile(options.exerciseFile);
        } catch (const ExerciseError& error) {
            throw InputError(std::string("--exercise: ") + error.what());
        }
    }
    if (!options.scoreFile.empty()) {
        if (options.scoreFile == "-")
            throw InputError("--score: standard output holds the final fields; give a file");
        // main checks that no two files are one, by identity.
        ProbeWritable(options.scoreFile);
    }
}

void ExerciseRun::ReadSettings(SettingsStore& store) {
    m_slowDown = m_slowDown || LoadSlowDownZones(store);
}

void ExerciseRun::Prepare(OperatorInput& input, std::int64_t& ticks) {
    if (!m_exercise)
        return;
    const LoadFieldTexts texts = ApplyExerciseStart(*m_exercise, theCraneParameters);
    input.massText = texts.mass;
    input.cgZText = texts.cgZ;
    m_scorer.emplace(*m_exercise);
    if (!m_options.ticksGiven)
        ticks = m_scorer->Length();
}

std::optional<InitialPose> ExerciseRun::StartPose() const {
    if (!m_exercise)
        return std::nullopt;
    return InitialPoseOf(m_exercise->start);
}

void ExerciseRun::AfterTick(const TickReport& report) {
    if (m_scorer)
        m_scorer->AfterTick(report.tick, report.simTime, report.row, report.data,
                            report.params.model);
}

void ExerciseRun::Finish() {
    if (m_options.scoreFile.empty())
        return;
    OutputFile score;
    score.Open("--score", m_options.scoreFile);
    score.Write(m_scorer->ResultJson());
    score.Close();
}
