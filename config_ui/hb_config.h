// The crane configuration dialog: drive ratings and travel limits, the controllers' buttons and
// modes, the way to the cabling geometry, and saving what it changed on request.
#pragma once

#include <cstdint>

#include "config_ui/dialog_builder.h"
#include "params/memory_store.h"

class QCheckBox;
class QComboBox;
class QLabel;

class CHBConfig : public TemplateDialog {
    Q_OBJECT

public:
    explicit CHBConfig(QWidget* parent = nullptr);
    // Saves the values the dialog changed when "Keep Changes" was checked, over what the file
    // holds by then, then repaints the main window.
    ~CHBConfig() override;

    // OK: takes the controller choices and modes, then ends the run.
    void accept() override;

protected:
    void OnInitDialog() override;

private:
    void ConnectMessageMap();
    // Says on the drive grid that the model leaves its trolley and hoisting values unused.
    void NoteDriveRatingsUse();
    void OnCablingGeometry();
    void OnKeepChanges();
    // The operator's manual at the dialogs' section, when the application has one.
    void OnHelp();
    // A drive cell's whole text, converted, becomes its parameter.
    void OnDriveFieldChange(int id, double* parameter);
    // Marks the values with which the load's motion runs away; they are kept all the same.
    void ShowRunawayValues();

    QComboBox* m_skewCombo = nullptr;
    QComboBox* m_swayCombo = nullptr;
    QComboBox* m_swingCombo = nullptr;
    QCheckBox* m_skewModeCheck = nullptr;
    QCheckBox* m_swayModeCheck = nullptr;
    QCheckBox* m_swingModeCheck = nullptr;
    std::int32_t m_keepChanges = 0;
    QLabel* m_runawayLabel = nullptr;
    // The persisted values as the dialog opened, as the store would hold them.
    MemoryStore m_openedWith;
};
