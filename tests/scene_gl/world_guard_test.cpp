// Worlds that would crash or stall the view are refused with the reason, before Coin's reader
// sees them. Each is loaded by harbex-world-probe in a process of its own: a crash or a hang
// fails the test, not the test runner.
#include <functional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "gl_test_support.h"
#include "scene/browser/vrml_browser_widget.h"

namespace {

const char kHeader[] = "#VRML V2.0 utf8\n";

void WriteFile(const QString& path, const QByteArray& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(text);
}

QByteArray Nested(int depth) {
    QByteArray text(kHeader);
    for (int i = 0; i < depth; ++i)
        text += "Transform { children [\n";
    text += "Shape { geometry Box {} }\n";
    for (int i = 0; i < depth; ++i)
        text += "] }\n";
    return text;
}

struct HostileWorld {
    const char* name;
    // Writes the world's files into the folder and gives the file to load.
    std::function<QString(const QDir&)> write;
    const char* reason;  // part of the failure message
};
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
         WriteFile(d.filePath("a.wrl"),
                   QByteArray(kHeader) + "Group { children Inline { url \"b.wrl\" } }\n");
         WriteFile(d.filePath("b.wrl"), QByteArray(kHeader) + "Inline { url \"a.wrl\" }\n");
         return d.filePath("a.wrl");
     },
     "includes itself"},
    {"externprotos_name_each_other",
     [](const QDir& d) {
         WriteFile(d.filePath("a.wrl"),
                   QByteArray(kHeader) + "EXTERNPROTO P [] \"b.wrl#Q\"\nP {}\n");
         WriteFile(d.filePath("b.wrl"),
                   QByteArray(kHeader) + "EXTERNPROTO Q [] \"a.wrl#P\"\nQ {}\n");
         return d.filePath("a.wrl");
     },
     "includes itself"},
    {"inlines_twenty_files_deep",
     [](const QDir& d) {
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
         WriteFile(d.filePath("proto.wrl"),
                   QByteArray(kHeader) + "PROTO P [] { Group { children [ P {} ] } }\nP {}\n");
         return d.filePath("proto.wrl");
     },
     "PROTO P uses itself"},
    {"protos_that_multiply_to_millions_of_nodes",
     [](const QDir& d) {
         QByteArray text(kHeader);
         text += "PROTO P0 [] { Group { children [ Shape { geometry Box {} } ] } }\n";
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
         QByteArray packed("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);
         for (qsizetype at = 0; at < text.size(); at += 65535) {
             const QByteArray part = text.mid(at, 65535);
             const auto n = static_cast<quint16>(part.size());
             packed += char(at + 65535 >= text.size() ? 1 : 0);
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
             for (int k = 0; k < 8; ++k)
                 crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
         }
         crc = ~crc;
         const quint32 size = static_cast<quint32>(text.size());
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
         text.reserve(600000 * line.size());
         for (int i = 0; i < 600000; ++i)
             text += line;
         WriteFile(d.filePath("huge.wrl"), text);
         return d.filePath("huge.wrl");
     },
     "larger than 32 MB"},
};

class HostileWorlds : public testing::TestWithParam<HostileWorld> {};

TEST_P(HostileWorlds, AreRefusedWithTheReason) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString world = GetParam().write(QDir(folder.path()));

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
    EXPECT_EQ(probe.exitCode(), 0);
    const QString output = QString::fromUtf8(probe.readAllStandardOutput());
    EXPECT_TRUE(output.startsWith("refused\n")) << output.toStdString();
    EXPECT_TRUE(output.contains(GetParam().reason)) << output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Worlds, HostileWorlds, testing::ValuesIn(kHostile),
                         [](const auto& info) { return std::string(info.param.name); });

// Just inside the limits the world is read and drawn.
TEST(WorldLimits, NestingUpToTheLimitIsDrawn) {
    QTemporaryDir folder;
    const QString path = folder.filePath("deep.wrl");
    WriteFile(path, Nested(499));  // 998 levels, and the Shape and Box make 1000
    VrmlBrowserWidget view;
    view.resize(160, 100);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_TRUE(view.LoadWorld(path)) << view.FailureText().toStdString();
    gltest::Settle(30);
    EXPECT_GE(gltest::DistinctColours(view.grabFramebuffer()), 2);
}

}  // namespace
