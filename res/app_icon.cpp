// The application icon: a ship-to-shore crane with its trolley, cables and a container.
#include <QPainter>
#include <QPainterPath>

#include "res/resource_images.h"

namespace res {

// Later shapes cover earlier ones, so the order of drawing matters. The translation comes before
// the scaling because the corner is given in the caller's units; after scaling it would be
// stretched too. save and restore hand the painter back with its old settings.
void PaintAppIcon(QPainter& painter, const QRectF& square) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(square.topLeft());
    // Drawn on a 64 by 64 grid.
    painter.scale(square.width() / 64.0, square.height() / 64.0);

    // Sky over water.
    QLinearGradient sky(0, 0, 0, 64);
    sky.setColorAt(0.0, QColor(120, 180, 235));
    sky.setColorAt(1.0, QColor(200, 230, 250));
    painter.setPen(Qt::NoPen);
    painter.setBrush(sky);
    painter.drawRoundedRect(QRectF(1, 1, 62, 62), 9, 9);
    painter.setBrush(QColor(40, 100, 170));
    QPainterPath water;
    water.moveTo(1, 52);
    water.lineTo(63, 52);
    water.lineTo(63, 54);
    // Angles start at three o'clock and negative sweeps run clockwise, so this goes from (63, 54)
    // to (54, 63). The radius of 9 matches the sky's rounded corners.
    water.arcTo(QRectF(45, 45, 18, 18), 0, -90);
    water.lineTo(10, 63);
    water.arcTo(QRectF(1, 45, 18, 18), 270, -90);
    water.closeSubpath();
    painter.drawPath(water);

    // Legs, boom and back stay in crane red.
    const QColor craneRed(200, 50, 40);
    QPen steel(craneRed, 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(steel);
    painter.drawLine(QPointF(40, 52), QPointF(40, 16));
    painter.drawLine(QPointF(54, 52), QPointF(54, 16));
    painter.drawLine(QPointF(40, 34), QPointF(54, 34));
    painter.drawLine(QPointF(5, 16), QPointF(60, 16));
    // The painter holds its own copy of the pen, so the thinner width counts only after setPen is
    // called again.
    steel.setWidthF(1.8);
    painter.setPen(steel);
    painter.drawLine(QPointF(47, 5), QPointF(47, 16));
    painter.drawLine(QPointF(47, 5), QPointF(8, 16));
    painter.drawLine(QPointF(47, 5), QPointF(60, 16));

    // Trolley on the boom, cables down to the spreader.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(60, 60, 70));
    painter.drawRect(QRectF(17, 17, 12, 5));
    painter.setPen(QPen(QColor(40, 40, 40), 1.0));
    painter.drawLine(QPointF(19, 22), QPointF(16, 36));
    painter.drawLine(QPointF(27, 22), QPointF(30, 36));

    // Container with its ribs.
    painter.setPen(QPen(QColor(120, 60, 10), 1.0));
    painter.setBrush(QColor(245, 150, 30));
    painter.drawRect(QRectF(11, 36, 24, 11));
    // Ribs stand at 15, 19, 23, 27 and 31; stopping short of 35 keeps one off the container's
    // right edge.
    for (double x = 15; x < 35; x += 4) {
        painter.drawLine(QPointF(x, 38), QPointF(x, 45));
    }
    painter.restore();
}

QImage AppIconImage(int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels; clearing them keeps the area outside the rounded corners
    // transparent.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    PaintAppIcon(painter, QRectF(0, 0, side, side));
    return image;
}

QIcon AppIcon() {
    QIcon icon;
    // Each size is painted afresh, so line widths follow it: the 3.2 unit steel is 0.8 pixels wide
    // at 16 and 12.8 at 256.
    for (int side : {16, 24, 32, 48, 64, 128, 256}) {
        icon.addPixmap(QPixmap::fromImage(AppIconImage(side)));
    }
    return icon;
}

}  // namespace res
