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
    if (QWidget* window = FindMainWindow(); window != nullptr && window->isVisible()) {
        window->repaint();
    }
}
