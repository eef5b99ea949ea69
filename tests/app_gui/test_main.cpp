// GoogleTest main for the window tests: a QApplication on the platform that ctest names, or else
// the one the test program is built for (offscreen for the window logic, xcb under Xvfb for the
// 3-D view).
#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

#ifndef HARBEX_TEST_PLATFORM
#define HARBEX_TEST_PLATFORM "offscreen"
#endif

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        const bool wantsDisplay = qstrcmp(HARBEX_TEST_PLATFORM, "xcb") == 0;
        if (wantsDisplay && qEnvironmentVariableIsEmpty("DISPLAY")) {
            // Listing the tests (as the build does) needs no display; running them does.
            std::fprintf(stderr,
                         "%s: no X display, so on the offscreen platform, where the 3-D view's "
                         "tests fail (run it under xvfb-run -a)\n",
                         argv[0]);
            qputenv("QT_QPA_PLATFORM", "offscreen");
        } else {
            qputenv("QT_QPA_PLATFORM", HARBEX_TEST_PLATFORM);
        }
    }
    // The window remembers its panels per user: never in the real user's settings. (Static, so
    // that a test's process ended by exit(), as a start-up answered No is, removes them too.)
    static QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    // Nor the history of attempts in the real user's data folder.
    static QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
