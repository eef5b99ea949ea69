// Helpers of the 3-D view's tests: letting Qt paint, comparing pictures, catching console output.
#pragma once

#include <cstdio>
#include <set>
#include <string>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QRect>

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
