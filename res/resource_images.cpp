// Image resources by number, drawn at the size the caller needs.
#include "res/resource_images.h"
#include "res/dialog_templates.h"

namespace res {

QPixmap ResourcePixmap(int resourceId, QSize size, qreal devicePixelRatio) {
    const QSize device = size * devicePixelRatio;
    QImage image;
    if (resourceId == kCablingSketch) {
        image = CablingSketchImage(device);
    } else if (resourceId == kAppIcon) {
        image = AppIconImage(qMin(device.width(), device.height()));
    } else {
        return QPixmap();
    }
    image.setDevicePixelRatio(devicePixelRatio);
    return QPixmap::fromImage(image);
}

}  // namespace res
