// harbex-world-probe WORLD: loads a world into the browser widget, draws it once and prints
// "loaded" or "refused" and the view's failure message. The tests run it as a child process,
// so that a world that crashed or hung the reader fails a test instead of the test runner.
#include <cstdio>

#include <QApplication>
#include <QTest>

#include "scene/browser/vrml_browser_widget.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: harbex-world-probe WORLD\n");
        return 2;
    }
    VrmlBrowserWidget::PrepareSurfaceFormat();
    QApplication app(argc, argv);
    VrmlBrowserWidget view;
    view.resize(320, 200);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        return 3;
    const bool loaded = view.LoadWorld(QString::fromLocal8Bit(argv[1]));
    view.grabFramebuffer();
    std::printf("%s\n%s\n", loaded ? "loaded" : "refused", qPrintable(view.FailureText()));
    return 0;
}
