// The 3-D view's tests need a QApplication on a real (Xvfb) display, made before any widget.
#include <cstring>
#include <memory>

#include <gtest/gtest.h>
#include <QApplication>

#include "scene/browser/vrml_browser_widget.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0)
            return RUN_ALL_TESTS();
    }
    VrmlBrowserWidget::PrepareSurfaceFormat();
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
