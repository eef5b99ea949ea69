/*
 * Builds a small grid, a round bulb beside a caption for each controller, and keeps it in step
 * with the simulation. The constructor and Show both go through SetLamp, which compares the wanted
 * state with what the labels already hold and restyles them only on a difference. The lit state
 * lives in m_lit; the caption label itself is the store for the text.
 */
#include "plots/controller_lamps.h"

#include <QGridLayout>
#include <QLabel>

#include "params/crane_parameters.h"

namespace {

// Indexed by the Lamp enum, as are the two local arrays in Show: the order swing, skew, sway must
// be the same in all of them.
const char* const kNames[CControllerLamps::kLampCount] = {"Swing", "Skew", "Sway"};

// "button 2 held", "button 3 released", "no button".
QString ButtonText(std::int32_t choice, std::int32_t mode) {
    // A choice outside 1 to 4 means no button. Any mode other than 1 reads as released, so choice
    // 2 with mode 0 gives "button 2 released".
    if (choice < 1 || choice > 4)
        return CControllerLamps::tr("no button");
    return mode == 1 ? CControllerLamps::tr("button %1 held").arg(choice)
                     : CControllerLamps::tr("button %1 released").arg(choice);
}

}  // namespace

CControllerLamps::CControllerLamps(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("controllerLamps"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(1);
    for (int lamp = 0; lamp < kLampCount; ++lamp) {
        m_bulbs[lamp] = new QLabel(this);
        m_bulbs[lamp]->setFixedSize(12, 12);
        m_captions[lamp] = new QLabel(this);
        QFont small = m_captions[lamp]->font();
        small.setPointSizeF(small.pointSizeF() * 0.85);
        m_captions[lamp]->setFont(small);
        grid->addWidget(m_bulbs[lamp], lamp, 0, Qt::AlignVCenter);
        grid->addWidget(m_captions[lamp], lamp, 1);
        // Gives each bulb its first style: m_shown is still false, so SetLamp cannot return early
        // although m_lit already holds false.
        SetLamp(static_cast<Lamp>(lamp), false, tr(kNames[lamp]));
    }
    grid->setColumnStretch(1, 1);
    setToolTip(tr("The automatic controllers: lit while the crane model has them on this tick"));
}

void CControllerLamps::Show(const ControllerSwitches& on, const CraneParameters& params) {
    const bool lit[kLampCount] = {on.swing, on.skew, on.sway};
    const QString buttons[kLampCount] = {ButtonText(params.swing, params.swingMode),
                                         ButtonText(params.skew, params.skewMode),
                                         ButtonText(params.sway, params.swayMode)};
    for (int lamp = 0; lamp < kLampCount; ++lamp) {
        const QString caption = tr("%1: %2").arg(tr(kNames[lamp]), buttons[lamp]);
        SetLamp(static_cast<Lamp>(lamp), lit[lamp], caption);
    }
}

QString CControllerLamps::Caption(Lamp lamp) const { return m_captions[lamp]->text(); }

void CControllerLamps::SetLamp(Lamp lamp, bool lit, const QString& caption) {
    // Restyling every tick would cost more than the tick: only changes are drawn.
    if (m_shown && m_lit[lamp] == lit && m_captions[lamp]->text() == caption)
        return;
    m_lit[lamp] = lit;
    m_bulbs[lamp]->setStyleSheet(
        lit ? QStringLiteral("background: #2fc03a; border: 1px solid #1b6e22; border-radius: 6px;")
            : QStringLiteral(
                  "background: #c8c8c8; border: 1px solid #8a8a8a; border-radius: 6px;"));
    m_bulbs[lamp]->setAccessibleName(lit ? tr("on") : tr("off"));
    m_captions[lamp]->setText(caption);
    m_captions[lamp]->setToolTip(caption + (lit ? tr(" (on)") : tr(" (off)")));
    // Set only with the last lamp, so that the constructor's whole first pass is drawn without
    // comparing.
    if (lamp == kLampCount - 1)
        m_shown = true;
}
