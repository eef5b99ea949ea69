#include "scene/browser/vrml_view_window.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QPaintEvent>

#include "scene/browser/vrml_browser_widget.h"

VrmlViewWindow::VrmlViewWindow(VrmlBrowserWidget* view, QObject* keys)
    : QOpenGLWindow(QOpenGLWindow::NoPartialUpdate), m_view(view), m_keys(keys ? keys : view) {
    setFormat(view->format());
    // The view paces its frames itself: a frame it asks for is drawn at the event loop's next
    // turn, not at the platform's next update slot after that (which made 30 frames a second
    // into 25). An update request paints the whole window.
    view->DrawElsewhere([this] {
        if (m_frameAsked)
            return;
        m_frameAsked = true;
        QCoreApplication::postEvent(this, new QEvent(QEvent::UpdateRequest));
    });
}

VrmlViewWindow::~VrmlViewWindow() {
    m_view->DrawElsewhere(nullptr);
    // Coin's display lists live in this window's context.
    if (context()) {
        makeCurrent();
        m_view->ContextGoes();
        doneCurrent();
    }
}

void VrmlViewWindow::initializeGL() { m_view->ContextMade(); }

void VrmlViewWindow::resizeGL(int w, int h) {
    // resizeGL has device pixels; the view navigates in device-independent ones.
    Q_UNUSED(w);
    Q_UNUSED(h);
    m_view->resize(size());
}

void VrmlViewWindow::paintGL() {
    m_frameAsked = false;
    m_view->DrawFrame(this, context(), size(), devicePixelRatio());
    QPaintEvent counted(QRect(QPoint(0, 0), size()));
    QCoreApplication::sendEvent(m_view, &counted);
}

bool VrmlViewWindow::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The menu comes at the press, as a widget's does under X11.
        if (mouse->button() == Qt::RightButton) {
            QContextMenuEvent menu(QContextMenuEvent::Mouse, mouse->position().toPoint(),
                                   mouse->globalPosition().toPoint(), mouse->modifiers());
            QCoreApplication::sendEvent(m_view, &menu);
            return true;
        }
        QCoreApplication::sendEvent(m_view, event);
        return true;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        QCoreApplication::sendEvent(m_view, event);
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (m_keys)
            QCoreApplication::sendEvent(m_keys, event);
        return true;
    default:
        return QOpenGLWindow::event(event);
    }
}
