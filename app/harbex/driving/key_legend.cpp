/*
 * Lays a framed rich-text table of the keys over the view's top left corner. The text is rebuilt
 * from KeyLegend() and the source name when that name changes, and the position is worked out when
 * the legend is shown and again, through an event filter on the view, when the view moves or
 * resizes under a visible legend.
 */
#include "driving/key_legend.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "input/keyboard_drive.h"
#include "window/view_overlay.h"

CKeyLegend::CKeyLegend(QWidget* mainWindow, QWidget* view) : QFrame(mainWindow), m_view(view) {
    setObjectName(QStringLiteral("keyLegend"));
    MakeViewOverlay(this);
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    QPalette shade = palette();
    shade.setColor(QPalette::Window, QColor(255, 255, 240, 235));
    setPalette(shade);
    m_text = new QLabel(this);
    m_text->setTextFormat(Qt::RichText);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->addWidget(m_text);
    m_source = QStringLiteral("keyboard");
    Fill();
    hide();
    if (m_view)
        m_view->installEventFilter(this);
}

void CKeyLegend::SetSource(const QString& source) {
    // The tick input sets the source on every live tick; an unchanged name stops here, before the
    // HTML is rebuilt and the frame resized.
    if (source == m_source)
        return;
    m_source = source;
    Fill();
}

void CKeyLegend::Toggle() {
    setVisible(!isVisible());
    // A hidden legend does not follow the view, so its place has to be worked out afresh each time
    // it appears.
    if (isVisible()) {
        Place();
        raise();
    }
}

void CKeyLegend::Fill() {
    QString html = QStringLiteral("<b>Keys</b> &mdash; driving: <b>%1</b><table cellspacing=2>")
                       .arg(m_source.toHtmlEscaped());
    for (const LegendRow& row : KeyLegend()) {
        html += QStringLiteral("<tr><td><b>%1</b></td><td>&nbsp;&nbsp;%2</td></tr>")
                    .arg(QString::fromStdString(row.keys).toHtmlEscaped(),
                         QString::fromStdString(row.action).toHtmlEscaped());
    }
    html += QStringLiteral(
        "</table><small>A held key overrides its stick axis; a button is pressed "
        "when the stick, a key or a latch says so.<br>Keys drive wherever the "
        "focus is, except in a text field: click the view to drive again.<br>In the view: "
        "drag turns it, the wheel zooms, the right button lists the viewpoints.</small>");
    m_text->setText(html);
    adjustSize();
}

void CKeyLegend::Place() {
    if (!m_view)
        return;
    // mapTo() needs the legend's parent to be an ancestor of the view.
    const QPoint corner = m_view->mapTo(parentWidget(), QPoint(12, 12));
    move(corner);
}

bool CKeyLegend::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_view && (event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
        isVisible())
        Place();
    return QFrame::eventFilter(watched, event);
}
