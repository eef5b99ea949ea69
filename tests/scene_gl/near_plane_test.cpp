// The near clipping plane keeps up with the viewer: a small box 1.8 m ahead of a viewpoint far
// from where the world was at load (a head-up display that follows the viewer, or the viewpoint
// and the box carried off together) is drawn, and so is the big ground beyond it.
#include <memory>

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include "gl_test_support.h"
#include "scene/browser/vrml_browser_widget.h"
#include "scene/vrml_interfaces.h"

namespace {

using gltest::CountPixels;
using gltest::Greenish;
using gltest::Reddish;

// A red box 0.2 m wide, 1.8 m ahead of the place it is put at (the viewer's, looking down -z).
QByteArray Hud() {
    return "Transform { translation 0 0 -1.8 children " +
           gltest::FlatShape("1 0 0", "Box { size 0.2 0.2 0.2 }") + "}\n";
}

// A green ground 1000 m wide; the viewer looks at it from 2 km off, 1 km up (0.4636 rad down).
QByteArray Ground() { return gltest::FlatShape("0 1 0", "Box { size 1000 0.1 1000 }"); }
const char kFarOff[] = "0 1000 2000";
const char kLookingDown[] = "orientation 1 0 0 -0.4636";

class NearPlane : public gltest::ShownView {
protected:
    void Load(const QByteArray& text) {
        const QString path = WriteWorld("world.wrl", text);
        ASSERT_TRUE(m_widget->LoadWorld(path)) << m_widget->FailureText().toStdString();
    }
    void Send(const char* node, const char* field, const float* value) {
        gltest::SendTo(*m_widget, node, field, value);
    }
    // The box fills the middle (some 30 pixels of 200); the ground (some 110 by 50) shows round it.
    void ExpectBoxBeforeTheGround() {
        gltest::Settle(100);
        const QImage image = m_widget->grabFramebuffer();
        const int cx = image.width() / 2, cy = image.height() / 2;
        EXPECT_EQ(CountPixels(image, Reddish, QRect(cx - 8, cy - 8, 16, 16)), 256);
        if (!qEnvironmentVariableIsEmpty("NEAR_PLANE_PICTURE"))
            image.save(qEnvironmentVariable("NEAR_PLANE_PICTURE"));
        EXPECT_GT(CountPixels(image, Greenish, QRect(cx - 40, cy + 17, 80, 6)), 400);
    }
};

// A head-up display: a ProximitySensor over everything carries it to the viewer at every move.
TEST_F(NearPlane, HeadUpDisplayFollowingTheViewerIsDrawn) {
    Load(QByteArray("Viewpoint { position ") + kFarOff + " " + kLookingDown + " }\n" + Ground() +
         "DEF Near ProximitySensor { size 100000 100000 100000 }\n"
         "DEF Display Transform { children " +
         Hud() +
         "}\n"
         "ROUTE Near.position_changed TO Display.set_translation\n"
         "ROUTE Near.orientation_changed TO Display.set_rotation\n");
    ExpectBoxBeforeTheGround();
}

// The viewpoint and the box ride on one Transform, sent far from where they stood at load, as
// the simulation carries the crane's own viewpoints along.
TEST_F(NearPlane, BoxCarriedOffWithItsViewpointIsDrawn) {
    Load("DEF Rig Transform { translation 0 500 1000 children [ Viewpoint { position 0 0 0 " +
         QByteArray(kLookingDown) + " }\nTransform { rotation 1 0 0 -0.4636 children " + Hud() +
         "} ] }\n" + Ground());
    const float farOff[3] = {0.0f, 1000.0f, 2000.0f};
    Send("Rig", "translation", farOff);
    ExpectBoxBeforeTheGround();
}

}  // namespace
