// The cabling sketch: plan views of the cable attachment blocks at the trolley and at the spreader.
// Coordinates are the sketch's own 366 by 240 pixels; the cabling dialog's six geometry fields lie
// on its dimension arrows (the fields' dialog-unit rectangles, measured from the picture's corner,
// are 1.5 sketch pixels per unit across and 240/154 down).
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include "res/resource_images.h"

namespace res {
namespace {

// One plan view: where its dimension arrows and its two pairs of blocks lie.
struct PlanView {
    char mark;              // 'A' at the trolley, 'C' at the spreader
    double upperArrowY;     // the 3-2 arrow; its field lies above it
    double upperPairY;      // centres of blocks 3 and 2 (water side)
    double lowerPairY;      // centres of blocks 4 and 1 (quay side)
    double lowerArrowY;     // the 4-1 arrow; its field lies below it
    double x3, x2, x4, x1;  // block centres across the travel
    QRectF frame;           // outline of the trolley or spreader
};

constexpr double kBetweenPairsX =
    146.0;  // the arrow between the pairs; its field lies to its right
constexpr double kBlockWidth = 18.0;
constexpr double kBlockHeight = 10.0;
constexpr double kSideLabelX = 292.0;

const PlanView kTrolley{'A',  51.0,  61.0, 81.0,  91.0,
                        30.0, 250.0, 44.0, 236.0, QRectF(QPointF(14, 54), QPointF(266, 88))};
const PlanView kSpreader{'C',  168.0, 178.0, 197.0, 206.0,
                         36.0, 244.0, 46.0,  234.0, QRectF(QPointF(20, 171), QPointF(260, 204))};

// Maps sketch pixels onto the target, so text and arrowheads keep their shape when stretched.
class SketchPainter {
public:
    SketchPainter(QPainter& painter, const QRectF& target)
        : p_(painter),
          origin_(target.topLeft()),
          sx_(target.width() / kCablingSketchWidth),
          sy_(target.height() / kCablingSketchHeight),
          s_(qMin(sx_, sy_)) {}

    QPointF At(double x, double y) const { return origin_ + QPointF(x * sx_, y * sy_); }
    QRectF Rect(const QRectF& r) const {
        return QRectF(At(r.left(), r.top()), At(r.right(), r.bottom()));
    }
    double Scale() const { return s_; }
    QPainter& Painter() { return p_; }

    void Line(double x1, double y1, double x2, double y2) { p_.drawLine(At(x1, y1), At(x2, y2)); }

    // A dimension arrow with a filled head at both ends.
    void Arrow(double x1, double y1, double x2, double y2) {
        const QPointF a = At(x1, y1);
        const QPointF b = At(x2, y2);
        p_.drawLine(a, b);
        Head(a, b);
        Head(b, a);
    }

    // Text centred vertically on y, starting at x (left) or ending at x (right).
    void Text(double x, double y, const QString& text, Qt::Alignment horizontal) {
        const QPointF at = At(x, y);
        const double w = 200.0 * s_;
        const double h = 20.0 * s_;
        QRectF box = horizontal == Qt::AlignRight ? QRectF(at.x() - w, at.y() - h / 2, w, h)
                                                  : QRectF(at.x(), at.y() - h / 2, w, h);
        p_.drawText(box, horizontal | Qt::AlignVCenter, text);
    }

private:
    void Head(const QPointF& tip, const QPointF& from) {
        const QLineF back(tip, from);
        if (back.length() <= 0.0) {
            return;
        }
        const QPointF u = (from - tip) / back.length();
        const QPointF n(-u.y(), u.x());
        const double length = 6.0 * s_;
        const double half = 2.5 * s_;
        QPainterPath head;
        head.moveTo(tip);
        head.lineTo(tip + u * length + n * half);
        head.lineTo(tip + u * length - n * half);
        head.closeSubpath();
        p_.fillPath(head, p_.pen().color());
    }

