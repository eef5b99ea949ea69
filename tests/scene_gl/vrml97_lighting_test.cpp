// Light and colour as a VRML97 browser gives them: lines and points in their emissive colour,
// Shapes without a Material unlit and white, PointLight and SpotLight over the whole world, a
// DirectionalLight over all of its group, the first Fog over the whole world, and a partly
// transparent texture on a Box without its back faces showing through. Small worlds of our own,
// checked by their pixels.
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include "gl_test_support.h"
#include "scene/browser/vrml_browser_widget.h"
#include "scene/vrml_interfaces.h"

namespace {

// From the front, 10 m off: a metre is some 24 pixels of the 200.
const char kFront[] = "Viewpoint { position 0 0 10 }\n";
const char kNoHeadlight[] = "NavigationInfo { headlight FALSE }\n";
const char kWhiteMaterial[] = "Appearance { material Material { diffuseColor 1 1 1 } }";

// Where the worlds below put their boxes: 2 m left and right of the middle, 2.5 m below it.
const QPoint kLeft(112, 100), kRight(208, 100), kBelow(160, 160), kMiddle(160, 100);

int Grey(QRgb p) { return (qRed(p) + qGreen(p) + qBlue(p)) / 3; }
bool Near(QRgb p, QRgb q, int tolerance = 12) {
    return std::abs(qRed(p) - qRed(q)) <= tolerance &&
           std::abs(qGreen(p) - qGreen(q)) <= tolerance &&
           std::abs(qBlue(p) - qBlue(q)) <= tolerance;
}

QByteArray LitBox(const char* translation, const char* size = "1.5 1.5 1.5") {
    return QByteArray("Transform { translation ") + translation + " children Shape { appearance " +
           kWhiteMaterial + " geometry Box { size " + size + " } } }\n";
}

class Vrml97Lighting : public gltest::ShownView {
protected:
    QImage Draw(const QByteArray& world, const std::string& name = "world") {
        const QString path = WriteWorld(QString::fromStdString(name) + ".wrl", world);
        EXPECT_TRUE(m_widget->LoadWorld(path)) << m_widget->FailureText().toStdString();
        return Grab(name);
    }
    QImage Grab(const std::string& name) {
        gltest::Settle(30);
        QImage image = m_widget->grabFramebuffer();
        if (const char* keep = std::getenv("HARBEX_KEEP_PICTURES"))
            image.save(QString::fromLocal8Bit(keep) + "/" + QString::fromStdString(name) + ".png");
        return image;
    }
    // A 16 x 16 image beside the worlds, for their ImageTextures.
    void WriteImage(const char* name, QRgb left, QRgb right) {
        QImage image(16, 16, QImage::Format_ARGB32);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                image.setPixel(x, y, x < 8 ? left : right);
        ASSERT_TRUE(image.save(m_folder.filePath(QString::fromLatin1(name))));
    }
    void Send(const char* node, const char* field, const float* value) {
        gltest::SendTo(*m_widget, node, field, value);
    }
};

// --- lines and points

struct Marks {
    const char* name;
    std::string shape;
    QRgb colour;
};
void PrintTo(const Marks& m, std::ostream* out) { *out << m.name; }

class LinesAndPoints : public Vrml97Lighting, public testing::WithParamInterface<Marks> {};

// A line across the middle, or a row of points along it (each left open for more fields).
const std::string kLine =
    "IndexedLineSet { coord Coordinate { point [ -3 0 0, 3 0 0 ] } coordIndex [ 0 1 -1 ] ";
const std::string kPoints =
    "PointSet { coord Coordinate { point [ -2 0 0, -1 0 0, 0 0 0, 1 0 0, 2 0 0, 3 0 0 ] } ";
const std::string kEmissive =
    "Shape { appearance Appearance { material Material { diffuseColor 0 1 0 emissiveColor ";

TEST_P(LinesAndPoints, DrawUnlitInTheirOwnColour) {
    const Marks m = GetParam();
    const QImage image = Draw(QByteArray(kFront) + m.shape.c_str() + "\n", m.name);
    int right = 0, wrong = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (Near(p, m.colour))
                ++right;
            else if (Grey(p) > 30)
                ++wrong;
        }
    }
    EXPECT_GE(right, 6) << m.name;
    EXPECT_EQ(wrong, 0) << m.name;
}

