/*
 * Turns a world's URL or path into cleaned absolute paths to try in order, without checking that
 * they exist.
 */
#include "scene/browser/world_lookup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace vrmlview {

QStringList WorldCandidates(const QString& url, const QString& currentFolder,
                            const QString& resourceFolder) {
    QString path = url.trimmed();
    if (path.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        path = QUrl(path).toLocalFile();
    } else if (path.contains(QLatin1String("://"))) {
        return {};  // only local files are read
    }
    if (path.isEmpty())
        return {};
    if (QFileInfo(path).isAbsolute())
        return {QDir::cleanPath(path)};

    QStringList candidates{QDir::cleanPath(QDir(currentFolder).absoluteFilePath(path))};
    if (!resourceFolder.isEmpty()) {
        const QString resource = QDir::cleanPath(QDir(resourceFolder).absoluteFilePath(path));
        // Both paths are cleaned first, so equal folders spelled differently yield one candidate.
        if (!candidates.contains(resource))
            candidates << resource;
    }
    return candidates;
}

QString ResourceFolder() {
    // applicationDirPath() needs the application object; WorldCandidates takes an empty folder as
    // none.
    if (!QCoreApplication::instance())
        return {};
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QLatin1String("/../share/harbex"));
}

}  // namespace vrmlview
