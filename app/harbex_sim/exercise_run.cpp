#include "exercise_run.h"

#include <cstdlib>
#include <filesystem>

#include "cli/input_error.h"
#include "exercise/attempt_history.h"
#include "exercise/exercise_attempt.h"
#include "exercise/exercise_file.h"
#include "exercise/slow_down_setting.h"
#include "exercise/start_pose.h"
#include "params/crane_parameters.h"
#include "sim/crane_data.h"

namespace {

// Who drove: --trainee, else the user's login name.
std::string Trainee(const Options& options) {
    if (!options.trainee.empty())
        return options.trainee;
    const char* user = std::getenv("USER");
    return user && *user ? user : "trainee";
}

// The recording the attempt was driven from, for the history: absolute, so that it is found from
// wherever the history is read.
std::string RecordingPath(const std::string& commandsFile) {
    if (commandsFile.empty())
        return {};
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(commandsFile, error);
    return error ? commandsFile : absolute.lexically_normal().string();
}

}  // namespace

ExerciseRun::ExerciseRun(const Options& options)
    : m_options(options), m_slowDown(options.slowDownZones) {
    if (!options.scoreFile.empty() && options.exerciseFile.empty())
        throw InputError("--score: needs --exercise");
    if (!options.historyFile.empty() && options.exerciseFile.empty())
        throw InputError("--history: needs --exercise");
    if (!options.trainee.empty() && options.historyFile.empty())
        throw InputError("--trainee: needs --history");
    // Whether the database can be opened is only found out after the run, when the score file
    // has been written: an attempt is never lost to a history that will not take it. What kind
    // of file it is can be told now.
    if (options.historyFile == "-")
        throw InputError("--history: standard output holds the final fields; give a file");
    if (!options.historyFile.empty()) {
        try {
            CheckHistoryFile(options.historyFile);
        } catch (const HistoryError& error) {
            throw InputError(std::string("--history: ") + error.what());
        }
    }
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
        // main checks that no two files are one, by identity. Bad input must stop the run before
        // anything is written, and the score is written after the run: the file is not opened
        // here, so that a pipe's reader waits for the score and nothing is made for a probe.
        CheckWritableLater("--score", options.scoreFile);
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
    m_startedAt = NowUtc();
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
    if (!m_scorer)
        return;
    const Score score = m_scorer->Result();
    if (!m_options.scoreFile.empty()) {
        OutputFile file;
        file.Open("--score", m_options.scoreFile);
        file.Write(ScoreJson(score));
        file.Close();
    }
    if (m_options.historyFile.empty())
        return;
    try {
        AttemptHistory history(m_options.historyFile);
        history.Append(RecordOf(score, Trainee(m_options), m_startedAt,
                                RecordingPath(m_options.commandsFile)));
    } catch (const HistoryError& error) {
        throw WriteError(std::string("--history: ") + error.what());
    }
}
