// harbex-world-probe WORLD: loads a world into the browser widget, draws it once and prints
// "loaded" or "refused", the view's failure message and its notes on the world, one a line. The tests run it as a child process,
// so that a world that crashed or hung the reader fails a test instead of the test runner.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QApplication>
#include <QTest>

#include "scene/browser/vrml_browser_widget.h"
#include "scene/browser/vrml_view_window.h"

// harbex-world-probe --close-while-reading WORLD: starts reading the world in the background
// and closes the view at once, as a program on its way out does; prints "left behind" when the
// view did not wait for the read, and ends as such a program must.
int CloseWhileReading(const QString& world) {
    VrmlBrowserWidget::LeaveReadsBehindWhenClosed();
    // As in the main window: the view draws into a window of its own, which goes first.
    auto* view = new VrmlBrowserWidget;
    auto* window = new VrmlViewWindow(view);
    window->resize(320, 200);
    window->show();
    if (!QTest::qWaitForWindowExposed(window) ||
        !QTest::qWaitFor([view] { return view->FramesDrawn() > 0; }))
        return 3;
    if (!view->StartLoadingWorld(world))
        return 4;
    delete window;
    delete view;
    std::printf("%s\n", VrmlBrowserWidget::ReadWasLeftBehind() ? "left behind" : "waited");
    std::fflush(nullptr);
    std::quick_exit(0);
}

int main(int argc, char** argv) {
    if (argc == 3 && !std::strcmp(argv[1], "--close-while-reading")) {
        VrmlBrowserWidget::PrepareSurfaceFormat();
        QApplication app(argc, argv);
        return CloseWhileReading(QString::fromLocal8Bit(argv[2]));
    }
    // --run-for MS: the world's own animations run that long after the first frame.
    int runForMs = 0;
    if (argc == 4 && !std::strcmp(argv[1], "--run-for")) {
        runForMs = std::atoi(argv[2]);
        argv[1] = argv[3];
        argc = 2;
    }
    if (argc != 2) {
        std::fprintf(stderr,
                     "usage: harbex-world-probe [--close-while-reading | --run-for MS] WORLD\n");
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
    if (runForMs > 0) {
        const long long before = view.FramesDrawn();
        QTest::qWait(runForMs);
        std::fprintf(stderr, "%lld frames while the world ran\n", view.FramesDrawn() - before);
    }
    std::printf("%s\n%s\n", loaded ? "loaded" : "refused", qPrintable(view.FailureText()));
    for (const QString& note : view.WorldNotes())
        std::printf("%s\n", qPrintable(note));
    return 0;
}
