// Helpers of the 3-D view's tests: letting Qt paint, comparing pictures, catching console output.
#pragma once

#include <cstdio>
#include <set>
#include <string>

#include <memory>

#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QTemporaryDir>
#include <QTest>

#include "scene/browser/vrml_browser_widget.h"
#include "scene/com.h"
#include "scene/vrml_interfaces.h"

#include <unistd.h>

namespace gltest {

// Runs Qt's event loop for a while so that shown widgets are exposed and painted.
inline void Settle(int milliseconds = 100) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

inline int DistinctColours(const QImage& image, int limit = 64) {
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            colours.insert(image.pixel(x, y));
            if (static_cast<int>(colours.size()) >= limit)
                return limit;
        }
    }
    return static_cast<int>(colours.size());
}

// Pixels of region that differ between two pictures of the same size.
inline int ChangedPixels(const QImage& a, const QImage& b, QRect region = {}) {
    if (region.isNull())
        region = a.rect();
    int changed = 0;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            changed += a.pixel(x, y) != b.pixel(x, y);
    return changed;
}

constexpr char kVrmlHeader[] = "#VRML V2.0 utf8\n";

// A Shape that draws in one flat colour ("1 0 0") whatever the light.
inline QByteArray FlatShape(const char* colour, const QByteArray& geometry) {
    return QByteArray(
               "Shape { appearance Appearance { material Material { diffuseColor 0 0 0 "
               "emissiveColor ") +
           colour + " } } geometry " + geometry + " }\n";
}

inline bool Reddish(QRgb p) { return qRed(p) > 180 && qGreen(p) < 80 && qBlue(p) < 80; }
inline bool Greenish(QRgb p) { return qGreen(p) > 180 && qRed(p) < 80 && qBlue(p) < 80; }
inline bool Bluish(QRgb p) { return qBlue(p) > 180 && qRed(p) < 80 && qGreen(p) < 80; }

// Pixels of region that pass a test.
inline int CountPixels(const QImage& image, bool (*test)(QRgb), QRect region) {
    int n = 0;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            n += test(image.pixel(x, y));
    return n;
}

// Sends a value to a node's eventIn through the widget's browser, as the scene link does.
inline void SendTo(VrmlBrowserWidget& widget, const char* node, const char* field,
                   const float* value) {
    com::ComPtr<vrml::IVrmlExBrowser> browser(widget.GetBrowser());
    com::ComPtr<vrml::IVrmlExNode> found;
    ASSERT_EQ(browser->LookUpNode(com::Bstr(node).get(), found.out()), com::S_OK);
    ASSERT_TRUE(found) << node;
    com::ComPtr<vrml::IVrmlExEventIn> eventIn;
    ASSERT_EQ(found->LookUpEventIn(com::Bstr(field).get(), eventIn.out()), com::S_OK);
    ASSERT_TRUE(eventIn) << field;
    ASSERT_EQ(eventIn->SendValue(value), com::S_OK);
}

// A browser widget shown at a size, and a folder for the worlds it is given.
class ShownView : public testing::Test {
protected:
    explicit ShownView(QSize size = {320, 200}) : m_size(size) {}
    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        m_widget = std::make_unique<VrmlBrowserWidget>();
        m_widget->resize(m_size);
        m_widget->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_widget.get()));
    }

    // Writes text as a file under the folder (sub-folders made as needed); its path.
    QString Write(const QString& relative, const QByteArray& text) {
        const QString path = m_folder.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(text);
        return path;
    }
    // The same, with the VRML97 header line before the text.
    QString WriteWorld(const QString& relative, const QByteArray& body) {
        return Write(relative, kVrmlHeader + body);
    }
    // Loads the world and gives its first frames' picture.
    QImage LoadAndDraw(const QString& path) {
        EXPECT_TRUE(m_widget->LoadWorld(path)) << m_widget->FailureText().toStdString();
        Settle(30);
        return m_widget->grabFramebuffer();
    }

    QTemporaryDir m_folder;
    std::unique_ptr<VrmlBrowserWidget> m_widget;

private:
    QSize m_size;
};

// Everything written to the standard error stream (file descriptor 2) while it lives.
class StderrCapture {
public:
    StderrCapture() {
        std::fflush(stderr);
        m_file = std::tmpfile();
        m_saved = dup(2);
        dup2(fileno(m_file), 2);
    }
    ~StderrCapture() {
        Stop();
        std::fclose(m_file);
    }
    std::string Stop() {
        if (m_saved >= 0) {
            std::fflush(stderr);
            dup2(m_saved, 2);
            close(m_saved);
            m_saved = -1;
            std::rewind(m_file);
            char buffer[512];
            std::size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, m_file)) > 0)
                m_text.append(buffer, n);
        }
        return m_text;
    }

private:
    std::FILE* m_file;
    int m_saved = -1;
    std::string m_text;
};

}  // namespace gltest
