// The 3-D view of the crane in the main window: the Coin-based VRML browser widget.
#include "scene_control.h"

#include <QGuiApplication>
#include <QVBoxLayout>

#include "harbex_dlg.h"
#include "scene/browser/vrml_browser_widget.h"

CHarbexDlg::CHarbexDlg(QWidget* parent)
    : CHarbexDlg(DefaultJoystickDevice(), MakeBrowserControl, parent)
{
}

namespace {

// Holds the 3-D view as a window of its own inside the main window. A GL widget among ordinary
// widgets makes Qt compose and swap the whole main window through GL at every repaint, a changed
// read-out digit as much as a new frame; in a window of its own, only its frames go through GL
// and the rest of the main window is drawn as usual.
class SceneHolder : public QWidget {
public:
    SceneHolder(VrmlBrowserWidget* view, QWidget* parent) : QWidget(parent), m_view(view)
    {
        view->winId();  // its window exists before it is embedded
        QWidget* container = QWidget::createWindowContainer(view->windowHandle(), this);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(container);
        setFocusProxy(container);
    }
    // The view goes first: the container would otherwise delete its window under it.
    ~SceneHolder() override { delete m_view; }

private:
    VrmlBrowserWidget* m_view;
};

std::function<void(const std::string&)> ShowNodesIn(VrmlBrowserWidget* browser)
{
    return [browser](const std::string& vrml) { browser->SetExtraNodes(QString::fromStdString(vrml)); };
}

}  // namespace

SceneControl MakeBrowserControl(QWidget* parent)
{
    // Platforms without windows inside windows get the view as an ordinary child widget.
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) {
        auto* browser = new VrmlBrowserWidget(parent);
        browser->SetLoadsInBackground(true);
        return {browser, browser, browser, ShowNodesIn(browser)};
    }
    auto* browser = new VrmlBrowserWidget;
    // The world is read while the clock runs; the scene link's sends find no nodes until it is in.
    browser->SetLoadsInBackground(true);
    auto* holder = new SceneHolder(browser, parent);
    return {holder, browser, browser, ShowNodesIn(browser)};
}

void PrepareSceneSurfaceFormat()
{
    VrmlBrowserWidget::PrepareSurfaceFormat();
}

void SetSceneMultisampling(int samples)
{
    VrmlBrowserWidget::SetMultisampling(samples < 0 ? VrmlBrowserWidget::kAutoSamples : samples);
}

void SetSceneFrameRateLimit(int perSecond)
{
    VrmlBrowserWidget::SetFrameRateLimit(perSecond < 0 ? VrmlBrowserWidget::kAutoFrameRate : perSecond);
}
