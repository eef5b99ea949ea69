// Mesa's shader cache is turned off where its folder cannot take it, before GL starts: a full or
// unwritable file system would end the window with SIGBUS at its first frame.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "scene/browser/shader_cache.h"

namespace {

TEST(ShaderCache, FolderIsMesasChoice) {
    struct Case {
        const char* variable;
        const char* value;
        const char* folder;
    };
    const Case cases[] = {{"MESA_SHADER_CACHE_DIR", "/a", "/a"},
                          {"XDG_CACHE_HOME", "/b", "/b"},
                          {"HOME", "/home/c", "/home/c/.cache"}};
    for (const Case& c : cases) {
        QProcessEnvironment environment;
        environment.insert(QString::fromLatin1(c.variable), QString::fromLatin1(c.value));
        EXPECT_EQ(vrmlview::ShaderCacheFolder(environment), QString::fromLatin1(c.folder))
            << c.variable;
    }
}

TEST(ShaderCache, WritableOnlyWhereAFileCanBeMade) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    EXPECT_TRUE(vrmlview::CacheFolderWritable(folder.filePath("cache/mesa")));
    // A folder that cannot be made: its parent is a file.
    QFile blocker(folder.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(vrmlview::CacheFolderWritable(folder.filePath("file/cache")));
    EXPECT_FALSE(vrmlview::CacheFolderWritable(QStringLiteral("/proc/self/harbex-cache")));
}

// Restores the variables a test changes.
class ShaderCacheSetting : public testing::Test {
protected:
    void TearDown() override {
        for (const char* name : {"MESA_SHADER_CACHE_DISABLE", "MESA_GLSL_CACHE_DISABLE",
                                 "MESA_SHADER_CACHE_DIR", "XDG_CACHE_HOME"}) {
            if (m_saved.contains(QString::fromLatin1(name)))
                qputenv(name, m_saved.value(QString::fromLatin1(name)).toLocal8Bit());
            else
                qunsetenv(name);
        }
    }
    QProcessEnvironment m_saved = QProcessEnvironment::systemEnvironment();
};

TEST_F(ShaderCacheSetting, CacheIsTurnedOffWhereItCannotBeWritten) {
    QTemporaryDir folder;
    QFile blocker(folder.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qunsetenv("MESA_SHADER_CACHE_DISABLE");
    qunsetenv("MESA_GLSL_CACHE_DISABLE");
    qunsetenv("MESA_SHADER_CACHE_DIR");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(folder.filePath("file/cache")));
    EXPECT_TRUE(vrmlview::TurnShaderCacheOffIfUnwritable());
    EXPECT_EQ(qgetenv("MESA_SHADER_CACHE_DISABLE"), "true");

    // Writable: left on.
    qunsetenv("MESA_SHADER_CACHE_DISABLE");
    qunsetenv("MESA_GLSL_CACHE_DISABLE");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(folder.filePath("cache")));
    EXPECT_FALSE(vrmlview::TurnShaderCacheOffIfUnwritable());
    EXPECT_FALSE(qEnvironmentVariableIsSet("MESA_SHADER_CACHE_DISABLE"));

    // The user's own choice is kept.
    qputenv("MESA_SHADER_CACHE_DISABLE", "false");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(folder.filePath("file/cache")));
    EXPECT_FALSE(vrmlview::TurnShaderCacheOffIfUnwritable());
    EXPECT_EQ(qgetenv("MESA_SHADER_CACHE_DISABLE"), "false");
}

}  // namespace
