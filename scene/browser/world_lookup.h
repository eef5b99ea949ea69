// Where the browser looks for a world: a file:// URL or a path; a relative path in the current
// folder first, then in the program's resource folder.
#pragma once

#include <QString>
#include <QStringList>

namespace vrmlview {

// The files to try for url, in order; empty when the URL names no local file.
QStringList WorldCandidates(const QString& url, const QString& currentFolder,
                            const QString& resourceFolder);

// <folder of the running program>/../share/harbex, where the build and the installation keep
// the run-time resources.
QString ResourceFolder();

}  // namespace vrmlview
