// The window's choice of model: its option, its per-user setting, its menu and its line under the
// pace.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "params/crane_parameters.h"
#include "params/qsettings_store.h"
#include "window/model_choice.h"
#include "window/window_options.h"
#include "window_fixture.h"

namespace {

// Saves through one store and reads through a second on the same path, opened after the first is
// destroyed, so the choice has to outlive the object that wrote it.
TEST(ModelChoice, RememberedInItsOwnSectionAndAnUnknownNameGivesTheStableModel) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string path = folder.filePath(QStringLiteral("harbex.ini")).toStdString();
    {
        QSettingsStore store(path);
        // Nothing has been saved in the new folder yet, so this is the default.
        EXPECT_EQ(LoadModel(store), SimulationModel::kStable);
        SaveModel(store, SimulationModel::kClassic);
        ASSERT_TRUE(store.Flush());
    }
    QSettingsStore again(path);
    EXPECT_EQ(again.GetString("Model", "MODEL", ""), "classic");
    EXPECT_EQ(LoadModel(again), SimulationModel::kClassic);
    // Names are matched with their case: "Classic" is not "classic", so loading falls back to
    // stable.
    again.WriteString("Model", "MODEL", "Classic");
    EXPECT_EQ(LoadModel(again), SimulationModel::kStable);
}

TEST(ModelChoice, OptionForThisRun) {
    // An empty error means the arguments must be accepted; a model of nullopt then means that the
    // option was not given.
    struct Row {
        std::vector<std::string> arguments;
        std::string error;
        std::optional<SimulationModel> model;
    };
    for (const Row& row :
         {Row{{}, "", std::nullopt}, Row{{"--model", "classic"}, "", SimulationModel::kClassic},
          Row{{"--model=stable"}, "", SimulationModel::kStable},
          Row{{"--model", "fast"}, "--model: \"fast\" is not classic or stable", std::nullopt},
          Row{{"--model"}, "--model needs classic|stable", std::nullopt}}) {
        std::string error;
        const WindowOptions options = ParseWindowOptions(row.arguments, &error);
        EXPECT_EQ(error, row.error);
        // For refused arguments only the message is checked, not the options returned with it.
        if (row.error.empty()) {
            EXPECT_EQ(options.model, row.model);
        }
    }
}

// Choosing writes the shared theCraneParameters, so the defaults are loaded first and again at the
// end; otherwise classic would stay set for later tests in the process.
TEST(ModelChoice, TheMenuChoosesTheLineShowsAndAReplayLocks) {
    apptest::LoadDefaultParameters();
    QMenu menu;
    QLabel label;
    CModelChoice choice(&menu, &label, nullptr);
    std::vector<SimulationModel> chosen;
    choice.SetModelChosen([&chosen](SimulationModel model) { chosen.push_back(model); });
    EXPECT_EQ(label.text(), "Model: stable");
    EXPECT_TRUE(choice.Action(SimulationModel::kStable)->isChecked());

    choice.Action(SimulationModel::kClassic)->trigger();
    EXPECT_EQ(theCraneParameters.model, SimulationModel::kClassic);
    EXPECT_EQ(label.text(), "Model: classic");
    EXPECT_FALSE(choice.Action(SimulationModel::kStable)->isChecked());
    // Comparing with a one-element list also proves that a single trigger calls the callback
    // exactly once.
    EXPECT_EQ(chosen, std::vector<SimulationModel>{SimulationModel::kClassic});

    // A replayed recording sets the model itself; the menu follows it and takes no choice.
    theCraneParameters.model = SimulationModel::kStable;
    // The assignment above bypasses the menu, so this call brings the label and check mark back in
    // step with the parameter.
    choice.ShowModelInUse(true);
    EXPECT_EQ(label.text(), "Model: stable");
    EXPECT_TRUE(choice.Action(SimulationModel::kStable)->isChecked());
    EXPECT_FALSE(choice.Action(SimulationModel::kClassic)->isEnabled());
    apptest::LoadDefaultParameters();
}

TEST(ModelChoice, TheWindowsViewMenuHoldsIt) {
    apptest::WindowTest t;
    t.ShowStopped();
    // The lookup goes by object name: renaming the menu or the label makes findChild return null
    // and ends the test here.
    QMenu* models = t.window->findChild<QMenu*>(QStringLiteral("modelMenu"));
    ASSERT_NE(models, nullptr);
    EXPECT_EQ(models->menuAction()->text(), "Model");
    QLabel* line = t.window->findChild<QLabel*>(QStringLiteral("modelInUse"));
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(line->text(), "Model: stable");
    t.window->ModelChoice().Action(SimulationModel::kClassic)->trigger();
    // The line must still say classic after the window has run a tick with the new model.
    t.Ticks(1);
    EXPECT_EQ(line->text(), "Model: classic");
    apptest::LoadDefaultParameters();
}

}  // namespace
