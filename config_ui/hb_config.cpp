#include "config_ui/hb_config.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

#include <map>
#include <set>
#include <string>
#include <utility>

#include "config_ui/cable_geom.h"
#include "config_ui/main_window_ref.h"
#include "config_ui/runaway_mark.h"
#include "config_ui/runaway_values.h"
#include "config_ui/save_failure.h"
#include "params/crane_parameters.h"
#include "params/number_text.h"
#include "params/settings_store.h"

namespace {

constexpr int kCablingGeometryButton = 1023;
constexpr int kHelpButton = 9;
// The manual's section on this dialog and the cabling geometry's (its heading's anchor).
constexpr char kHelpSection[] = "the-configuration-dialogs";
constexpr int kKeepChangesBox = 1033;
constexpr int kSwayList = 1048;
constexpr int kSkewList = 1049;
constexpr int kSwingList = 1051;
constexpr int kSwayModeBox = 1046;
constexpr int kSkewModeBox = 1047;
constexpr int kSwingModeBox = 1050;

struct DriveCell {
    int id;
    double CraneParameters::*parameter;
};

// The editable cells in the order their change handlers are mapped.
constexpr DriveCell kMappedCells[] = {
    {1026, &CraneParameters::wxAccel}, {1029, &CraneParameters::wxVeloc},
    {1032, &CraneParameters::wxMax},   {1025, &CraneParameters::clAccel},
    {1028, &CraneParameters::clVeloc}, {1031, &CraneParameters::clMax},
    {1035, &CraneParameters::clMin},   {1024, &CraneParameters::txAccel},
    {1027, &CraneParameters::txVeloc}, {1030, &CraneParameters::txMax},
    {1034, &CraneParameters::txMin},
};
constexpr std::size_t kWagonCellsFirst = 3;  // 1026, 1029, 1032 come before the Keep Changes click

// The twelve cells in the order they are filled on opening; 1036 (wxMin) is shown only.
constexpr DriveCell kFillOrder[] = {
    {1024, &CraneParameters::txAccel}, {1027, &CraneParameters::txVeloc},
    {1034, &CraneParameters::txMin},   {1030, &CraneParameters::txMax},
    {1025, &CraneParameters::clAccel}, {1028, &CraneParameters::clVeloc},
    {1035, &CraneParameters::clMin},   {1031, &CraneParameters::clMax},
    {1026, &CraneParameters::wxAccel}, {1029, &CraneParameters::wxVeloc},
    {1032, &CraneParameters::wxMax},   {1036, &CraneParameters::wxMin},
};

// The drive grid's group, and its trolley and hoisting cells, which only the slow-down zones read.
constexpr char kDriveDesignGroup[] = "Drive Design - Max Rating";
constexpr int kTrolleyAndHoistCells[] = {1024, 1027, 1030, 1034, 1025, 1028, 1031, 1035};

using SettingName = std::pair<std::string, std::string>;

// Per store, the values a Keep Changes could not save: the next Keep Changes saves them too, and
// nothing else does.
std::set<SettingName>& UnsavedKeeps(const std::string& location) {
    static std::map<std::string, std::set<SettingName>> unsaved;
    return unsaved[location];
}

// Passes on to the store only the values that differ from those the dialog opened with, or that
// an earlier Keep Changes could not save: another window's kept values stay as the file has them.
class ChangedValues : public SettingsStore {
public:
    ChangedValues(SettingsStore& store, const MemoryStore& opened,
                  const std::set<SettingName>& unsaved)
        : store_(store), opened_(opened), unsaved_(unsaved) {}

    std::string GetString(const std::string& section, const std::string& key,
                          const std::string& defaultText) override {
        return store_.GetString(section, key, defaultText);
    }
    std::uint32_t GetInt(const std::string& section, const std::string& key,
                         std::uint32_t defaultNumber) override {
        return store_.GetInt(section, key, defaultNumber);
    }
    bool WriteString(const std::string& section, const std::string& key,
                     const std::string& text) override {
        const MemoryStore::Value* was = opened_.Find(section, key);
        if (!Changed(section, key, was && was->isText && was->text == text))
            return true;
        return store_.WriteString(section, key, text);
    }
    bool WriteInt(const std::string& section, const std::string& key,
                  std::int32_t number) override {
        const MemoryStore::Value* was = opened_.Find(section, key);
        if (!Changed(section, key,
                     was && !was->isText && was->number == static_cast<std::uint32_t>(number)))
            return true;
        return store_.WriteInt(section, key, number);
    }

