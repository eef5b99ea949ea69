#include "harbex_app.h"

#include <QCoreApplication>
#include <QString>

#include "harbex_dlg.h"
#include "input/joystick_question.h"
#include "params/crane_parameters.h"
#include "params/qsettings_store.h"
#include "question_box.h"
#include "sim/readouts.h"

CHarbexApp theApp;

namespace {

// The joystick's one question, as a message box with no owner window.
bool AskWithMessageBox(const std::string& text, const std::string& caption)
{
    return AskYesOrNo(text, caption);
}

}  // namespace

bool CHarbexApp::InitInstance()
{
    // The 3-D view is an ordinary widget here, so there is no control hosting to enable.

    // The per-user settings: $XDG_CONFIG_HOME/HARBEX/harbex.ini.
    QCoreApplication::setOrganizationName(QStringLiteral("HARBEX"));
    QCoreApplication::setApplicationName(QStringLiteral("harbex"));
    QSettingsStore store;
    SetCurrentSettingsStore(&store);

    LoadCraneParameters(store);

    SetJoystickQuestion(AskWithMessageBox);
    {
        CHarbexDlg dialog;
        theMainDialog = &dialog;
        dialog.exec();
    }
    theMainDialog = nullptr;

    SetCurrentSettingsStore(nullptr);
    SetJoystickQuestion(nullptr);
    return false;
}
