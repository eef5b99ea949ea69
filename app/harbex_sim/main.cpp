// harbex-sim: the crane model without a window. It loads the parameters like start-up, sets the
// load fields like the main window, and ticks like the main window's clock, taking the operator's
// input from a file and writing the trace, the scene log and the final fields.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "commands_file.h"
#include "exercise_run.h"
#include "field_capture.h"
#include "input_error.h"
#include "options.h"
#include "output_file.h"
#include "parameter_stores.h"
#include "params/crane_parameters.h"
#include "params/qsettings_store.h"
#include "scene/scene_manager.h"
#include "scene/standin_browser.h"
#include "scene_log.h"
#include "sim/clock_tick.h"
#include "sim/crane_data.h"
#include "sim/readouts.h"
#include "trace_writer.h"

namespace {

// Fills the parameter set from the chosen store with the --set values laid over it.
void LoadParameters(const Options& options, ExerciseRun& exercise)
{
    std::unique_ptr<SettingsStore> base;
    switch (options.source) {
    case Options::Source::kDefaults:
        base = std::make_unique<MemoryStore>();
        break;
    case Options::Source::kSettingsFile: {
        const std::string& path = options.settingsFile;
        std::error_code ignored;
        if (!std::filesystem::exists(path, ignored))
            throw InputError("--settings: no such file '" + path + "'");
        if (std::filesystem::is_directory(path, ignored))
            throw InputError("--settings: '" + path + "' is a folder, not a file");
        if (!std::ifstream(path))
            throw InputError("--settings: cannot read file '" + path + "'");
        base = std::make_unique<QSettingsStore>(path);
        break;
    }
    case Options::Source::kUserStore:
        base = std::make_unique<QSettingsStore>();
        break;
    }
    OverrideStore store(*base);
    for (const auto& [key, value] : options.sets)
        store.Set(key, value);
    LoadCraneParameters(store);
    exercise.ReadSettings(store);
}

// Makes sure the settings can be written after the run, before anything runs. The save replaces
// the file, so only a regular file (or a link to one) may stand at the path.
void CheckWritable(const std::string& path)
{
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored))
        throw InputError("--save-settings: '" + path + "' is a folder, not a file");
    const bool existed = std::filesystem::exists(path, ignored);
    if (existed && !std::filesystem::is_regular_file(path, ignored))
        throw InputError("--save-settings: '" + path + "' is not a regular file");
    if (!existed && std::filesystem::is_symlink(path, ignored))
        throw InputError("--save-settings: '" + path + "' is a link to nothing");
    std::FILE* probe = std::fopen(path.c_str(), "ab");
    if (!probe)
        throw InputError("--save-settings: cannot write file '" + path + "'");
    std::fclose(probe);
    if (!existed)
        std::filesystem::remove(path, ignored);
}

// The system's own save into a fresh file, so that it holds exactly the parameter set.
bool SaveParameters(const std::string& path)
{
    // Through a link the link stays and the file it names is replaced.
    std::error_code ignored;
    std::string target = path;
    if (std::filesystem::exists(path, ignored)) {
        const std::filesystem::path resolved = std::filesystem::canonical(path, ignored);
        if (!ignored)
            target = resolved.string();
    }
    std::filesystem::remove(target, ignored);
    QSettingsStore store(target);
    SaveCraneParameters(store);
    return store.Flush();
}

// Whether two output options name one file (standard output may take both).
bool SameOutputFile(const std::string& a, const std::string& b)
{
    if (a.empty() || b.empty() || a == "-" || b == "-")
        return false;
    std::error_code ignored;
    namespace fs = std::filesystem;
    return fs::weakly_canonical(fs::absolute(a, ignored), ignored) ==
           fs::weakly_canonical(fs::absolute(b, ignored), ignored);
}

