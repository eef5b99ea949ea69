/*
 * Turns the reason of a failed save into a modal warning box for the operator.
 */
#include "config_ui/save_failure.h"

#include <QMessageBox>
#include <QString>

#include "params/settings_store.h"

void ReportSaveFailure(QWidget* owner, const SettingsStore& store, const std::string& reason) {
    if (reason.empty())
        return;
    // With no location the " to ..." part drops out and the text runs straight on to the colon and
    // the reason.
    const std::string where = store.Location();
    QString text = QStringLiteral("The changes were not saved");
    if (!where.empty())
        text += QStringLiteral(" to %1").arg(QString::fromStdString(where));
    text += QStringLiteral(":\n%1.\n\nThe crane runs on with them; the file is as it was.")
                .arg(QString::fromStdString(reason));
    QMessageBox::warning(owner, QStringLiteral("Keep Changes"), text);
}
