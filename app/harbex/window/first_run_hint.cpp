#include "window/first_run_hint.h"

#include <QEvent>

#include <algorithm>
#include <cmath>

#include "driving/drive_input.h"
#include "window/view_overlay.h"

namespace {

// Its place: centred across the view, this far above its bottom edge (the stick's notices are
// at the bottom left).
constexpr int kAboveBottom = 48;
// Its least distance to the view's sides.
constexpr int kMargin = 8;

}  // namespace

CFirstRunHint::CFirstRunHint(QWidget* view, QWidget* parent) : QLabel(parent), m_view(view) {
    setObjectName(QStringLiteral("firstRunHint"));
    MakeViewOverlay(this);
    setText(tr("Drive with the arrow keys - F1 shows every key"));
    setAlignment(Qt::AlignCenter);
    setStyleSheet(QStringLiteral(
        "background-color: rgba(255, 255, 240, 235); color: #203040; font-size: 13pt;"
        " padding: 8px 16px; border: 1px solid #8090a0; border-radius: 6px;"));
    // One line where the view is wide enough; it wraps in a narrower one.
    ensurePolished();
    m_lineWidth = sizeHint().width();
    setWordWrap(true);
    if (m_view)
        m_view->installEventFilter(this);
    Place();
    show();
}

void CFirstRunHint::AfterTick(const TickReport& report) {
    if (m_dismissed)
        return;
    // The skew keys and a joystick's third axis move the slider: a change from the first tick's.
    if (!m_sliderSeen) {
        m_sliderSeen = true;
        m_firstSlider = report.input.slider;
    }
    if (DrivesCrane(report.input) || report.input.slider != m_firstSlider)
        Dismiss();
}

void CFirstRunHint::Dismiss() {
    m_dismissed = true;
    hide();
    if (m_view)
        m_view->removeEventFilter(this);
}

bool CFirstRunHint::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_view && !m_dismissed) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::ZOrderChange:
            // The window raises the view once it fills its area; the hint stays over it.
            Place();
            break;
        default:
            break;
        }
    }
    return QLabel::eventFilter(watched, event);
}

void CFirstRunHint::Place() {
    // Within the view however small it is: narrower, the text wraps.
    const QRect area = m_view ? m_view->geometry() : parentWidget()->rect();
    const int width = std::max(1, std::min(m_lineWidth, area.width() - 2 * kMargin));
    const int height = std::min(heightForWidth(width), area.height());
    const int below = std::clamp(area.height() - height - kAboveBottom, 0, area.height() - height);
    setGeometry(area.x() + (area.width() - width) / 2, area.y() + below, width, height);
    raise();
}
