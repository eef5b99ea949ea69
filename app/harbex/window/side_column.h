// The side column: what the main window shows beside and beyond its template. A column between the
// template's controls and the scene with the sway read-out, the mass and centre-of-gravity height
// in use, the slider's angle, the controller lamps and the View menu (the plots panel, its key and
// the model); units and tooltips on every field; read-outs that can be copied but not typed into;
// Enter that never ends the run; and a minimum size that keeps every control in sight.
#pragma once

#include <QObject>
#include <QRect>

#include <cstdint>
#include <functional>

#include "run/run_loop.h"
#include "window/main_window_parts.h"

class CControllerLamps;
class CPlotPanel;
class TemplateDialog;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class CSideColumn : public QObject, public RunObserver, public MainWindowIds {
    Q_OBJECT

public:
    // Control id of the sway read-out (the template has none).
    static constexpr int kSwayReadout = 1101;
    // Adds to a window whose template controls exist; moves the scene control `scene` (may be
    // null) right of the new column and widens the window by as much. `layOutScene` places the
    // scene (and the plots beside it) in the window as it is now.
    CSideColumn(TemplateDialog& window, QWidget* scene, std::function<void()> layOutScene);

    // After a tick that succeeded: the crane model's values of this tick.
    void AfterTick(const TickReport& report) override;
    // Reset was pressed: the plots start again.
    void OnReset();
    // Splits the scene's area with the plots panel when it is shown; returns the scene's part.
    QRect SplitSceneArea(const QRect& area);

    bool PlotsShown() const;
    void SetPlotsShown(bool shown);

    CPlotPanel* Plots() const { return m_plots; }
    CControllerLamps* Lamps() const { return m_lamps; }
    QLineEdit* SwayReadout() const { return m_sway; }
    QLabel* MassInUse() const { return m_massInUse; }
    QLabel* CgZInUse() const { return m_cgZInUse; }
    QLabel* SliderValue() const { return m_sliderValue; }
    QMenu* ViewMenu() const { return m_viewMenu; }
    // True when the field's text is marked as not being a number.
    static bool MarkedAsNotANumber(const QLineEdit* field);
    // Text that is a number as a whole: blanks around it, a sign, digits with a full stop, an
    // exponent.
    static bool IsNumberText(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AddUnits();
    void AddSideColumn();
    void AddViewMenu();
    void MarkNumberText(QLineEdit* field);
    void UpdateMinimumSize();
    QLabel* SideLabel(const QString& text, const QRect& besides);

    TemplateDialog& m_window;
    QWidget* m_scene;
    std::function<void()> m_layOutScene;
    int m_sideLeft = 0;
    CPlotPanel* m_plots = nullptr;
    CControllerLamps* m_lamps = nullptr;
    QLineEdit* m_sway = nullptr;
    QLabel* m_massInUse = nullptr;
    QLabel* m_cgZInUse = nullptr;
    QLabel* m_sliderValue = nullptr;
    QMenu* m_viewMenu = nullptr;
    QToolButton* m_viewButton = nullptr;
    QAction* m_plotsAction = nullptr;
};
