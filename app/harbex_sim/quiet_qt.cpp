/*
 * Installs a Qt message handler that drops everything but fatal messages, which it prints to
 * standard error.
 */
#include "quiet_qt.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>

namespace {

void Discard(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg)
        std::fprintf(stderr, "harbex-sim: %s\n", message.toLocal8Bit().constData());
}

}  // namespace

void SilenceQtMessages() { qInstallMessageHandler(Discard); }
