// The window's Exercises menu over a folder of exercises some of which are not: the window starts,
// and each bad file is one entry naming it and why, cut to a menu line.
#include <QAction>
#include <QDir>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "exercises/window_exercise.h"
#include "valid_exercise.h"
#include "window_fixture.h"

namespace {

void Write(const QDir& folder, const char* name, const std::string& text) {
    std::ofstream(folder.filePath(QString::fromLatin1(name)).toStdString(), std::ios::binary)
        << text;
}

// The folder as the current one while it lives, as the window looks for ./exercises there.
class CurrentFolder {
public:
    explicit CurrentFolder(const QString& path) : before_(QDir::currentPath()) {
        QDir::setCurrent(path);
    }
    ~CurrentFolder() { QDir::setCurrent(before_); }

private:
    QString before_;
};

TEST(ExerciseMenu, ABadFileIsAnEntryWithItsReasonAndTheWindowStarts) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QDir folder(root.path());
    ASSERT_TRUE(folder.mkdir(QStringLiteral("exercises")));
    folder.cd(QStringLiteral("exercises"));
    std::string longKey = kValidExercise;
    longKey.insert(longKey.find("\"level\""), "\"" + std::string(20000, 'k') + "\": 0, ");
    std::string outOfRange = kValidExercise;
    outOfRange.replace(outOfRange.find("34.5"), 4, "5");
    Write(folder, "good.json", std::string(kValidExercise));
    Write(folder, "big.json", "{\"title\": \"Big\", \"level\": 1e400}");
    Write(folder, "nul.json", std::string("{\"title\": \"N\"}\0x", 16));
    Write(folder, "huge.json", std::string(2u << 20, ' '));
    Write(folder, "range.json", outOfRange);
    std::string ampersand = kValidExercise;
    ampersand.insert(ampersand.find("\"level\""), "\"a&b\": 0, ");
    Write(folder, "ampersand.json", ampersand);
    Write(folder, "key.json", longKey);

    const CurrentFolder here(root.path());
    apptest::WindowTest t;  // reads the folder for the menu: it must not end the program
    t.ShowStopped();
    QMenu* menu = t.window->Exercises().Menu();
    menu->aboutToShow();
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"good", "Stop from full speed"},
        {"big",
         "big (not an exercise: line 1, column 27: the number 1e400 is beyond the range o...)"},
        {"nul", "nul (not an exercise: line 1, column 15: a NUL byte; an exercise file is text)"},
        {"huge", "huge (not an exercise: more than 1 MB; that is no exercise file)"},
        {"range",
         "Stop from full speed (not an exercise: /start/hoist_m: out of range: 6 "
         "to 40)"},
        {"ampersand", "Stop from full speed (not an exercise: /a&&b: unknown key)"},
        {"key", "Stop from full speed (not an exercise: /" + std::string(56, 'k') + "...)"},
    };
    for (const auto& c : cases) {
        QAction* action = nullptr;
        for (QAction* a : menu->actions()) {
            if (a->objectName() == QStringLiteral("exercise:") + QLatin1String(c.name))
                action = a;
        }
        ASSERT_NE(action, nullptr) << c.name;
        EXPECT_EQ(action->text().toStdString(), c.text) << c.name;
    }
}

}  // namespace