    QPainter& p_;
    QPointF origin_;
    double sx_;
    double sy_;
    double s_;
};

void PaintBlock(SketchPainter& sketch, double cx, double cy) {
    sketch.Painter().drawRect(sketch.Rect(
        QRectF(cx - kBlockWidth / 2, cy - kBlockHeight / 2, kBlockWidth, kBlockHeight)));
}

void PaintView(SketchPainter& sketch, const PlanView& v) {
    QPainter& p = sketch.Painter();
    const double s = sketch.Scale();
    const QColor ink(20, 20, 20);

    // The trolley's or spreader's outline.
    p.setPen(QPen(QColor(150, 150, 150), 1.0 * s));
    p.setBrush(QColor(238, 238, 230));
    p.drawRect(sketch.Rect(v.frame));

    // Centre lines through each pair.
    p.setPen(QPen(QColor(110, 110, 110), 1.0 * s, Qt::DashLine));
    sketch.Line(v.x3, v.upperPairY, v.x2, v.upperPairY);
    sketch.Line(v.x4, v.lowerPairY, v.x1, v.lowerPairY);

    // The four attachment blocks.
    p.setPen(QPen(ink, 1.0 * s));
    p.setBrush(QColor(70, 80, 105));
    PaintBlock(sketch, v.x3, v.upperPairY);
    PaintBlock(sketch, v.x2, v.upperPairY);
    PaintBlock(sketch, v.x4, v.lowerPairY);
    PaintBlock(sketch, v.x1, v.lowerPairY);

    // Extension lines from the blocks to the 3-2 and 4-1 arrows.
    p.setPen(QPen(ink, 0.8 * s));
    const double upperTop = v.upperPairY - kBlockHeight / 2;
    const double lowerBottom = v.lowerPairY + kBlockHeight / 2;
    sketch.Line(v.x3, upperTop - 1, v.x3, v.upperArrowY - 3);
    sketch.Line(v.x2, upperTop - 1, v.x2, v.upperArrowY - 3);
    sketch.Line(v.x4, lowerBottom + 1, v.x4, v.lowerArrowY + 3);
    sketch.Line(v.x1, lowerBottom + 1, v.x1, v.lowerArrowY + 3);

    // The three dimension arrows: 3-2, 4-1 and between the pairs.
    p.setPen(QPen(ink, 1.0 * s));
    sketch.Arrow(v.x3, v.upperArrowY, v.x2, v.upperArrowY);
    sketch.Arrow(v.x4, v.lowerArrowY, v.x1, v.lowerArrowY);
    sketch.Arrow(kBetweenPairsX, v.upperPairY, kBetweenPairsX, v.lowerPairY);

    // Marks beside the blocks, outside the pattern.
    const QString m(QChar::fromLatin1(v.mark));
    const double gap = kBlockWidth / 2 + 3;
    sketch.Text(v.x3 - gap, v.upperPairY, m + "3", Qt::AlignRight);
    sketch.Text(v.x2 + gap, v.upperPairY, m + "2", Qt::AlignLeft);
    sketch.Text(v.x4 - gap, v.lowerPairY, m + "4", Qt::AlignRight);
    sketch.Text(v.x1 + gap, v.lowerPairY, m + "1", Qt::AlignLeft);

    // Which side faces the water and which the quay.
    p.setPen(QColor(25, 85, 175));
    sketch.Text(kSideLabelX, v.upperPairY, QStringLiteral("Water"), Qt::AlignLeft);
    p.setPen(QColor(120, 85, 40));
    sketch.Text(kSideLabelX, v.lowerPairY, QStringLiteral("Quay"), Qt::AlignLeft);
}

}  // namespace

void PaintCablingSketch(QPainter& painter, const QRectF& target) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    SketchPainter sketch(painter, target);
    QFont font = QGuiApplication::font();
    font.setPixelSize(qMax(6, qRound(11.0 * sketch.Scale())));
    painter.setFont(font);
    PaintView(sketch, kTrolley);
    PaintView(sketch, kSpreader);
    painter.restore();
}

QImage CablingSketchImage(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    PaintCablingSketch(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

}  // namespace res
