// The 3-D view drawn straight into a window of its own, for a window container. A
// QOpenGLWidget draws into a framebuffer object that Qt then composes into its window at every
// frame; on a software renderer that composition costs more CPU than the scene. This window
// draws the browser widget's scene into its own back buffer and swaps, nothing more; the
// widget (never shown) keeps the world, the viewpoints, the navigation and the menu.
#pragma once

#include <QOpenGLWindow>
#include <QPointer>

class VrmlBrowserWidget;

class VrmlViewWindow : public QOpenGLWindow {
public:
    // Draws view's scene from now on. The view's mouse, wheel and context-menu events come
    // here and are handed to it; key events are handed to keys (the view itself when null),
    // so that a window can take the keys it drives with before the view's own.
    explicit VrmlViewWindow(VrmlBrowserWidget* view, QObject* keys = nullptr);
    // Goes before the view.
    ~VrmlViewWindow() override;

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;
    bool event(QEvent* event) override;

private:
    VrmlBrowserWidget* m_view;
    QPointer<QObject> m_keys;
    bool m_frameAsked = false;
};
