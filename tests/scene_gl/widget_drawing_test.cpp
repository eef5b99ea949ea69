// The browser widget on screen: it draws the crane world, follows sends and viewpoints, lets the
// operator look around and come back, and says what failed when there is no world.
#include <memory>

#include <gtest/gtest.h>

#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTemporaryFile>
#include <QTest>
#include <QWheelEvent>

#include "gl_test_support.h"
#include "scene/browser/eai_objects.h"
#include "scene/browser/vrml_browser_widget.h"

namespace {

// Shows a browser widget on screen and judges it by grabbed pictures, return codes and reference
// counts. Tests that need a world load the crane first, change it by a send, a viewpoint, input
// events or extra nodes, and compare a new grab with an earlier one: either many pixels must
// differ, or the two must match within a small margin. Other tests load worlds that cannot be
// shown and read the failure text, or follow COM references. The live EAI objects counted before
// the widget is made must be the same number once it is gone.
class BrowserWidget : public testing::Test {
protected:
    // The count comes before the widget is made, so objects the widget creates are part of what
    // has to be given back.
    void SetUp() override {
        m_liveBefore = vrmlview::LiveEaiObjects();
        m_widget = std::make_unique<VrmlBrowserWidget>();
        m_widget->resize(640, 400);
        m_widget->show();
        // A QOpenGLWidget has no context or framebuffer until it is shown, so a grab before this
        // point would have nothing to read.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_widget.get()));
    }
    // The widget goes first, since its own references would otherwise be counted as leaks. A test
    // may have reset it already; resetting an empty pointer does nothing.
    void TearDown() override {
        m_widget.reset();
        EXPECT_EQ(vrmlview::LiveEaiObjects(), m_liveBefore) << "a reference was not given back";
    }

    // Sends and resizes take effect on screen through the event loop, so it gets time to run
    // before the picture is taken. The image is in device pixels, not widget units.
    QImage Grab() {
        gltest::Settle(30);
        return m_widget->grabFramebuffer();
    }
    // The same picture up to a few pixels: Coin's first frame after a change (before its render
    // caches are built) differs from later ones in a handful of edge pixels.
    static bool Same(const QImage& a, const QImage& b) {
        // The limit grows with the picture: 640 x 400 gives 256000 / 1000, so up to 255 pixels may
        // differ. The division is in whole numbers, and an image under 1000 pixels would never
        // count as the same.
        return gltest::ChangedPixels(a, b) < a.width() * a.height() / 1000;
    }
    void LoadCrane() {
        ASSERT_TRUE(m_widget->LoadWorld(HARBEX_WORLD_FILE))
            << m_widget->FailureText().toStdString();
    }
    // The value carries no length, so the caller must pass as many floats as the field takes:
    // three for a position, translation or scale, four for a rotation.
    void Send(const char* node, const char* field, const float* value) {
        gltest::SendTo(*m_widget, node, field, value);
    }
    // Qt wants both the button that caused the event and the buttons down after it. A press names
    // its button in both, a move has NoButton as cause, and a release has nothing held. sendEvent
    // delivers at once, so the event can live on the stack.
    void Mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QMouseEvent event(type, at, m_widget->mapToGlobal(at), button, held, modifiers);
        QCoreApplication::sendEvent(m_widget.get(), &event);
    }
    // Moves in two steps, so a handler that works from the last position sees more than one
    // difference: (320, 200) to (400, 240) passes through (360, 220).
    void Drag(QPointF from, QPointF to, Qt::MouseButton button,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        Mouse(QEvent::MouseButtonPress, from, button, button, modifiers);
        Mouse(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, button, modifiers);
        Mouse(QEvent::MouseMove, to, Qt::NoButton, button, modifiers);
        Mouse(QEvent::MouseButtonRelease, to, button, Qt::NoButton, modifiers);
    }

    long m_liveBefore = 0;
    // Held by pointer so that a test can destroy the widget halfway and go on with the objects it
    // still holds.
    std::unique_ptr<VrmlBrowserWidget> m_widget;
};

