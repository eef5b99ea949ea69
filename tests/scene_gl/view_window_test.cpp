// The view drawn into a window of its own (as the main window holds it): the same picture as the
// widget's, the world's changes and the operator's mouse and keys reach the browser widget, its
// frames are counted, and a window may take the keys first.
#include <memory>

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>

#include "gl_test_support.h"
#include "scene/browser/vrml_browser_widget.h"
#include "scene/browser/vrml_view_window.h"

namespace {

// Counts the paint events of what it watches.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        paints += event->type() == QEvent::Paint;
        return QObject::eventFilter(watched, event);
    }
};

// Takes the key presses it is given.
class KeyTaker : public QObject {
public:
    QList<int> keys;

protected:
    bool event(QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return QObject::event(event);
        keys.append(static_cast<QKeyEvent*>(event)->key());
        return true;
    }
};

class ViewWindow : public testing::Test {
protected:
    void Show(QObject* keys = nullptr) {
        m_view = std::make_unique<VrmlBrowserWidget>();
        m_window = std::make_unique<VrmlViewWindow>(m_view.get(), keys);
        m_window->resize(640, 400);
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void TearDown() override {
        m_window.reset();  // before the view, as its holder does it
        m_view.reset();
    }
    QImage Grab() {
        gltest::Settle(30);
        return m_window->grabFramebuffer();
    }
    void Mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, at, m_window->mapToGlobal(at), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(m_window.get(), &event);
    }
    void Key(int key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(m_window.get(), &press);
    }

    std::unique_ptr<VrmlBrowserWidget> m_view;
    std::unique_ptr<VrmlViewWindow> m_window;
};

TEST_F(ViewWindow, DrawsWhatTheWidgetDraws) {
    Show();
    ASSERT_TRUE(m_view->LoadWorld(HARBEX_WORLD_FILE)) << m_view->FailureText().toStdString();
    const QImage inWindow = Grab();
    EXPECT_EQ(inWindow.size(), QSize(640, 400) * m_window->devicePixelRatio());

    VrmlBrowserWidget widget;
    widget.resize(640, 400);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    ASSERT_TRUE(widget.LoadWorld(HARBEX_WORLD_FILE));
    gltest::Settle(30);
    const QImage inWidget = widget.grabFramebuffer();
    ASSERT_EQ(inWidget.size(), inWindow.size());
    EXPECT_GE(gltest::DistinctColours(inWindow), 20);
    // Coin's first frames differ from later ones in a few edge pixels.
    EXPECT_LT(gltest::ChangedPixels(inWindow.convertToFormat(QImage::Format_RGB32),
                                    inWidget.convertToFormat(QImage::Format_RGB32)),
              640 * 400 / 1000);
}

TEST_F(ViewWindow, FollowsTheWorldAndCountsItsFramesOnTheWidget) {
    Show();
    PaintCounter counter;
    m_view->installEventFilter(&counter);
    ASSERT_TRUE(m_view->LoadWorld(HARBEX_WORLD_FILE));
    const QImage top = Grab();
    const long long framesBefore = m_view->FramesDrawn();
    const int paintsBefore = counter.paints;
    ASSERT_TRUE(m_view->BindViewpoint(1));
    const QImage side = Grab();
    EXPECT_GT(gltest::ChangedPixels(top, side), 10000);
    const long long frames = m_view->FramesDrawn() - framesBefore;
    EXPECT_GE(frames, 1);
    EXPECT_LE(frames, 3);  // one for the bind; the shared display may expose the window again
    EXPECT_EQ(counter.paints - paintsBefore, frames);
}

TEST_F(ViewWindow, OperatorsMouseAndKeysReachTheView) {
    Show();
    ASSERT_TRUE(m_view->LoadWorld(HARBEX_WORLD_FILE));
    const QImage bound = Grab();
    Mouse(QEvent::MouseButtonPress, {320, 200}, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, {360, 220}, Qt::NoButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, {400, 240}, Qt::NoButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, {400, 240}, Qt::LeftButton, Qt::NoButton);
    EXPECT_GT(gltest::ChangedPixels(bound, Grab()), 10000);
    Key(Qt::Key_Home);
    EXPECT_LT(gltest::ChangedPixels(bound, Grab()), 640 * 400 / 1000);

    Key(Qt::Key_PageDown);
    EXPECT_EQ(m_view->BoundViewpoint(), 1);
    Key(Qt::Key_U);
    EXPECT_FALSE(m_view->Upright());
}

TEST_F(ViewWindow, KeysGoWhereTheHolderSays) {
    KeyTaker taker;
    Show(&taker);
    ASSERT_TRUE(m_view->LoadWorld(HARBEX_WORLD_FILE));
    Key(Qt::Key_PageDown);
    EXPECT_EQ(taker.keys, QList<int>{Qt::Key_PageDown});
    EXPECT_EQ(m_view->BoundViewpoint(), 0);
}

TEST_F(ViewWindow, SaysWhatFailed) {
    Show();
    EXPECT_FALSE(m_view->LoadWorld("./no-such-crane.wrl"));
    const QImage image = Grab();
    // The light background with the dark text on it.
    EXPECT_EQ(image.pixelColor(4, 4).rgb(), QColor(236, 236, 232).rgb());
    EXPECT_GE(gltest::DistinctColours(image), 2);
}

}  // namespace
