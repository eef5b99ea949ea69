/*
 * Sets or clears a control's property, style sheet and tooltip together, driven by one reason
 * text.
 */
#include "config_ui/runaway_mark.h"

#include <QString>
#include <QVariant>
#include <QWidget>

void MarkRunaway(QWidget* control, const std::string& why) {
    if (!control)
        return;
    const bool marked = !why.empty();
    // Skips just the unmarked control that stays unmarked; a marked one goes on, since its reason
    // may have changed.
    if (control->property("runsAway").toBool() == marked && !marked)
        return;
    control->setProperty("runsAway", marked);
    control->setStyleSheet(marked ? QStringLiteral("color: #b00000; background-color: #ffe8e0;")
                                  : QString());
    control->setToolTip(marked ? QStringLiteral("The load's motion becomes unstable with this: %1.")
                                     .arg(QString::fromStdString(why))
                               : QString());
}