TEST_F(BrowserWidget, DrawsTheCraneWorld) {
    LoadCrane();
    const QImage image = Grab();
    // On a screen with a pixel ratio of 2 the 640 x 400 widget gives a 1280 x 800 image.
    EXPECT_EQ(image.size(), QSize(640, 400) * m_widget->devicePixelRatioF());
    // A view merely cleared would give one colour; asking for 20 shows that a scene was drawn
    // without fixing its exact pixels.
    EXPECT_GE(gltest::DistinctColours(image), 20);

    // The world is not loaded again: the new size alone must lead to a full picture.
    m_widget->resize(320, 200);
    const QImage smaller = Grab();
    EXPECT_EQ(smaller.size(), QSize(320, 200) * m_widget->devicePixelRatioF());
    EXPECT_GE(gltest::DistinctColours(smaller), 20);
}

TEST_F(BrowserWidget, ContainerMovesWhenItsTranslationIsSent) {
    LoadCrane();
    ASSERT_TRUE(m_widget->BindViewpoint(1));  // from the side, the container hangs mid-picture
    const QImage before = Grab();
    const float raised[3] = {10.0f, 2.0f, 35.0f};
    Send("Container", "translation", raised);
    const QImage after = Grab();
    // Where the container hung at the initial pose: below the trolley, in the middle.
    const QRect hanging(300, 205, 40, 50);
    // The area holds 40 x 50 = 2000 pixels, so more than 2 percent of it must change.
    EXPECT_GT(gltest::ChangedPixels(before, after, hanging), 40);
}

TEST_F(BrowserWidget, CameraFollowsTheBoundViewpointsSentPosition) {
    LoadCrane();
    const QImage atTen = Grab();
    const float moved[3] = {30.0f, 0.0f, 100.0f};
    Send("Master", "position", moved);
    // 10000 is about 4 percent of the 256000 pixels at ratio 1, far above the margin that Same
    // allows.
    EXPECT_GT(gltest::ChangedPixels(atTen, Grab()), 10000);
    // The world starts with Master at this position, so sending it again must bring back the first
    // picture.
    const float back[3] = {10.0f, 0.0f, 100.0f};
    Send("Master", "position", back);
    EXPECT_TRUE(Same(atTen, Grab()));
}

TEST_F(BrowserWidget, ManySendsGiveOneRepaint) {
    LoadCrane();
    // Draws what the load left pending, so that those frames do not fall into the count.
    Grab();
    int frames = 0;
    QObject::connect(m_widget.get(), &QOpenGLWidget::frameSwapped, [&frames] { ++frames; });
    gltest::Settle(50);
    // Frames that arrived while settling belong to the load; counting starts here.
    frames = 0;
    const float position[3] = {11.0f, 0.0f, 100.0f};
    const float rotation[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int i = 0; i < 5; ++i) {
        Send("Master", "position", position);
        Send("Container", "rotation", rotation);
        // The scale borrows the position's three numbers, as the number of frames matters here and
        // not the picture.
        Send("Cable1", "scale", position);
    }
    EXPECT_EQ(frames, 0);  // a send only asks for a repaint
    gltest::Settle(150);
    // One repaint for the fifteen sends; other windows on a shared test display may expose
    // this one once or twice more.
    EXPECT_GE(frames, 1);
    EXPECT_LE(frames, 3);
}