int Run(const Options& options)
{
    ExerciseRun exercise(options);
    LoadParameters(options, exercise);
    // The joystick at rest and the load fields' texts until the commands say otherwise.
    OperatorInput input;
    input.massText = options.mass;
    input.cgZText = options.cgz;
    std::int64_t ticks = options.ticks;
    exercise.Prepare(input, ticks);
    std::vector<CommandRow> rows;
    if (!options.commandsFile.empty())
        rows = ReadCommandsFile(options.commandsFile, input);
    if (!options.saveSettingsFile.empty())
        CheckWritable(options.saveSettingsFile);

    if (SameOutputFile(options.traceFile, options.sceneLogFile))
        throw InputError("--scene-log: '" + options.sceneLogFile +
                         "' is the --trace file too; give each its own file");
    OutputFile trace;
    OutputFile sceneLogFile;
    if (!options.traceFile.empty())
        trace.Open("--trace", options.traceFile);
    if (!options.sceneLogFile.empty())
        sceneLogFile.Open("--scene-log", options.sceneLogFile);
    // From here on nothing is bad input any more.

    // The main window's initialisation: the scene, then the load fields (CG_Z, then Mass).
    standin::StandinBrowser world;
    SceneLog sceneLog(sceneLogFile);
    if (sceneLogFile.IsOpen()) {
        world.SetSendCallback([&sceneLog](std::string_view node, std::string_view field,
                                          const float* value, int count) {
            sceneLog.Record(node, field, value, count);
        });
    }
    theSceneManager.Initialize(&world, "./hbx.wrl");
    FieldCapture fields;
    theMainDialog = &fields;
    SimulationClock clock;
    SetLoadCgZText(theCraneParameters, clock, input.cgZText);
    SetLoadMassText(theCraneParameters, clock, input.massText);

    if (trace.IsOpen())
        WriteTraceHeader(trace);
    std::size_t nextRow = 0;
    bool tickFailed = false;
    for (std::int64_t tick = 1; tick <= ticks; ++tick) {
        if (nextRow < rows.size() && rows[nextRow].tick == tick)
            input = rows[nextRow++].input;
        sceneLog.SetTick(tick);

        // An error ends the tick where it failed: the time does not advance.
        try {
            ClockTick(clock, exercise.InputForTick(input));
        } catch (const std::exception& error) {
            if (!tickFailed)
                std::fprintf(stderr, "harbex-sim: tick %lld: %s\n", static_cast<long long>(tick),
                             error.what());
            tickFailed = true;
        }
        // Reset is pressed once, on its row's tick.
        input.reset = false;
        if (trace.IsOpen() && theCraneData.state)
            WriteTraceRow(trace, tick, clock.simTime, *theCraneData.state);
        exercise.AfterTick(tick, clock.simTime);
    }
    theMainDialog = nullptr;
    // The main window's destruction ends the thread's COM use once.
    com::CoUninitialize();

    bool written = trace.Close();
    written = sceneLogFile.Close() && written;
    written = exercise.Finish() && written;
    if (!written) {
        std::fprintf(stderr,
                     "harbex-sim: the trace, scene log or score could not be written completely\n");
        return 2;
    }
    if (!options.saveSettingsFile.empty() && !SaveParameters(options.saveSettingsFile)) {
        std::fprintf(stderr, "harbex-sim: --save-settings: cannot write file '%s'\n",
                     options.saveSettingsFile.c_str());
        return 2;
    }

    const std::pair<const char*, int> finalFields[] = {
        {"Length", kReadoutLength}, {"Trolley", kReadoutTrolley}, {"Wagon", kReadoutWagon},
        {"Swing", kReadoutSwing},   {"Skew", kReadoutSkew},       {"Time", kReadoutSimulationTime},
    };
    for (const auto& [label, id] : finalFields) {
        const std::string line = std::string(label) + "=\"" + fields.Text(id) + "\"\n";
        std::fputs(line.c_str(), stdout);
    }
    if (std::fflush(stdout) != 0)
        return 2;
    return tickFailed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        const Options options = ParseOptions(argc, argv);
        if (options.help) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        return Run(options);
    } catch (const InputError& error) {
        std::fprintf(stderr, "harbex-sim: %s\n", error.what());
        return 2;
    }
}
