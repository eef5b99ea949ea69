// The images of the resource set, drawn in code: the application icon (128) and the cabling
// sketch (134).
#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QRectF>
#include <QSize>

class QPainter;

namespace res {

// The cabling sketch's own size in pixels; its dialog stretches it over its picture rectangle.
constexpr int kCablingSketchWidth = 366;
constexpr int kCablingSketchHeight = 240;

// A ship-to-shore crane over a container, drawn into a square.
void PaintAppIcon(QPainter& painter, const QRectF& square);
QImage AppIconImage(int side);
QIcon AppIcon();

// The two plan views (trolley above, spreader below), stretched over target.
void PaintCablingSketch(QPainter& painter, const QRectF& target);
QImage CablingSketchImage(QSize size = QSize(kCablingSketchWidth, kCablingSketchHeight));

// An image resource drawn at a size in device-independent pixels; a null pixmap for an unknown id.
QPixmap ResourcePixmap(int resourceId, QSize size, qreal devicePixelRatio = 1.0);

}  // namespace res
