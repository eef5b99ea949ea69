// Widgets drawn over the 3-D view: the key legend and the notices.
#pragma once

#include <QGuiApplication>
#include <QString>
#include <QWidget>

// The view is a window of its own inside the main window (scene_control.cpp), and a window
// covers every ordinary widget drawn by its parent: an overlay needs a window of its own too,
// made after the view's, to stay in sight. Where the view is an ordinary widget (the offscreen
// and minimal platforms) the overlay stays one as well.
inline void MakeViewOverlay(QWidget* overlay) {
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal"))
        overlay->setAttribute(Qt::WA_NativeWindow);
}
