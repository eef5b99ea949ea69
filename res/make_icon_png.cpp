// Writes the application icon as a PNG for the desktop entry: make_icon_png <file> [side].
#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <cstdlib>

#include "res/resource_images.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <png file> [side]\n", argv[0]);
        return 2;
    }
    QGuiApplication app(argc, argv);
    const int side = argc > 2 ? std::atoi(argv[2]) : 256;
    if (side <= 0 || !res::AppIconImage(side).save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
