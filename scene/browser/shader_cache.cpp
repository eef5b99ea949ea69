/*
 * Tests whether Mesa's shader cache can grow where it would be kept, and switches it off through
 * the environment if not; a disable setting already present ends the check at once.
 */
#include "scene/browser/shader_cache.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>

namespace vrmlview {

namespace {

// Room the cache should find: Mesa writes a file of a few megabytes at once.
constexpr long long kCacheRoom = 16LL << 20;

}  // namespace

QString ShaderCacheFolder(const QProcessEnvironment& environment) {
    // An empty variable counts as unset and the next is tried.
    for (const char* name : {"MESA_SHADER_CACHE_DIR", "MESA_GLSL_CACHE_DIR", "XDG_CACHE_HOME"}) {
        const QString folder = environment.value(QString::fromLatin1(name));
        if (!folder.isEmpty())
            return folder;
    }
    const QString home = environment.value(QStringLiteral("HOME"), QDir::homePath());
    return home + QStringLiteral("/.cache");
}

bool CacheFolderWritable(const QString& folder) {
    if (!QDir().mkpath(folder))
        return false;
    const QByteArray name = QFile::encodeName(folder);
    struct statvfs space {};
    // f_bavail counts the blocks open to ordinary users: 4096 blocks of 4096 bytes are exactly 16
    // MiB and pass, one fewer fails.
    if (::statvfs(name.constData(), &space) != 0 ||
        static_cast<long long>(space.f_bavail) * static_cast<long long>(space.f_frsize) <
            kCacheRoom)
        return false;
    // Permissions, a read-only mount or quotas: a file must be made and given room.
    QByteArray probe = name + "/.harbex-cache-probe-XXXXXX";
    // mkstemp writes the name it chose into probe, which unlink needs below.
    const int fd = ::mkstemp(probe.data());
    if (fd < 0)
        return false;
    // Reserves 1 MiB for real; posix_fallocate returns its error number, so 0 means success.
    const bool room = ::posix_fallocate(fd, 0, 1 << 20) == 0;
    ::close(fd);
    ::unlink(probe.constData());
    return room;
}

bool TurnShaderCacheOffIfUnwritable() {
    if (qEnvironmentVariableIsSet("MESA_SHADER_CACHE_DISABLE") ||
        qEnvironmentVariableIsSet("MESA_GLSL_CACHE_DISABLE"))
        return false;
    if (CacheFolderWritable(ShaderCacheFolder(QProcessEnvironment::systemEnvironment())))
        return false;
    qputenv("MESA_SHADER_CACHE_DISABLE", "true");
    qputenv("MESA_GLSL_CACHE_DISABLE", "true");
    return true;
}

}  // namespace vrmlview
