/*
 * Keeps three things in step: the model in theCraneParameters, the ticked menu action and the
 * label's text. A menu choice goes through Choose, which sets the model, refreshes the display and
 * then calls the m_chosen callback if there is one. LoadModel and SaveModel turn the model into a
 * stored name and back.
 */
#include "window/model_choice.h"

#include <QActionGroup>
#include <QLabel>
#include <QMenu>

#include "params/crane_parameters.h"
#include "params/settings_store.h"

namespace {

const char* const kSection = "Model";
const char* const kKey = "MODEL";

}  // namespace

// The default covers both a missing key and a stored name that does not parse.
SimulationModel LoadModel(SettingsStore& store) {
    return ParseModelName(store.GetString(kSection, kKey, ModelName(kDefaultModel)))
        .value_or(kDefaultModel);
}

void SaveModel(SettingsStore& store, SimulationModel model) {
    store.WriteString(kSection, kKey, ModelName(model));
}

CModelChoice::CModelChoice(QMenu* menu, QLabel* label, QObject* parent)
    : QObject(parent), m_label(label) {
    QMenu* models = menu->addMenu(tr("Model"));
    models->setObjectName(QStringLiteral("modelMenu"));
    auto* group = new QActionGroup(this);
    m_stable = models->addAction(tr("Stable (the default)"));
    m_stable->setToolTip(
        tr("Semi-implicit updates: a load left alone stops swinging, a "
           "released drive stops, the controllers stay within the crane"));
    m_classic = models->addAction(tr("Classic (the first model, bit for bit)"));
    m_classic->setToolTip(
        tr("As first built: a load at rest slowly starts to swing, released "
           "drives creep; for runs recorded with it"));
    for (auto [action, model] : {std::pair{m_stable, SimulationModel::kStable},
                                 std::pair{m_classic, SimulationModel::kClassic}}) {
        action->setCheckable(true);
        group->addAction(action);
        // triggered comes from the operator's choice and not from setChecked, so ShowModelInUse
        // can tick an action without calling Choose again. The init-capture gives each lambda its
        // own copy of the model.
        connect(action, &QAction::triggered, this, [this, model = model] { Choose(model); });
    }
    ShowModelInUse(false);
}

void CModelChoice::Choose(SimulationModel model) {
    theCraneParameters.model = model;
    ShowModelInUse(false);
    if (m_chosen)
        m_chosen(model);
}

void CModelChoice::ShowModelInUse(bool locked) {
    const SimulationModel model = theCraneParameters.model;
    QAction* inUse = Action(model);
    // The group is exclusive, so ticking this action clears the other.
    if (!inUse->isChecked())
        inUse->setChecked(true);
    for (QAction* action : {m_stable, m_classic})
        action->setEnabled(!locked);
    const QString text = tr("Model: %1").arg(QString::fromLatin1(ModelName(model)));
    // The text is compared first, so a call that changes nothing leaves the label alone.
    if (m_label && m_label->text() != text)
        m_label->setText(text);
}

QAction* CModelChoice::Action(SimulationModel model) const {
    return model == SimulationModel::kClassic ? m_classic : m_stable;
}