// Each is lit by the headlight, which must not matter.
INSTANTIATE_TEST_SUITE_P(
    Worlds, LinesAndPoints,
    testing::Values(
        // Coin adds the diffuse colour: yellow.
        Marks{"line_in_its_emissive_colour", kEmissive + "1 0 0 } } geometry " + kLine + "} }",
              qRgb(255, 0, 0)},
        Marks{"line_in_its_colour_node",
              kEmissive + "1 0 0 } } geometry " + kLine +
                  "color Color { color 0 1 0 } colorPerVertex FALSE } }",
              qRgb(0, 255, 0)},
        // Coin: grey 0.8.
        Marks{"line_without_a_material", "Shape { geometry " + kLine + "} }", qRgb(255, 255, 255)},
        Marks{"points_in_their_emissive_colour",
              kEmissive + "0 0 1 } } geometry " + kPoints + "} }", qRgb(0, 0, 255)},
        // Coin: black.
        Marks{"points_without_a_material",
              "Shape { appearance Appearance { } geometry " + kPoints + "} }",
              qRgb(255, 255, 255)}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Shapes without a Material

class WithoutMaterial : public Vrml97Lighting, public testing::WithParamInterface<Marks> {};

// A box turned to show three faces, each facing the light another way: all of them one colour.
TEST_P(WithoutMaterial, IsUnlitInItsOwnColour) {
    const Marks m = GetParam();
    WriteImage("red.png", qRgb(255, 0, 0), qRgb(255, 0, 0));
    const QImage image =
        Draw(QByteArray(kFront) + "Transform { rotation 1 1 0 0.6 children Shape { " +
                 m.shape.c_str() + " geometry Box { size 4 4 4 } } }\n",
             m.name);
    // The front face, the right one and the top one.
    for (const QPoint at : {QPoint(150, 110), QPoint(205, 105), QPoint(140, 55)})
        EXPECT_TRUE(Near(image.pixel(at), m.colour, 3))
            << m.name << " at " << at.x() << "," << at.y() << ": " << std::hex << image.pixel(at);
}

// Coin draws each in grey 0.8, the texture darkened as much.
INSTANTIATE_TEST_SUITE_P(
    Worlds, WithoutMaterial,
    testing::Values(
        Marks{"no_appearance", "", qRgb(255, 255, 255)},
        Marks{"appearance_without_material", "appearance Appearance { }", qRgb(255, 255, 255)},
        Marks{"texture_only", "appearance Appearance { texture ImageTexture { url \"red.png\" } }",
              qRgb(255, 0, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

// --- lights

struct Light {
    const char* name;
    const char* node;
};
void PrintTo(const Light& l, std::ostream* out) { *out << l.name; }

class PointAndSpotLights : public Vrml97Lighting, public testing::WithParamInterface<Light> {};

// The light stands in a group between two boxes; a third box is outside the group. Coin lights
// only the box after it.
TEST_P(PointAndSpotLights, LightTheWholeWorld) {
    const Light l = GetParam();
    const QImage image =
        Draw(QByteArray(kNoHeadlight) + kFront + "Group { children [\n" + LitBox("-2 0 0") +
                 l.node + "\n" + LitBox("2 0 0") + "] }\n" + LitBox("0 -2.5 0"),
             l.name);
    for (const QPoint at : {kLeft, kRight, kBelow})
        EXPECT_GT(Grey(image.pixel(at)), 150) << l.name << " at " << at.x() << "," << at.y();
}

INSTANTIATE_TEST_SUITE_P(Worlds, PointAndSpotLights,
                         testing::Values(Light{"point_light", "PointLight { location 0 0 5 }"},
                                         Light{"spot_light",
                                               "SpotLight { location 0 0 5 direction 0 0 -1 "
                                               "cutOffAngle 1.2 beamWidth 1.2 }"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The light stays under the transforms it stands under, and answers to its name, as they move.
TEST_F(Vrml97Lighting, PointLightMovesWithItsTransformAndItsLocation) {
    // Just before the left box, whose front it lights straight on; the right box's slantwise.
    Draw(QByteArray(kNoHeadlight) + kFront + LitBox("-2 0 0") + LitBox("2 0 0") +
             "DEF Arm Transform { translation -1 0 0 children Group { children DEF Lamp "
             "PointLight { location -1 0 3 } } }\n",
         "lamp");
    QImage image = Grab("lamp_left");
    EXPECT_GT(Grey(image.pixel(kLeft)), Grey(image.pixel(kRight)) + 60);

    const float right[3] = {3, 0, 0};
    Send("Arm", "translation", right);
    image = Grab("lamp_moved_by_its_transform");
    EXPECT_GT(Grey(image.pixel(kRight)), Grey(image.pixel(kLeft)) + 60);

    const float back[3] = {-5, 0, 3};
    Send("Lamp", "location", back);
    image = Grab("lamp_moved_by_its_location");
    EXPECT_GT(Grey(image.pixel(kLeft)), Grey(image.pixel(kRight)) + 60);
}

// A DirectionalLight lights the box before it in its group, not the one beside the group.
TEST_F(Vrml97Lighting, DirectionalLightLightsAllOfItsGroupAndNoMore) {
    const QImage image =
        Draw(QByteArray(kNoHeadlight) + kFront + "Group { children [\n" + LitBox("-2 0 0") +
             "DirectionalLight { direction 0 0 -1 }\n] }\n" + LitBox("2 0 0"));
    EXPECT_GT(Grey(image.pixel(kLeft)), 200);
    EXPECT_LT(Grey(image.pixel(kRight)), 40);
}

// --- fog

struct Fogs {
    const char* name;
    std::string world;
    bool fogged;
};
void PrintTo(const Fogs& f, std::ostream* out) { *out << f.name; }

class FirstFog : public Vrml97Lighting, public testing::WithParamInterface<Fogs> {};

// A red box 9 m off; blue fog that hides all at 15 m leaves 40 % of the red.
const std::string kRedBox =
    "Shape { appearance Appearance { material Material { diffuseColor 0 0 "
    "0 emissiveColor 1 0 0 } } geometry Box { size 2 2 2 } }\n";
const std::string kBlueFog = "Fog { color 0 0 1 visibilityRange 15 }\n";
const std::string kNoFog = "Fog { visibilityRange 0 }\n";

TEST_P(FirstFog, FogsTheWholeWorld) {
    const Fogs f = GetParam();
    const QRgb p = Draw(QByteArray(kFront) + f.world.c_str(), f.name).pixel(kMiddle);
    if (f.fogged) {
        EXPECT_TRUE(Near(p, qRgb(102, 0, 153), 20)) << f.name << ": " << std::hex << p;
    } else {
        EXPECT_TRUE(Near(p, qRgb(255, 0, 0), 3)) << f.name << ": " << std::hex << p;
    }
}

// Coin fogs what follows a Fog in its group, the last one it met.
INSTANTIATE_TEST_SUITE_P(
    Worlds, FirstFog,
    testing::Values(Fogs{"fog_after_the_box", kRedBox + kBlueFog, true},
                    Fogs{"fog_in_a_group_beside_the_box",
                         kRedBox + "Transform { children [ " + kBlueFog + "] }", true},
                    Fogs{"no_range_is_no_fog", kNoFog + kRedBox, false},
                    Fogs{"a_second_fog_is_not_bound", kNoFog + kBlueFog + kRedBox, false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- transparency

// Half transparent red on a Box before a green wall: the front face alone over the wall. Coin
// drew the back face too, and in its own order, so that the back face's texels could cover the
// front's.
TEST_F(Vrml97Lighting, TransparentTextureOnABoxShowsTheFrontFaceOnly) {
    WriteImage("glass.png", qRgba(255, 0, 0, 128), qRgba(255, 0, 0, 128));
    const QRgb p =
        Draw(QByteArray(kFront) +
             "Transform { rotation 1 0 0 0.5 children Shape { appearance Appearance { texture "
             "ImageTexture { url \"glass.png\" } } geometry Box { size 3 3 3 } } }\n"
             "Transform { translation 0 0 -4 children Shape { appearance Appearance { material "
             "Material { diffuseColor 0 0 0 emissiveColor 0 1 0 } } geometry Box { size 8 8 0.1 "
             "} } }\n")
            .pixel(kMiddle);
    EXPECT_TRUE(Near(p, qRgb(128, 127, 0), 10)) << std::hex << p;
}

// Text is flat and two-sided: seen from behind it is drawn too, though boxes hide their backs.
TEST_F(Vrml97Lighting, TextSeenFromBehindIsDrawn) {
    const QImage image = Draw(
        "Viewpoint { position 0 0 -10 orientation 0 1 0 3.14159 }\n"
        "Shape { appearance Appearance { material Material { diffuseColor 0 0 0 emissiveColor 1 "
        "0 0 } } geometry Text { string \"HARBEX\" fontStyle FontStyle { size 2 justify "
        "\"MIDDLE\" } } }\n");
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            red += qRed(image.pixel(x, y)) > 180;
    EXPECT_GT(red, 300);
}

}  // namespace
