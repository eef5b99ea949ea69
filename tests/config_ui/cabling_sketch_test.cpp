// The cabling sketch fills its picture, and the six geometry fields lie on its dimension arrows
// whatever the dialog font; the icon is drawn.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QLineEdit>

#include <functional>

#include "config_ui/dialog_builder.h"
#include "res/resource_images.h"

namespace {

// The test builds the cabling dialog from its template at two font sizes and looks in the sketch's
// pixels for a dark line beside each geometry field. Field positions are converted to picture
// coordinates, and a narrow band next to the field is searched for its best covered line. A second
// test checks the sizes and transparency of the drawn images.
bool Dark(const QImage& image, int x, int y) {
    if (!image.rect().contains(x, y)) {
        return false;
    }
    const QRgb pixel = image.pixel(x, y);
    // A fully transparent pixel can have black colour values, so grey alone would count it as
    // dark.
    return qAlpha(pixel) > 128 && qGray(pixel) < 100;
}

// The share of positions along a line that are dark, best line of the band.
double BestCover(int bandFrom, int bandTo, int along0, int along1,
                 const std::function<bool(int, int)>& dark) {
    double best = 0.0;
    for (int b = bandFrom; b <= bandTo; ++b) {
        int hits = 0;
        for (int a = along0; a <= along1; ++a) {
            hits += dark(b, a) ? 1 : 0;
        }
        // Both ends belong to the line, hence the + 1: from 10 to 29 there are 20 positions, and
        // 19 dark ones give 0.95.
        best = std::max(best, static_cast<double>(hits) / (along1 - along0 + 1));
    }
    return best;
}

enum class Arrow { Below, Above, Left };

struct FieldOnArrow {
    int id;
    Arrow arrow;  // where the field's arrow lies, seen from the field
};

class SketchFields : public testing::TestWithParam<int> {};

}  // namespace

TEST_P(SketchFields, GeometryFieldsLieOnTheirArrows) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(GetParam());
    TemplateDialog dialog(res::kCablingGeometryTemplate, font);
    const QLabel* picture = qobject_cast<const QLabel*>(dialog.ControlsInOrder()[2]);
    ASSERT_NE(picture, nullptr);
    const QImage image = picture->pixmap().toImage();
    // With equal sizes a position in the label is also a pixel position in the image.
    ASSERT_EQ(image.size(), picture->size());
    const double sy = picture->height() / double(res::kCablingSketchHeight);
    const double sx = picture->width() / double(res::kCablingSketchWidth);
    // The reach is 8 sketch units, scaled to pixels. The cast cuts off the fraction and the + 1
    // makes up for it: a scale of 1.3 gives 10.4, then 11.
    const int bandY = static_cast<int>(8 * sy) + 1;
    const int bandX = static_cast<int>(10 * sx) + 1;

    for (const FieldOnArrow f :
         {FieldOnArrow{1035, Arrow::Below}, FieldOnArrow{1037, Arrow::Below},
          FieldOnArrow{1036, Arrow::Above}, FieldOnArrow{1038, Arrow::Above},
          FieldOnArrow{1034, Arrow::Left}, FieldOnArrow{1039, Arrow::Left}}) {
        const QRect r = dialog.ControlWidget(f.id)->geometry().translated(-picture->pos());
        SCOPED_TRACE(f.id);
        switch (f.arrow) {
        case Arrow::Below:
            // The image is the label's pixmap alone, so the field's own frame and text cannot pass
            // for the arrow.
            EXPECT_GE(BestCover(r.bottom() - 1, r.bottom() + bandY, r.left(), r.right(),
                                [&](int y, int x) { return Dark(image, x, y); }),
                      0.95);
            break;
        case Arrow::Above:
            EXPECT_GE(BestCover(r.top() - bandY, r.top() + 1, r.left(), r.right(),
                                [&](int y, int x) { return Dark(image, x, y); }),
                      0.95);
            break;
        case Arrow::Left:
            EXPECT_GE(BestCover(r.left() - bandX, r.left(), r.top(), r.bottom(),
                                [&](int x, int y) { return Dark(image, x, y); }),
                      0.7);
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(FontSizes, SketchFields, testing::Values(8, 11));

TEST(ResourceImages, IconAndSketchAreDrawnUnknownIdsAreNot) {
    const QImage icon = res::AppIconImage(32);
    ASSERT_EQ(icon.size(), QSize(32, 32));
    EXPECT_EQ(qAlpha(icon.pixel(16, 16)), 255);
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);  // rounded corners
    EXPECT_FALSE(res::AppIcon().isNull());
    EXPECT_EQ(res::CablingSketchImage().size(), QSize(366, 240));
    // The shape differs from 366 by 240, so the picture is stretched to the size asked for.
    EXPECT_EQ(res::ResourcePixmap(res::kCablingSketch, QSize(100, 60)).size(), QSize(100, 60));
    EXPECT_TRUE(res::ResourcePixmap(999, QSize(10, 10)).isNull());
}
