// Which model the window runs (stable or classic): remembered per user, chosen from the View
// menu (and the view's context menu), and shown under the pace in the left-hand column.
#pragma once

#include <QObject>

#include <functional>

#include "params/simulation_model.h"

class QAction;
class QLabel;
class QMenu;
class SettingsStore;

// Section "Model", key MODEL: "stable" or "classic"; anything else reads as the default.
SimulationModel LoadModel(SettingsStore& store);
void SaveModel(SettingsStore& store, SimulationModel model);

class CModelChoice : public QObject {
    Q_OBJECT

public:
    // Adds a "Model" submenu to `menu` and shows the model in `label`.
    CModelChoice(QMenu* menu, QLabel* label, QObject* parent);

    // The operator's choice: in use from the next tick, and passed on to be remembered.
    void Choose(SimulationModel model);
    void SetModelChosen(std::function<void(SimulationModel)> chosen) {
        m_chosen = std::move(chosen);
    }
    // Shows the model in use (a replayed recording may change it); while `locked` (a replay) the
    // operator cannot change it.
    void ShowModelInUse(bool locked);

    QAction* Action(SimulationModel model) const;

private:
    QAction* m_stable = nullptr;
    QAction* m_classic = nullptr;
    QLabel* m_label = nullptr;
    std::function<void(SimulationModel)> m_chosen;
};
