/*
 * The main window is found by a property on the widget, so no class of it is needed here; the help
 * opener is one pointer for the whole process, null until set.
 */
#include "config_ui/main_window_ref.h"

#include <QApplication>
#include <QWidget>

void MarkAsMainWindow(QWidget* window) {
    if (window != nullptr) {
        window->setProperty(kMainWindowProperty, true);
    }
}

QWidget* FindMainWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->property(kMainWindowProperty).toBool()) {
            return widget;
        }
    }
    return nullptr;
}

void RepaintMainWindow() {
    // A hidden main window is left alone; repaint() paints before it returns, where update() would
    // queue the painting.
    if (QWidget* window = FindMainWindow(); window != nullptr && window->isVisible()) {
        window->repaint();
    }
}

namespace {
HelpOpener helpOpener = nullptr;
}  // namespace

void SetHelpOpener(HelpOpener opener) { helpOpener = opener; }

bool OpenHelp(QWidget* from, const char* section) {
    if (helpOpener == nullptr) {
        return false;
    }
    helpOpener(from, section);
    return true;
}
