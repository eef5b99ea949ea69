// Worlds that would crash or stall the view are refused with the reason, before Coin's reader
// sees them. Each is loaded by harbex-world-probe in a process of its own: a crash or a hang
// fails the test, not the test runner.
#include <functional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "gl_test_support.h"
#include "scene/browser/vrml_browser_widget.h"

namespace {

const char kHeader[] = "#VRML V2.0 utf8\n";

// ASSERT_TRUE returns from the function it stands in, so this must return void. A failed open
// marks the test failed but the caller goes on. The QFile destructor flushes and closes, so the
// file is complete before a probe opens it.
void WriteFile(const QString& path, const QByteArray& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(text);
}

// Builds depth Transforms around one Box. The nesting limit counts a Transform and its children
// bracket as two levels, so Nested(480) is 960 levels, and the Shape and Box make it 962. Depth 0
// gives a plain Box.
QByteArray Nested(int depth) {
    QByteArray text(kHeader);
    for (int i = 0; i < depth; ++i)
        text += "Transform { children [\n";
    text += "Shape { geometry Box {} }\n";
    for (int i = 0; i < depth; ++i)
        text += "] }\n";
    return text;
}

// One refused world. The writers run inside the test, when a temporary folder exists; setting up
// the table at program start writes no files.
struct HostileWorld {
    // Becomes the end of the test's name, so it must be unique in the table and hold just letters,
    // digits and underscores.
    const char* name;
    // Writes the world's files into the folder and gives the file to load.
    std::function<QString(const QDir&)> write;
    // Several worlds break more than one limit, so this text also pins which check has to answer.
    const char* reason;  // part of the failure message
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's namespace.
// Without it a failure would print the parameter as raw bytes.
void PrintTo(const HostileWorld& w, std::ostream* out) { *out << w.name; }

const HostileWorld kHostile[] = {
    {"inlines_itself",
     [](const QDir& d) {
         WriteFile(d.filePath("self.wrl"), QByteArray(kHeader) + "Inline { url \"self.wrl\" }\n");
         return d.filePath("self.wrl");
     },
     "includes itself"},
    {"two_files_inline_each_other",
     [](const QDir& d) {
         // The loop closes through a second file: a.wrl takes in b.wrl, which takes in a.wrl
         // again. Comparing a file with its direct parent would not find it.
         WriteFile(d.filePath("a.wrl"),
                   QByteArray(kHeader) + "Group { children Inline { url \"b.wrl\" } }\n");
         WriteFile(d.filePath("b.wrl"), QByteArray(kHeader) + "Inline { url \"a.wrl\" }\n");
         return d.filePath("a.wrl");
     },
     "includes itself"},
    {"externprotos_name_each_other",
     [](const QDir& d) {
         // The same loop made by EXTERNPROTO: P is declared by Q in b.wrl, and Q by P in a.wrl, so
         // neither ever gets a body.
         WriteFile(d.filePath("a.wrl"),
                   QByteArray(kHeader) + "EXTERNPROTO P [] \"b.wrl#Q\"\nP {}\n");
         WriteFile(d.filePath("b.wrl"),
                   QByteArray(kHeader) + "EXTERNPROTO Q [] \"a.wrl#P\"\nQ {}\n");
         return d.filePath("a.wrl");
     },
     "includes itself"},
    {"inlines_twenty_files_deep",
     [](const QDir& d) {
         // f0 inlines f1 and so on until f19 inlines f20, which is an ordinary world. The chain
         // has an end and no file repeats, so the depth limit has to stop it and not the check for
         // loops.
         for (int i = 0; i < 20; ++i)
             WriteFile(d.filePath(QString("f%1.wrl").arg(i)),
                       QByteArray(kHeader) + "Inline { url \"f" + QByteArray::number(i + 1) +
                           ".wrl\" }\n");
         WriteFile(d.filePath("f20.wrl"), Nested(1));
         return d.filePath("f0.wrl");
     },
     "more than 16 deep"},
    {"ten_thousand_nested_transforms",
     [](const QDir& d) {
         WriteFile(d.filePath("deep.wrl"), Nested(10000));
         return d.filePath("deep.wrl");
     },
     "nests deeper than 1000 levels"},
    {"deep_inside_an_inline",
     [](const QDir& d) {
         // Both files pass alone: part.wrl has 962 levels and the outer file about 80. Together
         // they exceed 1000, so the depth must be carried across the Inline.
         WriteFile(d.filePath("part.wrl"), Nested(480));
         QByteArray text(kHeader);
         for (int i = 0; i < 40; ++i)
             text += "Transform { children [\n";
         text += "Inline { url \"part.wrl\" }\n";
         for (int i = 0; i < 40; ++i)
             text += "] }\n";
         WriteFile(d.filePath("outer.wrl"), text);
         return d.filePath("outer.wrl");
     },
     "nests deeper than"},
    {"a_node_used_inside_itself",
     [](const QDir& d) {
         // The name Frame is known as soon as DEF is read, before the node closes, so this USE
         // would make the node its own child and a walk down the graph would never end.
         WriteFile(
             d.filePath("cycle.wrl"),
             QByteArray(kHeader) +
                 "DEF Frame Transform { children [ Shape { geometry Box {} } USE Frame ] }\n");
         return d.filePath("cycle.wrl");
     },
     "USE Frame inside the node it names"},
    {"protos_that_nest_deeper_when_expanded",
     [](const QDir& d) {
         // Each PROTO nests the one before 450 Transforms down: 40 of them make 18,000, each
         // declaration well inside the limit.
         QByteArray text(kHeader);
         text += "PROTO P0 [] { Shape { geometry Box {} } }\n";
         // At two levels per Transform, P1 is about 902 levels deep and passes, while P2 holds P1
         // below another 900 and is already too deep once expanded.
         for (int level = 1; level <= 40; ++level) {
             text += "PROTO P" + QByteArray::number(level) + " [] {\n";
             for (int i = 0; i < 450; ++i)
                 text += "Transform { children [\n";
             text += "P" + QByteArray::number(level - 1) + " {}\n";
             for (int i = 0; i < 450; ++i)
                 text += "] }\n";
             text += "}\n";
         }
         text += "P40 {}\n";
         WriteFile(d.filePath("expanding.wrl"), text);
         return d.filePath("expanding.wrl");
     },
     "nests deeper than 1000 levels"},
    {"a_proto_that_uses_itself",
     [](const QDir& d) {
         // The body names the PROTO being declared, so expanding one instance would call for
         // another without end.
         WriteFile(d.filePath("proto.wrl"),
                   QByteArray(kHeader) + "PROTO P [] { Group { children [ P {} ] } }\nP {}\n");
         return d.filePath("proto.wrl");
     },
     "PROTO P uses itself"},
    {"protos_that_multiply_to_millions_of_nodes",
     [](const QDir& d) {
         QByteArray text(kHeader);
         text += "PROTO P0 [] { Group { children [ Shape { geometry Box {} } ] } }\n";
         // Level n is one Group and ten copies of level n - 1. From the 3 nodes of P0 that gives
         // 31, 311 and so on to 3,111,111 for P6, out of a file of a few hundred bytes.
         for (int level = 1; level <= 6; ++level) {
             text += "PROTO P" + QByteArray::number(level) + " [] { Group { children [";
             for (int i = 0; i < 10; ++i)
                 text += " P" + QByteArray::number(level - 1) + " {}";
             text += " ] } }\n";
         }
         text += "P6 {}\n";
         WriteFile(d.filePath("bomb.wrl"), text);
         return d.filePath("bomb.wrl");
     },
     "more than 100000 nodes"},
    {"fifty_thousand_and_one_shapes",
     [](const QDir& d) {
         QByteArray text(kHeader);
         // A Shape and its Box are two nodes, so 50,001 of them make 100,002. One fewer would land
         // exactly on the limit of 100,000.
         for (int i = 0; i < 50001; ++i)
             text += "Shape{geometry Box{}}\n";
         WriteFile(d.filePath("many.wrl"), text);
         return d.filePath("many.wrl");
     },
     "more than 100000 nodes"},
    {"ten_thousand_nested_transforms_gzipped",
     [](const QDir& d) {
         // gzip's header and one stored (uncompressed) deflate block per 65535 bytes: the packed
         // file holds the text as it is, so the checks would pass it on without the refusal.
         const QByteArray text = Nested(10000);
         // The length is given because the header holds zero bytes; without it QByteArray would
         // stop at the first one and keep three bytes.
         QByteArray packed("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);
         // A stored block's length field has 16 bits, hence 65535. The text is 10,000 x 27 bytes
         // plus 42, or 270,042, which makes four full blocks and a last one of 7,902.
         for (qsizetype at = 0; at < text.size(); at += 65535) {
             const QByteArray part = text.mid(at, 65535);
             const auto n = static_cast<quint16>(part.size());
             // The low bit marks the last block, and the type bits stay 0 for stored. A stored
             // block's data starts on a byte boundary, so whole bytes can be appended throughout.
             packed += char(at + 65535 >= text.size() ? 1 : 0);
             // The length goes low byte first, then its complement. For 7,902 (0x1EDE) the bytes
             // are DE 1E 21 E1. A reader rejects the block if the two do not match.
             packed += char(n & 0xff);
             packed += char(n >> 8);
             packed += char(~n & 0xff);
             packed += char((~n >> 8) & 0xff);
             packed += part;
         }
         // CRC-32 and length of the text.
         quint32 crc = 0xffffffffu;
         for (const char c : text) {
             crc ^= static_cast<unsigned char>(c);
             // One bit at a time: 0u - (crc & 1u) is all ones when the low bit is set and zero
             // otherwise, so the polynomial is mixed in just for a set bit, without a branch.
             for (int k = 0; k < 8; ++k)
                 crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
         }
         crc = ~crc;
         const quint32 size = static_cast<quint32>(text.size());
         // gzip's trailer is little-endian, with the checksum before the length.
         for (int k = 0; k < 4; ++k)
             packed += char((crc >> (8 * k)) & 0xff);
         for (int k = 0; k < 4; ++k)
             packed += char((size >> (8 * k)) & 0xff);
         WriteFile(d.filePath("deep.wrl.gz"), packed);
         return d.filePath("deep.wrl.gz");
     },
     "compressed"},
    {"fifty_megabytes_of_boxes",
     [](const QDir& d) {
         QByteArray line(
             "Transform { translation 1.25 2.5 3.75 children Shape { geometry Box { size 1 1 1 } } "
             "}\n");
         QByteArray text(kHeader);
         // A line is 87 bytes, so the text comes to about 52 MB; reserving it once avoids repeated
         // copying as it grows. The world also has 1.8 million nodes, so the size has to be
         // refused before the nodes are counted.
         text.reserve(600000 * line.size());
         for (int i = 0; i < 600000; ++i)
             text += line;
         WriteFile(d.filePath("huge.wrl"), text);
         return d.filePath("huge.wrl");
     },
     "larger than 32 MB"},
    // What reading costs beyond size and nodes: each of these took Coin from 5 s to minutes and
    // up to gigabytes to read.
    {"a_twenty_megabyte_string",
     [](const QDir& d) {
         // 20 << 20 is 20,971,520 bytes: ten times the limit on strings, yet below the 32 MB limit
         // on the file, so the size check lets it through.
         WriteFile(d.filePath("info.wrl"), QByteArray(kHeader) + "WorldInfo { info \"" +
                                               QByteArray(20 << 20, 'a') + "\" }\n");
         return d.filePath("info.wrl");
     },
     "its strings hold more than 2,097,152 bytes (at line 2)"},
    {"three_million_uses",
     [](const QDir& d) {
         QByteArray text(kHeader);
         text += "DEF A Shape { geometry Box {} }\nGroup { children [\n";
         // Six bytes per USE make 18 MB, inside the file limit, and the world has just a few nodes
         // of its own. The count of USEs is what must refuse it.
         for (int i = 0; i < 3000000; ++i)
             text += "USE A ";
         text += "] }\n";
         WriteFile(d.filePath("uses.wrl"), text);
         return d.filePath("uses.wrl");
     },
     "more than 50,000 USEs"},
    {"ten_million_numbers",
     [](const QDir& d) {
         QByteArray text(kHeader);
         text += "Shape { geometry PointSet { coord Coordinate { point [\n";
         // 3.4 million points are 10.2 million numbers in about 20 MB, again inside the file limit
         // and with few nodes.
         for (int i = 0; i < 3400000; ++i)
             text += "0 0 0 ";
         text += "] } } }\n";
         WriteFile(d.filePath("numbers.wrl"), text);
         return d.filePath("numbers.wrl");
     },
     "more than 2,000,000 numbers"},
    {"thirty_thousand_proto_instances",
     [](const QDir& d) {
         QByteArray text(kHeader);
         text += "PROTO P [ field SFVec3f t 0 0 0 ] { Transform { translation IS t } }\n";
         // An instance expands to a single Transform, so the 30,000 stay well inside the node
         // limit and the separate limit on instances has to answer.
         for (int i = 0; i < 30000; ++i)
             text += "P { t 1 2 3 }\n";
         WriteFile(d.filePath("instances.wrl"), text);
         return d.filePath("instances.wrl");
     },
     "more than 10,000 PROTO instances"},
    {"a_pixel_texture_of_four_gigabytes",
     [](const QDir& d) {
         // 32767 x 32767 x 4 is 4,294,705,156 bytes, but the file gives a single pixel value. The
         // refusal has to come from the declared dimensions, not from the data that follows.
         WriteFile(d.filePath("pixels.wrl"), QByteArray(kHeader) +
                                                 "Shape { appearance Appearance {\n"
                                                 "texture PixelTexture { image 32767 32767 4 0 } } "
                                                 "geometry Box {} }\n");
         return d.filePath("pixels.wrl");
     },
     "the image at line 3 (32767 x 32767 x 4) is larger than 16 MB"},
    {"grids_of_millions_of_points",
     [](const QDir& d) {
         QByteArray text(kHeader);
         text +=
             "DEF G Shape { geometry ElevationGrid { xDimension 1000 zDimension 1000 "
             "height [";
         // 1000 x 1000 heights are exactly the million points allowed, so this grid alone would
         // pass. Its USE counts them again, and the Extrusion adds 600 x 600 = 360,000. The
         // numbers in the file stay near one million, inside their own limit.
         for (int i = 0; i < 1000000; ++i)
             text += " 0";
         text += " ] } }\nTransform { children USE G }\n";
         text += "Shape { geometry Extrusion { crossSection [";
         for (int i = 0; i < 600; ++i)
             text += " 0 0";
         text += " ] spine [";
         for (int i = 0; i < 600; ++i)
             text += " 0 " + QByteArray::number(i) + " 0";
         text += " ] } }\n";
         WriteFile(d.filePath("grids.wrl"), text);
         return d.filePath("grids.wrl");
     },
     "make more than 1000000 points"},
    {"random_bytes",
     [](const QDir& d) {
         QByteArray bytes(2 << 20, Qt::Uninitialized);
         quint32 state = 12345;
         for (char& c : bytes) {
             // The seed is fixed and the unsigned arithmetic wraps, so every run tests the same
             // bytes. The top byte is taken because the low bits of such a generator repeat
             // quickly. The first byte comes out as 5, so the file cannot begin with the VRML
             // header.
             state = state * 1664525u + 1013904223u;
             c = static_cast<char>(state >> 24);
         }
         WriteFile(d.filePath("hbx.wrl"), bytes);
         return d.filePath("hbx.wrl");
     },
     "is not a VRML97 file"},
    // 40 levels, each using the one below twice: 2^40 visits for every traversal of 42 nodes.
    {"uses_of_uses_doubling",
     [](const QDir& d) {
         QByteArray text = QByteArray(kHeader) + "DEF L0 Shape { geometry Box {} }\n";
         // L0 is 2 nodes to draw, L1 is 1 + 2 x 2 = 5, and L20 already 3,145,727. The file holds
         // just 80 USEs, so the limit on USEs does not catch it.
         for (int i = 1; i <= 40; ++i)
             text += "DEF L" + QByteArray::number(i) + " Group { children [ USE L" +
                     QByteArray::number(i - 1) + " USE L" + QByteArray::number(i - 1) + " ] }\n";
         WriteFile(d.filePath("doubling.wrl"), text);
         return d.filePath("doubling.wrl");
     },
     "USEs make more than 2000000 nodes to draw"},
};

class HostileWorlds : public testing::TestWithParam<HostileWorld> {};

// The world is written to a fresh folder and its path handed to the probe, whose standard output
// must open with the verdict and then hold the reason. A refusal is a normal result for the probe,
// so it still exits with 0.
TEST_P(HostileWorlds, AreRefusedWithTheReason) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString world = GetParam().write(QDir(folder.path()));

    QProcess probe;
    // The probe's error output goes straight to the test's own, so messages from libraries stay
    // visible and cannot get in front of the verdict read from standard output.
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.start(HARBEX_WORLD_PROBE, {world});
    ASSERT_TRUE(probe.waitForStarted());
    if (!probe.waitForFinished(30000)) {
        // FAIL returns at once, so the probe is killed and waited for first; otherwise the
        // QProcess would be destroyed with its process still running.
        probe.kill();
        probe.waitForFinished();
        FAIL() << "the view did not finish loading within 30 s";
    }
    // This comes before the exit code, which has no meaning after a crash.
    ASSERT_EQ(probe.exitStatus(), QProcess::NormalExit) << "the view crashed";
    EXPECT_EQ(probe.exitCode(), 0);
    const QString output = QString::fromUtf8(probe.readAllStandardOutput());
    EXPECT_TRUE(output.startsWith("refused\n")) << output.toStdString();
    EXPECT_TRUE(output.contains(GetParam().reason)) << output.toStdString();
}

// A new row in the table becomes a test without further change here.
INSTANTIATE_TEST_SUITE_P(Worlds, HostileWorlds, testing::ValuesIn(kHostile),
                         [](const auto& info) { return std::string(info.param.name); });

// A texture or an Inline that names a FIFO would hold the reader for ever: the world is drawn
// without it, and the note says which it was.
struct SpecialFile {
    const char* name;
    const char* body;
};
void PrintTo(const SpecialFile& f, std::ostream* out) { *out << f.name; }

class SpecialFiles : public testing::TestWithParam<SpecialFile> {};

TEST_P(SpecialFiles, AreLeftOutOfTheWorld) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Nothing opens the pipe for writing, so a plain blocking open for reading would wait without
    // end, and the 30 s limit below would report it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.filePath("pipe")).constData(), 0600), 0);
    const QString world = folder.filePath("world.wrl");
    // The Box after the body gives the world something that can still be loaded when the pipe is
    // left out.
    WriteFile(world, QByteArray(kHeader) + GetParam().body + "Shape { geometry Box {} }\n");