    const std::set<SettingName>& Written() const { return written_; }

private:
    bool Changed(const std::string& section, const std::string& key, bool asOpened) {
        // A dialog that never opened has nothing to compare with: everything is its change.
        if (asOpened && opened_.Size() != 0 && unsaved_.count({section, key}) == 0)
            return false;
        written_.insert({section, key});
        return true;
    }

    SettingsStore& store_;
    const MemoryStore& opened_;
    const std::set<SettingName>& unsaved_;
    std::set<SettingName> written_;
};

// Selects the item whose index is the choice; a choice outside the list selects nothing.
void SelectChoice(QComboBox* list, std::int32_t choice) {
    list->setCurrentIndex(choice >= 0 && choice < list->count() ? choice : -1);
}

}  // namespace

CHBConfig::CHBConfig(QWidget* parent) : TemplateDialog(res::kConfigurationTemplate, parent) {
    ConnectMessageMap();
    NoteDriveRatingsUse();
}

void CHBConfig::NoteDriveRatingsUse() {
    const QString note =
        tr("Trolley and Hoisting: the crane model does not use these values; it drives the trolley "
           "and the hoist at its own fixed rates and limits. Only the slow-down zones (Exercises "
           "menu) take the acceleration and velocity, as the drives' ratings. The Wagons column "
           "is the wagon drive's.");
    for (QGroupBox* group : findChildren<QGroupBox*>()) {
        if (group->title() == QLatin1String(kDriveDesignGroup))
            group->setToolTip(note);
    }
    for (QLabel* label : findChildren<QLabel*>()) {
        if (label->text() == QLatin1String("Trolley") || label->text() == QLatin1String("Hoisting"))
            label->setToolTip(note);
    }
    for (int id : kTrolleyAndHoistCells)
        ControlWidget(id)->setToolTip(note);
}

CHBConfig::~CHBConfig() {
    if (m_keepChanges != 0) {
        if (SettingsStore* store = CurrentSettingsStore()) {
            std::set<SettingName>& unsaved = UnsavedKeeps(store->Location());
            ChangedValues changes(*store, m_openedWith, unsaved);
            SaveCraneParameters(changes);
            const std::string why = store->Commit();
            if (why.empty())
                unsaved.clear();
            else
                unsaved.insert(changes.Written().begin(), changes.Written().end());
            ReportSaveFailure(parentWidget(), *store, why);
        }
    }
    RepaintMainWindow();
}

// The message map, in its order: Cabling Geometry; the wagon cells; Keep Changes; the hoisting and
// trolley cells; Help. OK and Cancel are the dialog's own.
void CHBConfig::ConnectMessageMap() {
    connect(Control<QPushButton>(kCablingGeometryButton), &QPushButton::clicked, this,
            &CHBConfig::OnCablingGeometry);
    auto connectCell = [this](const DriveCell& cell) {
        double* parameter = &(theCraneParameters.*cell.parameter);
        const int id = cell.id;
        connect(Control<QLineEdit>(id), &QLineEdit::textChanged, this,
                [this, id, parameter] { OnDriveFieldChange(id, parameter); });
    };
    for (std::size_t i = 0; i < kWagonCellsFirst; ++i) {
        connectCell(kMappedCells[i]);
    }
    connect(Control<QCheckBox>(kKeepChangesBox), &QCheckBox::clicked, this,
            &CHBConfig::OnKeepChanges);
    for (std::size_t i = kWagonCellsFirst; i < std::size(kMappedCells); ++i) {
        connectCell(kMappedCells[i]);
    }
    connect(Control<QPushButton>(kHelpButton), &QPushButton::clicked, this, &CHBConfig::OnHelp);
}

void CHBConfig::OnHelp() {
    // The dialog stays open, and the crane as it is: the manual opens beside it.
    OpenHelp(this, kHelpSection);
}

