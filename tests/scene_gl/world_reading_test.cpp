// The view reads VRML97 worlds as a browser does: small worlds of our own, checked by what is
// drawn. Relative URLs are found beside the file that names them wherever the program runs,
// images are decoded, viewpoints take VRML97's defaults, and the clipping planes fit the world.
#include <functional>
#include <memory>
#include <ostream>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include "gl_test_support.h"
#include "scene/browser/vrml_browser_widget.h"
#include "scene/vrml_interfaces.h"

namespace {

using gltest::Bluish;
using gltest::Greenish;
using gltest::kVrmlHeader;
using gltest::Reddish;

// Pixels of a square around the picture's centre that pass a test.
int CentrePixels(const QImage& image, const std::function<bool(QRgb)>& test, int half = 20) {
    int n = 0;
    const int cx = image.width() / 2, cy = image.height() / 2;
    for (int y = cy - half; y < cy + half; ++y)
        for (int x = cx - half; x < cx + half; ++x)
            n += test(image.pixel(x, y));
    return n;
}

class WorldReading : public gltest::ShownView {};

TEST_F(WorldReading, ViewpointWithoutPositionLooksFromVrmlsDefault) {
    // VRML97 puts such a viewpoint at 0 0 10, looking at the origin down -z.
    const QString world =
        Write("default.wrl", QByteArray(kVrmlHeader) + "Viewpoint { description \"default\" }\n" +
                                 gltest::FlatShape("1 0 0", "Box { size 2 2 2 }"));
    const QImage image = LoadAndDraw(world);
    EXPECT_EQ(CentrePixels(image, Reddish, 10), 400);
    // The box spans about a fifth of the height: the corners show the black background.
    EXPECT_FALSE(Reddish(image.pixel(5, 5)));
}

// A flat square at the origin facing the viewpoint on +z: all of it at one distance, so that
// a misplaced clipping plane cuts all of it.
struct Scale {
    const char* name;
    double size;
    double distance;
};
void PrintTo(const Scale& s, std::ostream* out) { *out << s.name; }

class ClippingPlanes : public WorldReading, public testing::WithParamInterface<Scale> {};

TEST_P(ClippingPlanes, FitTheWorldSize) {
    const Scale s = GetParam();
    const QByteArray size = QByteArray::number(s.size);
    const QString world = Write(
        "scale.wrl", QByteArray(kVrmlHeader) + "Viewpoint { position 0 0 " +
                         QByteArray::number(s.distance) + " }\n" +
                         gltest::FlatShape("1 0 0", "Box { size " + size + " " + size + " " +
                                                        QByteArray::number(s.size / 1000) + " }"));
    EXPECT_GT(CentrePixels(LoadAndDraw(world), Reddish), 1500) << s.name;
}

INSTANTIATE_TEST_SUITE_P(Worlds, ClippingPlanes,
                         testing::Values(Scale{"a_centimetre_from_5_cm", 0.01, 0.05},
                                         Scale{"a_model_at_arms_length", 0.2, 0.45},
                                         Scale{"two_kilometres_from_8_km", 2000, 8000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorldReading, OperatorZoomsCloseWithoutClipping) {
    const QString world =
        Write("zoom.wrl", QByteArray(kVrmlHeader) + "Viewpoint { position 0 0 400 }\n" +
                              "Transform { translation 0 0 0.1 children " +
                              gltest::FlatShape("1 0 0", "Box { size 0.2 0.2 0.001 }") + "}\n" +
                              "Transform { translation 300 0 0 children " +
                              gltest::FlatShape("0 1 0", "Box { size 1 1 1 }") + "}\n");
    LoadAndDraw(world);
    // Wheel toward the red square, which stays in the middle, until it is 0.45 m away.
    for (int i = 0; i < 60; ++i) {
        QWheelEvent wheel({160, 100}, m_widget->mapToGlobal(QPointF(160, 100)), {}, {0, 120},
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(m_widget.get(), &wheel);
    }
    gltest::Settle(30);
    EXPECT_EQ(CentrePixels(m_widget->grabFramebuffer(), Reddish), 1600);
}

// Relative URLs are resolved against the folder of the file that names them; the test runs in
// another folder, so the current folder would not find them.
TEST_F(WorldReading, InlineFromAnotherFolderIsDrawn) {
    Write("world/parts/green.wrl",
          QByteArray(kVrmlHeader) + gltest::FlatShape("0 1 0", "Box { size 2 2 2 }"));
    Write("world/parts/nested.wrl", QByteArray(kVrmlHeader) + "Inline { url \"green.wrl\" }\n");
    const QString world = Write(
        "world/main.wrl", QByteArray(kVrmlHeader) +
                              "Viewpoint { position 0 0 10 }\n"
                              "Inline { url [ \"missing/first.wrl\" \"parts/nested.wrl\" ] }\n");
    ASSERT_NE(QDir::currentPath(), QFileInfo(world).absolutePath());
    EXPECT_EQ(CentrePixels(LoadAndDraw(world), Greenish, 10), 400);
}

TEST_F(WorldReading, InlinedFileKeepsItsNamesAndLendsItsSky) {
    Write("world/parts/sky.wrl",
          QByteArray(kVrmlHeader) +
              "NavigationInfo { headlight FALSE }\nBackground { skyColor 0 0 1 }\n"
              "DEF Trolley Transform { children " +
              gltest::FlatShape("1 0 0", "Box { size 2 2 2 }") + "}\n");
    const QString world = Write(
        "world/main.wrl", QByteArray(kVrmlHeader) +
                              "Viewpoint { position 0 0 10 }\nInline { url \"parts/sky.wrl\" }\n");
    const QImage image = LoadAndDraw(world);
    EXPECT_EQ(CentrePixels(image, Reddish, 10), 400);
    EXPECT_TRUE(Bluish(image.pixel(5, 5)));
    // VRML97 keeps the DEF names of an inlined file to that file.
    com::ComPtr<vrml::IVrmlExBrowser> browser(m_widget->GetBrowser());
    com::ComPtr<vrml::IVrmlExNode> node;
    EXPECT_EQ(browser->LookUpNode(com::Bstr("Trolley").get(), node.out()), com::S_OK);
    EXPECT_FALSE(node);
}

TEST_F(WorldReading, ExternProtoFromAnotherFolderIsUsed) {
    Write("world/protos/red.wrl",
          QByteArray(kVrmlHeader) +
              "PROTO Other [] { Group {} }\n"
              "PROTO RedBox [ field SFVec3f size 2 2 2 ] { Shape { appearance Appearance { "
              "material Material { diffuseColor 0 0 0 emissiveColor 1 0 0 } } "
              "geometry Box { size IS size } } }\n");
    // The first URL names no file: the next one is tried.
    const QString world = Write(
        "world/main.wrl", QByteArray(kVrmlHeader) +
                              "EXTERNPROTO RedBox [ field SFVec3f size ] [ \"nowhere.wrl#RedBox\" "
                              "\"protos/red.wrl#RedBox\" ]\n"
                              "Viewpoint { position 0 0 10 }\nRedBox { size 3 3 3 }\n");
    EXPECT_EQ(CentrePixels(LoadAndDraw(world), Reddish, 10), 400);
}

TEST_F(WorldReading, ImageTextureFromAnotherFolderIsDecoded) {
    // A red and blue checkerboard, 8 by 8 squares.
    QImage checker(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            checker.setPixel(x, y, ((x / 8 + y / 8) % 2) ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    for (const char* format : {"png", "jpg"}) {
        const QString name = QStringLiteral("world/images/checker.") + format;
        QDir().mkpath(m_folder.filePath("world/images"));
        ASSERT_TRUE(checker.save(m_folder.filePath(name), format, 95));
        const QString world = Write(
            "world/main.wrl",
            QByteArray(kVrmlHeader) +
                "Viewpoint { position 0 0 10 }\n"
                "Shape { appearance Appearance { texture ImageTexture { url \"images/checker." +
                format + "\" } } geometry Box { size 6 6 6 } }\n");
        const QImage image = LoadAndDraw(world);
        EXPECT_GT(CentrePixels(image, Reddish, 40), 1000) << format;
        EXPECT_GT(CentrePixels(image, Bluish, 40), 1000) << format;
    }
}

TEST_F(WorldReading, MissingInlineLosesOnlyItself) {
    const QString world = Write(
        "world/main.wrl", QByteArray(kVrmlHeader) +
                              "Viewpoint { position 0 0 10 }\nInline { url \"parts/gone.wrl\" }\n" +
                              gltest::FlatShape("1 0 0", "Box { size 2 2 2 }"));
    EXPECT_EQ(CentrePixels(LoadAndDraw(world), Reddish, 10), 400);
    ASSERT_EQ(m_widget->WorldNotes().size(), 1);
    EXPECT_TRUE(m_widget->WorldNotes()[0].contains(m_folder.filePath("world/parts/gone.wrl")))
        << m_widget->WorldNotes()[0].toStdString();
}

TEST_F(WorldReading, MissingExternProtoLeavesItsInstancesOutAndIsNamedInTheNotes) {
    const QString world =
        Write("world/main.wrl", QByteArray(kVrmlHeader) +
                                    "EXTERNPROTO Crate [] \"lib/crate.wrl#Crate\"\nCrate {}\n"
                                    "Shape { geometry Box {} }\n");
    EXPECT_TRUE(m_widget->LoadWorld(world)) << m_widget->FailureText().toStdString();
    const QString notes = m_widget->WorldNotes().join(QLatin1Char('\n'));
    EXPECT_TRUE(notes.contains(m_folder.filePath("world/lib/crate.wrl"))) << notes.toStdString();
}

}  // namespace
