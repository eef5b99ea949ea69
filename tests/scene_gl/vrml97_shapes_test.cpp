// Shapes drawn as a VRML97 browser draws them: the Background's sky and ground, Billboards about
// any axis, non-convex faces, Text justified in the minor direction, the default texture mapping
// of face sets and the font families. Small worlds of our own, checked by their pixels.
#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include "gl_test_support.h"
#include "scene/browser/vrml_browser_widget.h"

namespace {

class Vrml97Shapes : public gltest::ShownView {
protected:
    Vrml97Shapes() : ShownView({400, 400}) {}
    QImage Draw(const QByteArray& world) { return LoadAndDraw(WriteWorld("world.wrl", world)); }
};

// Looks along -z from the origin (a 45-degree view), the sky about it.
const char kLookOut[] = "Viewpoint { position 0 0 0 fieldOfView 0.785398 }\n";

bool Near(QRgb p, int r, int g, int b, int tolerance = 12) {
    return std::abs(qRed(p) - r) <= tolerance && std::abs(qGreen(p) - g) <= tolerance &&
           std::abs(qBlue(p) - b) <= tolerance;
}
using gltest::Reddish;
bool Whitish(QRgb p) { return qRed(p) > 128 && qGreen(p) > 128 && qBlue(p) > 128; }

TEST_F(Vrml97Shapes, SkyColoursRunEvenlyInAngle) {
    // Red at the zenith to blue at the horizon: the top of the view, 22.5 degrees up, is three
    // quarters of the way to blue.
    const QImage image = Draw(QByteArray(kLookOut) +
                              "Background { skyColor [ 1 0 0, 0 0 1 ] skyAngle [ 1.5708 ] }\n");
    EXPECT_TRUE(Near(image.pixel(200, 0), 64, 0, 191)) << std::hex << image.pixel(200, 0);
    EXPECT_TRUE(Near(image.pixel(200, 100), 32, 0, 223, 16)) << std::hex << image.pixel(200, 100);
    EXPECT_TRUE(Near(image.pixel(200, 300), 0, 0, 255)) << std::hex << image.pixel(200, 300);
}

struct GroundCase {
    const char* name;
    const char* ground;
    bool groundAtBottom;  // the bottom of the view, 22.5 degrees down (67.5 from the nadir)
};
void PrintTo(const GroundCase& c, std::ostream* out) { *out << c.name; }

class GroundColours : public Vrml97Shapes, public testing::WithParamInterface<GroundCase> {};

TEST_P(GroundColours, EndAtTheLastGroundAngle) {
    const GroundCase c = GetParam();
    const QImage image =
        Draw(QByteArray(kLookOut) + "Background { skyColor [ 0 0 1 ] " + c.ground + " }\n");
    EXPECT_EQ(Near(image.pixel(200, 399), 0, 255, 0), c.groundAtBottom)
        << std::hex << image.pixel(200, 399);
    EXPECT_TRUE(Near(image.pixel(200, 0), 0, 0, 255)) << "the sky above stays the sky";
}

INSTANTIATE_TEST_SUITE_P(
    Backgrounds, GroundColours,
    testing::Values(
        GroundCase{"one_colour_is_the_nadir_only", "groundColor [ 0 1 0 ]", false},
        GroundCase{"up_to_the_horizon", "groundColor [ 0 1 0, 0 1 0 ] groundAngle [ 1.5 ]", true},
        GroundCase{"short_of_the_view", "groundColor [ 0 1 0, 0 1 0 ] groundAngle [ 1 ]", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Vrml97Shapes, BackgroundOfTheWorldsOwnFileIsTheOneDrawn) {
    // An inlined file's Background comes first in the world, but the world's own is bound.
    WriteWorld("inlined.wrl", "Background { skyColor [ 1 0 0 ] }\n");
    const QImage image =
        Draw(QByteArray(kLookOut) +
             "Inline { url \"inlined.wrl\" }\nBackground { skyColor [ 0 0 1 ] }\n");
    EXPECT_TRUE(Near(image.pixel(200, 200), 0, 0, 255)) << std::hex << image.pixel(200, 200);
}

TEST_F(Vrml97Shapes, BackgroundTurnsWithItsTransform) {
    // Turned a quarter about x, the red zenith lies straight ahead.
    const QImage image = Draw(QByteArray(kLookOut) +
                              "Transform { rotation 1 0 0 -1.5708 children Background { "
                              "skyColor [ 1 0 0, 0 0 1 ] skyAngle [ 1.5708 ] } }\n");
    EXPECT_TRUE(Near(image.pixel(200, 200), 255, 0, 0)) << std::hex << image.pixel(200, 200);
    EXPECT_TRUE(Near(image.pixel(200, 0), 191, 0, 64)) << std::hex << image.pixel(200, 0);
}

TEST_F(Vrml97Shapes, BillboardTurnsAboutItsOwnAxis) {
    // A bar 4 m along x, 1 m high, about the x axis, seen from above: turned about x it shows its
    // face, still 4 m along x across the picture (48 pixels a metre).
    const QImage image = Draw(
        "Viewpoint { position 0 10 0 orientation 1 0 0 -1.5708 }\n"
        "Billboard { axisOfRotation 1 0 0 children Shape { appearance Appearance { material "
        "Material { diffuseColor 0 0 0 emissiveColor 1 0 0 } } geometry Box { size 4 1 0.1 } } "
        "}\n");
    EXPECT_TRUE(Reddish(image.pixel(200 + 72, 200)));
    EXPECT_TRUE(Reddish(image.pixel(200 - 72, 200)));
    EXPECT_FALSE(Reddish(image.pixel(200, 200 - 72)));
}

TEST_F(Vrml97Shapes, NonConvexFaceKeepsItsNotch) {
    // A U of one face, its last index without the closing -1.
    const QImage image = Draw(
        "Viewpoint { position 0 0 10 }\n"
        "Shape { appearance Appearance { material Material { diffuseColor 0 0 0 emissiveColor 1 0 "
        "0 } } geometry "
        "IndexedFaceSet { convex FALSE solid FALSE coord Coordinate { point [ -3 -3 0, 3 -3 0, "
        "3 3 0, 2 3 0, 2 -2 0, -2 -2 0, -2 3 0, -3 3 0 ] } coordIndex [ 0 1 2 3 4 5 6 7 ] } }\n");
    for (const QPoint inside : {QPoint(200, 152), QPoint(250, 250), QPoint(150, 120)})
        EXPECT_FALSE(Reddish(image.pixel(inside))) << "the notch is filled";
    EXPECT_TRUE(Reddish(image.pixel(200 - 120, 200)));
    EXPECT_TRUE(Reddish(image.pixel(200 + 120, 200)));
    EXPECT_TRUE(Reddish(image.pixel(200, 200 + 120)));
}

// The rows of a picture that hold text, and how wide the text is in each.
struct TextRows {
    int top = -1, bottom = -1;
    std::vector<int> width;
};
TextRows RowsOfText(const QImage& image) {
    TextRows rows;
    rows.width.assign(image.height(), 0);
    for (int y = 0; y < image.height(); ++y) {
        int left = -1, right = -1;
        for (int x = 0; x < image.width(); ++x) {
            if (Whitish(image.pixel(x, y))) {
                right = x;
                if (left < 0)
                    left = x;
            }
        }
        if (left >= 0) {
            rows.width[y] = right - left;
            rows.bottom = y;
            if (rows.top < 0)
                rows.top = y;
        }
    }
    return rows;
}
// The widest text in the upper and lower halves of the text.
std::pair<int, int> HalfWidths(const TextRows& rows) {
    const int middle = (rows.top + rows.bottom) / 2;
    int upper = 0, lower = 0;
    for (int y = rows.top; y <= rows.bottom; ++y)
        (y < middle ? upper : lower) = std::max(y < middle ? upper : lower, rows.width[y]);
    return {upper, lower};
}

QByteArray TwoLines(const char* minor) {
    return QByteArray(
               "Viewpoint { position 0 0 10 }\n"
               "Shape { appearance Appearance { material Material { emissiveColor 1 1 1 "
               "} } geometry Text { string [ \"WWWWWW\" \"I\" ] fontStyle FontStyle { "
               "justify [ \"BEGIN\" \"") +
           minor + "\" ] } } }\n";
}

TEST_F(Vrml97Shapes, TextInTheMiddleReadsTopDownAroundTheOrigin) {
    const TextRows rows = RowsOfText(Draw(TwoLines("MIDDLE")));
    ASSERT_GE(rows.top, 0);
    const auto [upper, lower] = HalfWidths(rows);
    EXPECT_GT(upper, 2 * lower) << "the first line is on top";
    EXPECT_NEAR((rows.top + rows.bottom) / 2, 200, 20);
}

TEST_F(Vrml97Shapes, TextAtTheEndEndsOnTheOrigin) {
    const TextRows rows = RowsOfText(Draw(TwoLines("END")));
    ASSERT_GE(rows.top, 0);
    const auto [upper, lower] = HalfWidths(rows);
    EXPECT_GT(upper, 2 * lower) << "the first line is on top";
    EXPECT_NEAR(rows.bottom, 200, 15) << "the last line ends on y = 0";
}

TEST_F(Vrml97Shapes, FaceSetWithoutTextureCoordinatesKeepsTheTexelsSquare) {
    // A face 8 m by 2 m: t runs over a quarter of the 2 x 2 image (red, green below; blue,
    // white above), so its top edge shows the bottom row's red.
    const QImage image = Draw(
        "Viewpoint { position 0 0 10 }\n"
        "Shape { appearance Appearance { texture PixelTexture { image 2 2 3 0xff0000 "
        "0x00ff00 0x0000ff 0xffffff } } geometry IndexedFaceSet { coord Coordinate { point "
        "[ -4 -1 0, 4 -1 0, 4 1 0, -4 1 0 ] } coordIndex [ 0 1 2 3 -1 ] } }\n");
    const QRgb top = image.pixel(200 - 96, 200 - 45);
    EXPECT_TRUE(Reddish(top)) << std::hex << top;
}

TEST_F(Vrml97Shapes, FontFamiliesDrawInTheirOwnFaces) {
    const auto text = [this](const char* family) {
        return Draw(QByteArray("Viewpoint { position 0 0 10 }\n"
                               "Shape { appearance Appearance { material Material { "
                               "emissiveColor 1 1 1 } } geometry Text { string [ \"Shapes\" ] "
                               "fontStyle FontStyle { family \"") +
                    family + "\" } } }\n");
    };
    const QImage serif = text("SERIF"), sans = text("SANS"), typewriter = text("TYPEWRITER");
    EXPECT_GT(gltest::ChangedPixels(serif, sans), 300);
    EXPECT_GT(gltest::ChangedPixels(serif, typewriter), 300);
    EXPECT_GT(gltest::ChangedPixels(sans, typewriter), 300);
}

}  // namespace