TEST_F(BrowserWidget, ViewpointsAreOfferedByDescription) {
    LoadCrane();
    const QStringList viewpoints = m_widget->ViewpointDescriptions();
    // Fatal, because the indexes 0 to 4 below would run past a shorter list.
    ASSERT_EQ(viewpoints.size(), 5);
    EXPECT_TRUE(viewpoints[0].startsWith("Master"));
    EXPECT_TRUE(viewpoints[1].startsWith("Chase"));
    EXPECT_TRUE(viewpoints[2].startsWith("Spreader"));
    EXPECT_TRUE(viewpoints[3].startsWith("Load"));
    EXPECT_TRUE(viewpoints[4].startsWith("Exercise"));
    EXPECT_EQ(m_widget->BoundViewpoint(), 0);  // the first one is bound at load

    const QImage top = Grab();
    // Viewpoints can be bound by description, as here, or by index, as below; both must end at the
    // same bound index.
    EXPECT_TRUE(m_widget->BindViewpoint(viewpoints[1]));
    EXPECT_EQ(m_widget->BoundViewpoint(), 1);
    EXPECT_GT(gltest::ChangedPixels(top, Grab()), 10000);

    // Indexes run from 0 to 4, so 5 is the first one out of range. A refused bind must leave
    // viewpoint 1 bound.
    EXPECT_FALSE(m_widget->BindViewpoint(5));
    EXPECT_FALSE(m_widget->BindViewpoint(QStringLiteral("Nowhere")));
    EXPECT_EQ(m_widget->BoundViewpoint(), 1);

    // Page Down goes on to the next and round from the last to the first.
    EXPECT_TRUE(m_widget->BindViewpoint(viewpoints.size() - 1));
    QKeyEvent next(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    QCoreApplication::sendEvent(m_widget.get(), &next);
    EXPECT_EQ(m_widget->BoundViewpoint(), 0);
    EXPECT_TRUE(Same(top, Grab()));
}

TEST_F(BrowserWidget, OperatorLooksAroundAndReturnsToTheViewpoint) {
    LoadCrane();
    const QImage bound = Grab();

    Drag({320, 200}, {400, 240}, Qt::LeftButton);  // turn
    EXPECT_GT(gltest::ChangedPixels(bound, Grab()), 10000);
    QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
    QCoreApplication::sendEvent(m_widget.get(), &home);
    EXPECT_TRUE(Same(bound, Grab()));

    Drag({320, 200}, {360, 200}, Qt::MiddleButton);  // pan
    EXPECT_GT(gltest::ChangedPixels(bound, Grab()), 10000);
    // Does by a call what the Home key did above.
    m_widget->ReturnToViewpoint();
    EXPECT_TRUE(Same(bound, Grab()));

    Drag({320, 200}, {320, 260}, Qt::LeftButton, Qt::ShiftModifier);  // pan as well
    const QImage panned = Grab();
    EXPECT_GT(gltest::ChangedPixels(bound, panned), 10000);
    // Qt counts wheel turns in eighths of a degree, 120 to a usual notch, so 240 is two notches.
    // The pixel delta stays empty, as with a plain mouse wheel.
    QWheelEvent wheel({320, 200}, m_widget->mapToGlobal(QPointF(320, 200)), {}, {0, 240},
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(m_widget.get(), &wheel);
    // Compared with the panned picture and not the bound one, so the pan cannot pass for the
    // wheel's effect.
    EXPECT_GT(gltest::ChangedPixels(panned, Grab()), 10000);
    m_widget->ReturnToViewpoint();
    EXPECT_TRUE(Same(bound, Grab()));
}

TEST_F(BrowserWidget, MissingWorldShowsWhatFailedAndWhereItLooked) {
    EXPECT_FALSE(m_widget->LoadWorld("./no-such-crane.wrl"));
    EXPECT_FALSE(m_widget->HasWorld());
    const QString text = m_widget->FailureText();
    EXPECT_TRUE(text.contains("no-such-crane.wrl"));
    // The relative name is reported as a full path under the current directory, with its leading
    // "./" gone.
    EXPECT_TRUE(text.contains(QDir::currentPath() + "/no-such-crane.wrl")) << text.toStdString();
    EXPECT_TRUE(text.contains("share/harbex/no-such-crane.wrl")) << text.toStdString();
    // The message is painted over a plain background: more than one colour.
    EXPECT_GE(gltest::DistinctColours(Grab()), 2);
    EXPECT_TRUE(m_widget->ViewpointDescriptions().isEmpty());

    // The control says the same by its status.
    void* out = nullptr;
    ASSERT_EQ(m_widget->GetControlUnknown()->QueryInterface(vrml::IID_IVrmlControl, &out),
              com::S_OK);
    auto* control = static_cast<vrml::IVrmlControl*>(out);
    // The Bstr is a temporary that lives until the end of the full expression, long enough for the
    // call.
    EXPECT_EQ(control->LoadWorld(com::Bstr("/nowhere/hbx.wrl").get()), com::E_FAIL);
    EXPECT_TRUE(m_widget->FailureText().contains("/nowhere/hbx.wrl"));
    EXPECT_EQ(control->LoadWorld(com::Bstr(HARBEX_WORLD_FILE).get()), com::S_OK);
    EXPECT_TRUE(m_widget->HasWorld());
    EXPECT_TRUE(m_widget->FailureText().isEmpty());
    // Gives back the reference that QueryInterface added.
    control->Release();
}

TEST_F(BrowserWidget, UnreadableWorldShowsTheReadersComplaint) {
    QTemporaryFile broken(QDir::tempPath() + "/broken-XXXXXX.wrl");
    ASSERT_TRUE(broken.open());
    // The Transform is never closed, and the Box has one number where its size takes three.
    broken.write("#VRML V2.0 utf8\nTransform { children [ Shape { geometry Box { size 1 } } ]\n");
    // Closing writes the buffered text out before the widget opens the file by name. The file
    // itself stays until the QTemporaryFile is destroyed.
    broken.close();
    EXPECT_FALSE(m_widget->LoadWorld(broken.fileName()));
    EXPECT_TRUE(m_widget->FailureText().contains(broken.fileName()));
    EXPECT_GE(gltest::DistinctColours(Grab()), 2);
}

TEST_F(BrowserWidget, ControlSiteHandsOutTheControlWithoutAReference) {
    com::IUnknown* control = m_widget->GetControlUnknown();
    ASSERT_NE(control, nullptr);
    void* out = nullptr;
    ASSERT_EQ(control->QueryInterface(vrml::IID_IVrmlControl, &out), com::S_OK);
    // The pointer stays usable below because the widget still holds its own reference.
    EXPECT_EQ(static_cast<vrml::IVrmlControl*>(out)->Release(), 1u);  // only the widget's own

    vrml::IVrmlExBrowser* fromControl = nullptr;
    EXPECT_EQ(static_cast<vrml::IVrmlControl*>(out)->GetBrowser(&fromControl), com::S_OK);
    vrml::IVrmlExBrowser* fromWidget = m_widget->GetBrowser();
    EXPECT_EQ(fromControl, fromWidget);
    // Both ways of asking return the same browser, but each adds a reference, so two releases are
    // due.
    fromControl->Release();
    fromWidget->Release();
    EXPECT_EQ(control->QueryInterface(vrml::IID_IVrmlExNode, &out), com::E_NOINTERFACE);
}

TEST_F(BrowserWidget, BrowserKeptAfterTheWidgetGoesFindsNothing) {
    LoadCrane();
    com::ComPtr<vrml::IVrmlExBrowser> browser(m_widget->GetBrowser());
    com::ComPtr<vrml::IVrmlExNode> trolley;
    // Node and event are looked up while the world is there, since a lookup after the widget has
    // gone finds nothing.
    browser->LookUpNode(com::Bstr("Trolley").get(), trolley.out());
    com::ComPtr<vrml::IVrmlExEventIn> eventIn;
    trolley->LookUpEventIn(com::Bstr("translation").get(), eventIn.out());
    m_widget.reset();

    com::ComPtr<vrml::IVrmlExNode> none;
    // A name that is not found is no error: the call returns S_OK with a null pointer, so callers
    // must test the pointer as well.
    EXPECT_EQ(browser->LookUpNode(com::Bstr("Trolley").get(), none.out()), com::S_OK);
    EXPECT_FALSE(none);
    const float value[3] = {1.0f, 2.0f, 3.0f};
    EXPECT_EQ(eventIn->SendValue(value), com::S_OK);  // held objects stay usable, draw nothing
}

}  // namespace

// The outer rotation takes crane (x, y, z) to VRML (x, z, -y), so the box centre (10, 0, 1) lands
// at (10, 1, 0). Being 2 high, the box stands on height 0.
TEST_F(BrowserWidget, ExtraNodesShowBesideTheWorldAndGoAgain) {
    LoadCrane();
    const QImage before = Grab();
    // A green box on the quay under the trolley, in the crane's z-up frame as the world has it.
    ASSERT_TRUE(m_widget->SetExtraNodes(QStringLiteral(
        "#VRML V2.0 utf8\nTransform { rotation 1 0 0 -1.5707963 children Transform { translation "
        "10 0 1 children Shape { appearance Appearance { material Material { diffuseColor 0 1 0 } "
        "} geometry Box { size 6 14 2 } } } }\n")));
    const QImage marked = Grab();
    EXPECT_FALSE(Same(before, marked)) << "the box is not drawn";
    // Text that fails to parse must leave the earlier extra nodes in place, not clear them.
    EXPECT_FALSE(
        m_widget->SetExtraNodes(QStringLiteral("#VRML V2.0 utf8\nTransform { children [")));
    EXPECT_TRUE(Same(marked, Grab())) << "text that cannot be read changed the picture";
    ASSERT_TRUE(m_widget->SetExtraNodes(QString()));
    EXPECT_TRUE(Same(before, Grab())) << "the box stayed";
}
