// Worlds with a part missing are drawn without that part, as a VRML97 browser draws them: an
// EXTERNPROTO whose file is not there leaves out its instances, wherever they stand, and the
// view's notes name the file once, with every place it was looked for; a missing Inline leaves
// out only itself, and an inlined file that uses a missing EXTERNPROTO is drawn without it.
#include <memory>
#include <ostream>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include "gl_test_support.h"
#include "scene/browser/vrml_browser_widget.h"

namespace {

using gltest::Bluish;
using gltest::CountPixels;
using gltest::FlatShape;
using gltest::Greenish;
using gltest::Reddish;

const QByteArray kRedBox = FlatShape("1 0 0", "Box { size 2 2 2 }");

// A crate that would draw green if its file were there.
const char kCrate[] =
    "EXTERNPROTO Crate [ field SFVec3f size exposedField MFNode children eventIn SFBool set_on "
    "eventOut SFTime touched ] [ \"lib/crate.wrl#Crate\" \"http://example.org/crate.wrl\" ]\n";

// VRML97 draws a Shape without an appearance unlit, in white.
bool Whitish(QRgb p) { return qRed(p) > 180 && qGreen(p) > 180 && qBlue(p) > 180; }

// A 20 by 20 square about a point of the 320 by 200 picture.
QRect Around(int x, int y) { return QRect(x - 10, y - 10, 20, 20); }

class PartialWorlds : public gltest::ShownView {
protected:
    QString Notes() const { return m_widget->WorldNotes().join('\n'); }
};

// Where an instance of the missing crate stands; the picture's middle must show what the case
// says, and nothing of the crate's green.
struct Place {
    const char* name;
    QByteArray world;
    bool (*middle)(QRgb);
};
void PrintTo(const Place& p, std::ostream* out) { *out << p.name; }

class MissingExternProto : public PartialWorlds, public testing::WithParamInterface<Place> {};

TEST_P(MissingExternProto, LeavesOutItsInstancesWherever) {
    const Place& place = GetParam();
    const QString world = WriteWorld(
        "world/main.wrl", kCrate + QByteArray("Viewpoint { position 0 0 10 }\n") + place.world);
    const QImage image = LoadAndDraw(world);
    EXPECT_EQ(CountPixels(image, place.middle, Around(160, 100)), 400);
    EXPECT_EQ(CountPixels(image, Greenish, image.rect()), 0);
    ASSERT_EQ(m_widget->WorldNotes().size(), 1) << Notes().toStdString();
    const QString note = m_widget->WorldNotes()[0];
    EXPECT_TRUE(note.contains("lib/crate.wrl")) << note.toStdString();
    EXPECT_TRUE(note.contains(m_folder.filePath("world/lib/crate.wrl"))) << note.toStdString();
    EXPECT_TRUE(note.contains("Crate")) << note.toStdString();
}

const QByteArray kGreenChild = "[ " + FlatShape("0 1 0", "Box { size 9 9 9 }") + " ]";

INSTANTIATE_TEST_SUITE_P(
    Worlds, MissingExternProto,
    testing::Values(
        Place{"among_children", "Crate { size 1 2 3 children " + kGreenChild + " }\n" + kRedBox,
              Reddish},
        Place{"as_a_shapes_appearance",
              "NavigationInfo { headlight FALSE }\n"
              "Shape { appearance Crate {} geometry Box { size 2 2 2 } }\n",
              Whitish},
        Place{"as_a_shapes_geometry",
              "Shape { appearance Appearance { material Material {} } geometry Crate {} }\n" +
                  kRedBox,
              Reddish},
        Place{"as_the_points_and_colours_of_geometry",
              "Shape { appearance Appearance { material Material {} } geometry IndexedFaceSet { "
              "coord Crate {} color Crate {} normal Crate {} texCoord "
              "Crate {} } }\nShape { geometry PointSet { coord Crate {} color Crate {} } }\n" +
                  kRedBox,
              Reddish},
        Place{"before_the_chosen_one_of_a_switch",
              "Switch { whichChoice 1 choice [ Crate { children " + kGreenChild + " } " + kRedBox +
                  " ] }\n",
              Reddish},
        Place{"inside_a_proto_with_its_fields_from_the_proto",
              "PROTO Stack [ field SFVec3f size 1 1 1 ] { Group { children [ Crate { size IS "
              "size children " +
                  kGreenChild + " } " + kRedBox + " ] } }\nStack { size 4 4 4 }\n",
              Reddish},
        Place{"named_and_routed_to",
              "DEF Lid Crate { children " + kGreenChild + " }\nDEF Clock TimeSensor {}\n" +
                  kRedBox +
                  "ROUTE Clock.isActive TO Lid.set_on\nROUTE Lid.touched TO Clock.set_startTime\n",
              Reddish}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PartialWorlds, FileOfTwoMissingPrototypesIsNamedOnce) {
    const QString world =
        WriteWorld("world/main.wrl",
                   "EXTERNPROTO Pallet [ field SFColor tint ] \"lib/yard.wrl#Pallet\"\n"
                   "EXTERNPROTO Stacker [ ] \"lib/yard.wrl#Stacker\"\n"
                   "Viewpoint { position 0 0 10 }\nPallet { tint 0 1 0 } Stacker {} Pallet {}\n" +
                       kRedBox);
    EXPECT_EQ(CountPixels(LoadAndDraw(world), Reddish, Around(160, 100)), 400);
    ASSERT_EQ(m_widget->WorldNotes().size(), 1) << Notes().toStdString();
    const QString note = m_widget->WorldNotes()[0];
    EXPECT_EQ(note.count(m_folder.filePath("world/lib/yard.wrl")), 1) << note.toStdString();
    EXPECT_TRUE(note.contains("Pallet") && note.contains("Stacker")) << note.toStdString();
}

TEST_F(PartialWorlds, FileWithoutThePrototypeCountsAsMissing) {
    WriteWorld("world/lib/crate.wrl", "PROTO Barrel [] { Group {} }\n");
    const QString world =
        WriteWorld("world/main.wrl", kCrate +
                                         QByteArray("Viewpoint { position 0 0 10 }\n"
                                                    "Crate {}\n") +
                                         kRedBox);
    EXPECT_EQ(CountPixels(LoadAndDraw(world), Reddish, Around(160, 100)), 400);
    EXPECT_TRUE(Notes().contains(m_folder.filePath("world/lib/crate.wrl") + " (no PROTO Crate"))
        << Notes().toStdString();
}

// The red box of the world itself on the left, the green one of an inlined file on the right.
TEST_F(PartialWorlds, InlinesDrawWhatTheyHave) {
    WriteWorld("world/parts/crane.wrl", kCrate + QByteArray("Crate { children [ ") +
                                            FlatShape("0 0 1", "Sphere {}") + " ] }\n" +
                                            "Transform { translation 3 0 0 children " +
                                            FlatShape("0 1 0", "Box { size 2 2 2 }") + " }\n");
    const QString world = WriteWorld("world/main.wrl",
                                     "Viewpoint { position 0 0 10 }\n"
                                     "Inline { url \"parts/gone.wrl\" }\n"
                                     "Inline { url \"parts/crane.wrl\" }\n"
                                     "Transform { translation -3 0 0 children " +
                                         kRedBox + " }\n");
    const QImage image = LoadAndDraw(world);
    // At 10 m the picture's 200 pixels span 8.3 m: 3 m is 73 pixels from the middle.
    EXPECT_EQ(CountPixels(image, Reddish, Around(160 - 73, 100)), 400);
    EXPECT_EQ(CountPixels(image, Greenish, Around(160 + 73, 100)), 400);
    EXPECT_EQ(CountPixels(image, Bluish, image.rect()), 0);  // the crate's sphere
    ASSERT_EQ(m_widget->WorldNotes().size(), 2) << Notes().toStdString();
    EXPECT_TRUE(Notes().contains(m_folder.filePath("world/parts/gone.wrl")));
    // The crate's file is looked for beside the inlined file that names it.
    EXPECT_TRUE(Notes().contains(m_folder.filePath("world/parts/lib/crate.wrl")))
        << Notes().toStdString();
}

}  // namespace
