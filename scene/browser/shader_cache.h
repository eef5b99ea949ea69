// Mesa keeps the shaders it compiles in a cache folder and maps the cache's files into memory: on
// a full file system, or where the folder cannot be written, that ends the program with SIGBUS
// at its first frame. The cache is only a saving of start-up time, so it is turned off then.
#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace vrmlview {

// The folder Mesa keeps its cache in: MESA_SHADER_CACHE_DIR, else $XDG_CACHE_HOME, else
// ~/.cache.
QString ShaderCacheFolder(const QProcessEnvironment& environment);

// Whether the folder (made if it is missing) takes a few megabytes now.
bool CacheFolderWritable(const QString& folder);

// Before anything starts GL: sets MESA_SHADER_CACHE_DISABLE=true when the cache could not be
// written (a setting of the user's own is kept). True when it did.
bool TurnShaderCacheOffIfUnwritable();

}  // namespace vrmlview