    QProcess probe;
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.start(HARBEX_WORLD_PROBE, {world});
    ASSERT_TRUE(probe.waitForStarted());
    if (!probe.waitForFinished(30000)) {
        probe.kill();
        probe.waitForFinished();
        FAIL() << "the view did not finish loading within 30 s";
    }
    ASSERT_EQ(probe.exitStatus(), QProcess::NormalExit) << "the view crashed";
    const QString output = QString::fromUtf8(probe.readAllStandardOutput());
    EXPECT_TRUE(output.startsWith("loaded\n")) << output.toStdString();
    // The note must name the url as written in the world, the line and the full path of the file
    // that holds it.
    EXPECT_TRUE(output.contains("\"pipe\" at line 2 of " + world + " is not a regular file"))
        << output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Worlds, SpecialFiles,
    testing::Values(SpecialFile{"image_texture",
                                "Shape { appearance Appearance { texture ImageTexture { url "
                                "\"pipe\" } } geometry Box {} }\n"},
                    SpecialFile{"inline", "Inline { url \"pipe\" }\n"},
                    SpecialFile{"file_url_of_a_texture",
                                "Shape { appearance Appearance { texture ImageTexture { url "
                                "[ \"pipe\" ] } } geometry Sphere {} }\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A view that closes while a large world is read does not wait for the read, and the program
// ends at once without a crash though the read's thread is still inside Coin.
TEST(ClosingWhileReading, LeavesTheReadBehindAndEnds) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QByteArray text(kHeader);
    // Three nodes per box make 99,000, just under the limit of 100,000: the world must be
    // accepted, and be as large as possible, for the read to be still going on when the view
    // closes.
    for (int i = 0; i < 33000; ++i)
        text += "Transform { translation " + QByteArray::number(i % 100) +
                " 0 0 children Shape { geometry Box {} } }\n";
    WriteFile(folder.filePath("large.wrl"), text);

    QProcess probe;
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.start(HARBEX_WORLD_PROBE, {"--close-while-reading", folder.filePath("large.wrl")});
    ASSERT_TRUE(probe.waitForStarted());
    if (!probe.waitForFinished(30000)) {
        probe.kill();
        probe.waitForFinished();
        FAIL() << "the program did not end within 30 s";
    }
    // A thread still reading while the program tears itself down would show here as a crash exit.
    ASSERT_EQ(probe.exitStatus(), QProcess::NormalExit) << "the program crashed on its way out";
    EXPECT_EQ(probe.exitCode(), 0);
    // The whole output is compared, so a verdict of loaded or refused, or any extra line, fails
    // the test.
    EXPECT_EQ(QString::fromUtf8(probe.readAllStandardOutput()), "left behind\n");
}

// Just inside the limits the world is read and drawn.
TEST(WorldLimits, NestingUpToTheLimitIsDrawn) {
    QTemporaryDir folder;
    const QString path = folder.filePath("deep.wrl");
    WriteFile(path, Nested(499));  // 998 levels, and the Shape and Box make 1000
    // This view lives in the test's own process, unlike those above, because its picture is
    // examined.
    VrmlBrowserWidget view;
    view.resize(160, 100);
    view.show();
    // The window has to be on screen before the load and the grab, or there may be no OpenGL
    // context to draw with.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_TRUE(view.LoadWorld(path)) << view.FailureText().toStdString();
    gltest::Settle(30);
    // A blank frame has one colour; a second shows that something was drawn. A failed load has
    // already ended the test, so its message cannot be taken for the Box.
    EXPECT_GE(gltest::DistinctColours(view.grabFramebuffer()), 2);
}

}  // namespace
