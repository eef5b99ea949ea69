// The 3-D view of the crane in the main window: the Coin-based VRML browser widget.
#include "window/scene_control.h"

#include <QActionEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "scene/browser/vrml_browser_widget.h"
#include "scene/browser/vrml_view_window.h"

namespace {

// Holds the 3-D view as a window of its own inside the main window. A GL widget among ordinary
// widgets makes Qt compose and swap the whole main window through GL at every repaint, a changed
// read-out digit as much as a new frame; in a window of its own, only its frames go through GL
// and the rest of the main window is drawn as usual. The window draws the scene itself
// (VrmlViewWindow), so that a frame is not composed once more. Its keys come here first, as a
// widget's of the main window, so that the driving keys work while the view has the focus.
class SceneHolder : public QWidget {
public:
    SceneHolder(VrmlBrowserWidget* view, QWidget* parent) : QWidget(parent), m_view(view) {
        m_window = new VrmlViewWindow(view, this);
        QWidget* container = QWidget::createWindowContainer(m_window, this);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(container);
        setFocusProxy(container);
    }
    // The window goes first: it draws the view's scene.
    ~SceneHolder() override {
        delete m_window;
        delete m_view;
    }

protected:
    // What the main window leaves of the keys is the view's.
    void keyPressEvent(QKeyEvent* event) override { QCoreApplication::sendEvent(m_view, event); }
    void keyReleaseEvent(QKeyEvent* event) override { QCoreApplication::sendEvent(m_view, event); }
    // What the main window adds to the view (the key legend) is in the view's context menu.
    void actionEvent(QActionEvent* event) override {
        if (event->type() == QEvent::ActionAdded)
            m_view->addAction(event->action());
        else if (event->type() == QEvent::ActionRemoved)
            m_view->removeAction(event->action());
        QWidget::actionEvent(event);
    }

private:
    VrmlViewWindow* m_window;
    VrmlBrowserWidget* m_view;
};

std::function<void(const std::string&)> ShowNodesIn(VrmlBrowserWidget* browser) {
    return [browser](const std::string& vrml) {
        browser->SetExtraNodes(QString::fromStdString(vrml));
    };
}

std::function<void(double)> TickDurationIn(VrmlBrowserWidget* browser) {
    return [browser](double seconds) { browser->SetTickDuration(seconds); };
}

std::function<bool(const std::string&)> BindViewpointIn(VrmlBrowserWidget* browser) {
    return [browser](const std::string& description) {
        return browser->BindViewpoint(QString::fromStdString(description));
    };
}

}  // namespace

SceneControl MakeBrowserControl(QWidget* parent) {
    // Without OpenGL a GL widget brings the whole window down at its first repaint; the crane
    // runs on with its read-outs, and the view's place says why it is empty.
    if (!VrmlBrowserWidget::OpenGLAvailable()) {
        auto* notice =
            new QLabel(QCoreApplication::translate("SceneControl",
                                                   "No 3-D view: this display offers no OpenGL."),
                       parent);
        notice->setAlignment(Qt::AlignCenter);
        notice->setWordWrap(true);
        return {notice};
    }
    auto* browser = new VrmlBrowserWidget;
    // The world is read while the clock runs; the scene link's sends find no nodes until it is in.
    browser->SetLoadsInBackground(true);
    auto* holder = new SceneHolder(browser, parent);
    return {holder,
            browser,
            browser,
            ShowNodesIn(browser),
            BindViewpointIn(browser),
            TickDurationIn(browser)};
}

void PrepareSceneSurfaceFormat() { VrmlBrowserWidget::PrepareSurfaceFormat(); }

void SetSceneMultisampling(int samples) {
    VrmlBrowserWidget::SetMultisampling(samples < 0 ? VrmlBrowserWidget::kAutoSamples : samples);
}

void SetSceneFrameRateLimit(int perSecond) {
    VrmlBrowserWidget::SetFrameRateLimit(perSecond < 0 ? VrmlBrowserWidget::kAutoFrameRate
                                                       : perSecond);
}
