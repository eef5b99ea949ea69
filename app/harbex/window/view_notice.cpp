/*
 * Keeps a text strip along the top edge of another widget, hidden until ShowText is called; while
 * it is visible, an event filter on that widget places it again after each move, resize, show or
 * restacking.
 */
#include "window/view_notice.h"

#include <QEvent>

#include "window/view_overlay.h"

CViewNotice::CViewNotice(QWidget* view, QWidget* parent) : QLabel(parent), m_view(view) {
    setObjectName(QStringLiteral("viewNotice"));
    MakeViewOverlay(this);
    setWordWrap(true);
    setAlignment(Qt::AlignCenter);
    setMargin(8);
    setStyleSheet(QStringLiteral(
        "background-color: rgba(255, 240, 200, 235); color: #800000; font-weight: bold;"
        " border: 1px solid #b00000;"));
    if (m_view)
        m_view->installEventFilter(this);
    hide();
}

void CViewNotice::ShowText(const QString& text) {
    setText(text);
    Place();
    show();
    raise();
}

bool CViewNotice::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_view && isVisible() &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Move ||
         event->type() == QEvent::Show || event->type() == QEvent::ZOrderChange))
        Place();
    return QLabel::eventFilter(watched, event);
}

void CViewNotice::Place() {
    // The view's geometry is in its parent's coordinates, so it suits setGeometry only while both
    // widgets share that parent. The QPointer turns null once the view is destroyed, and the
    // parent's area serves instead.
    const QRect area = m_view ? m_view->geometry() : parentWidget()->rect();
    const int width = area.width();
    setGeometry(area.x(), area.y(), width, heightForWidth(width));
    raise();
}
