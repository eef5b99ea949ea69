#include "window/harbex_app.h"

#include <QCoreApplication>
#include <QString>

#include <charconv>

#include "clock/pace.h"
#include "clock/simulation_pacer.h"
#include "driving/tick_input.h"
#include "exercises/window_exercise.h"
#include "input/joystick_question.h"
#include "params/crane_parameters.h"
#include "params/qsettings_store.h"
#include "sim/readouts.h"
#include "window/harbex_dlg.h"
#include "window/model_choice.h"
#include "window/question_box.h"
#include "window/scene_control.h"

CHarbexApp theApp;

// The window of the program: the process's own joystick and the 3-D view.
CHarbexDlg::CHarbexDlg(QWidget* parent)
    : CHarbexDlg(DefaultJoystickDevice(), MakeBrowserControl, parent) {}

namespace {

// When the window began to be made, or the operator answered the joystick question (for the
// time to the first frame that --stats reports).
long long windowStartNs = 0;

// The joystick's one question, as a message box with no owner window.
bool AskWithMessageBox(const std::string& text, const std::string& caption) {
    const bool yes = AskYesOrNo(text, caption);
    windowStartNs = CPaceScheduler::SteadyNow()();
    return yes;
}

// A per-user "auto or a whole number" value: the number, or -1 for auto or anything else.
int AutoOrCount(const std::string& text) {
    int count = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    return error == std::errc() && end == text.data() + text.size() ? count : -1;
}

}  // namespace

bool CHarbexApp::InitInstance() {
    // The 3-D view is an ordinary widget here, so there is no control hosting to enable.

    // The per-user settings: $XDG_CONFIG_HOME/HARBEX/harbex.ini.
    QCoreApplication::setOrganizationName(QStringLiteral("HARBEX"));
    QCoreApplication::setApplicationName(QStringLiteral("harbex"));
    QSettingsStore store;
    SetCurrentSettingsStore(&store);

    LoadCraneParameters(store);
    // The model of the command line holds for this run; the operator's choice is remembered.
    theCraneParameters.model = m_options.model.value_or(LoadModel(store));
    // The view's multisampling and most frames a second, per user: section "View", keys SAMPLES
    // and FRAMES, each "auto" or a whole number.
    SetSceneMultisampling(AutoOrCount(store.GetString("View", "SAMPLES", "auto")));
    SetSceneFrameRateLimit(AutoOrCount(store.GetString("View", "FRAMES", "auto")));

    SetJoystickQuestion(AskWithMessageBox);
    {
        windowStartNs = CPaceScheduler::SteadyNow()();
        CHarbexDlg dialog;
        theMainDialog = &dialog;
        dialog.TickInput().UseRunFiles(std::move(m_runFiles));
        if (!m_options.exercise.empty())
            dialog.Exercises().StartWhenShown(QString::fromStdString(m_options.exercise));
        // The pace of the command line holds for this run; the operator's choice is remembered.
        CSimulationPacer* pacer = dialog.Pacer();
        pacer->SetPace(m_options.pace.value_or(LoadPace(store)));
        pacer->SetPaceChosen([&store](const Pace& pace) {
            SavePace(store, pace);
            store.Flush();
        });
        pacer->SetStatsOutput(m_options.stats, windowStartNs);
        dialog.ModelChoice().SetModelChosen([&store](SimulationModel model) {
            SaveModel(store, model);
            store.Flush();
        });
        dialog.exec();
    }
    theMainDialog = nullptr;

    SetCurrentSettingsStore(nullptr);
    SetJoystickQuestion(nullptr);
    return false;
}
