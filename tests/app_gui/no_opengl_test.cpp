// The main window on a display without OpenGL (the offscreen platform): the view's place holds a
// notice instead of a GL widget, which would bring the window down at its first repaint, and the
// crane runs on with its read-outs.
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "scene/browser/vrml_browser_widget.h"
#include "sim/crane_data.h"
#include "window/harbex_dlg.h"
#include "window/scene_control.h"
#include "window_fixture.h"

namespace {

TEST(WindowWithoutOpenGL, RunsWithANoticeInTheViewsPlace) {
    ASSERT_FALSE(VrmlBrowserWidget::OpenGLAvailable()) << "this test wants a display without GL";
    apptest::LoadDefaultParameters();
    theCraneData = CraneData{};
    apptest::FakeJoystickDevice stick;
    CHarbexDlg window(stick, MakeBrowserControl);
    theMainDialog = &window;
    // The modal run, as the program has it; a GL widget fails at its first repaint here.
    const QLabel* notice = nullptr;
    QString noticeText;
    bool noticeShown = false;
    double before = 0.0;
    QTimer::singleShot(300, &window, [&] {
        notice = qobject_cast<QLabel*>(window.SceneView());
        noticeShown = notice && notice->isVisible();
        noticeText = notice ? notice->text() : QString();
        window.Clock()->stop();
        before = window.SimTime();
        for (int i = 0; i < 5; ++i)
            window.OnTimer();
        window.close();
    });
    window.exec();

    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(noticeShown);
    EXPECT_EQ(noticeText, "No 3-D view: this display offers no OpenGL.");
    EXPECT_EQ(window.findChild<VrmlBrowserWidget*>(), nullptr);
    EXPECT_GT(window.SimTime(), before);
    theMainDialog = nullptr;
}

}  // namespace
