// The 3-D view of the crane in the main window: the Coin-based VRML browser widget.
#include "scene_control.h"

#include "harbex_dlg.h"
#include "scene/browser/vrml_browser_widget.h"

CHarbexDlg::CHarbexDlg(QWidget* parent)
    : CHarbexDlg(DefaultJoystickDevice(), MakeBrowserControl, parent)
{
}

SceneControl MakeBrowserControl(QWidget* parent)
{
    auto* browser = new VrmlBrowserWidget(parent);
    return {browser, browser};
}

void PrepareSceneSurfaceFormat()
{
    VrmlBrowserWidget::PrepareSurfaceFormat();
}