void CHBConfig::OnInitDialog() {
    // Before the cells round the values: a rounding is a change the dialog made.
    m_openedWith = MemoryStore();
    SaveCraneParameters(m_openedWith);
    // Each text set here raises the cell's change handler, so the parameter is read back rounded.
    for (const DriveCell& cell : kFillOrder) {
        Control<QLineEdit>(cell.id)->setText(
            QString::fromStdString(FormatFixed(theCraneParameters.*cell.parameter, 5, 2, true)));
    }

    m_skewCombo = Control<QComboBox>(kSkewList);
    m_swayCombo = Control<QComboBox>(kSwayList);
    m_swingCombo = Control<QComboBox>(kSwingList);
    SelectChoice(m_skewCombo, theCraneParameters.skew);
    SelectChoice(m_swayCombo, theCraneParameters.sway);
    SelectChoice(m_swingCombo, theCraneParameters.swing);

    m_skewModeCheck = Control<QCheckBox>(kSkewModeBox);
    m_swayModeCheck = Control<QCheckBox>(kSwayModeBox);
    m_swingModeCheck = Control<QCheckBox>(kSwingModeBox);
    m_skewModeCheck->setChecked(theCraneParameters.skewMode != 0);
    m_swayModeCheck->setChecked(theCraneParameters.swayMode != 0);
    m_swingModeCheck->setChecked(theCraneParameters.swingMode != 0);

    m_keepChanges = 0;
    ShowRunawayValues();
}

void CHBConfig::ShowRunawayValues() {
    // Beside Keep Changes, up to the dialog's right edge: the values are taken all the same.
    if (m_runawayLabel == nullptr) {
        const QRect keep = Control<QCheckBox>(kKeepChangesBox)->geometry();
        const QRect cancel = ControlWidget(2)->geometry();
        m_runawayLabel = new QLabel(this);
        m_runawayLabel->setObjectName(QStringLiteral("runawayValues"));
        m_runawayLabel->setStyleSheet(QStringLiteral("color: #b00000;"));
        m_runawayLabel->setGeometry(keep.right() + keep.height() / 2, keep.y(),
                                    cancel.right() - keep.right() - keep.height() / 2,
                                    keep.height());
    }
    const std::vector<RunawayValue> values = ValuesThatRunAway(theCraneParameters);
    const std::string why = DescribeRunaway(values);
    std::string names;
    for (const RunawayValue& value : values) {
        names += (names.empty() ? "" : ", ") + value.name;
    }
    m_runawayLabel->setText(QStringLiteral("Unstable: %1").arg(QString::fromStdString(names)));
    m_runawayLabel->setToolTip(
        QStringLiteral("The load's motion becomes unstable: %1.").arg(QString::fromStdString(why)));
    m_runawayLabel->setVisible(!values.empty());
    MarkRunaway(ControlWidget(kCablingGeometryButton),
                Names(values, "KS") || Names(values, "DS") ? why : std::string());
}

void CHBConfig::OnDriveFieldChange(int id, double* parameter) {
    *parameter = TextToNumber(Control<QLineEdit>(id)->text().toStdString());
}

void CHBConfig::OnKeepChanges() {
    m_keepChanges = Control<QCheckBox>(kKeepChangesBox)->isChecked() ? 1 : 0;
}

void CHBConfig::OnCablingGeometry() {
    // Owned by this dialog's window, so it opens over it, as the platform's ownerless dialogs do.
    CCableGeom cablingGeometry(this);
    cablingGeometry.exec();
    ShowRunawayValues();
}

void CHBConfig::accept() {
    // The lists and boxes are looked up when the dialog opens; before that there is nothing to take.
    if (m_swayCombo != nullptr) {
        theCraneParameters.sway = m_swayCombo->currentIndex();
        theCraneParameters.skew = m_skewCombo->currentIndex();
        theCraneParameters.swing = m_swingCombo->currentIndex();
        theCraneParameters.swayMode = m_swayModeCheck->isChecked() ? 1 : 0;
        theCraneParameters.skewMode = m_skewModeCheck->isChecked() ? 1 : 0;
        theCraneParameters.swingMode = m_swingModeCheck->isChecked() ? 1 : 0;
    }
    TemplateDialog::accept();
}
