// Turns a dialog template into Qt widgets inside a QDialog and finds the controls by id.
#pragma once

#include <QDialog>
#include <QFont>
#include <QHash>
#include <QRect>

#include <vector>

#include "res/dialog_templates.h"

class QShowEvent;

// Dialog units of one dialog in device-independent pixels. Horizontally a quarter of the font's
// average character width, vertically an eighth of its height, widened where a caption would not
// fit its rectangle otherwise.
struct DialogUnits {
    int baseWidth = 0;   // average character width, as the platform computes it
    int baseHeight = 0;  // character height
    double horizontal = 0.0;
    double vertical = 0.0;

    int X(int units) const;
    int Y(int units) const;
    QRect ToPixels(const res::DialogRect& r) const;
};

// The dialog font's base units: average width of the 52 letters (rounded) and the font height.
DialogUnits MeasureDialogUnits(const QFont& font);

// The font a template names, as this desktop has it: the desktop's general font family at the
// template's point size (the template's face is a font of another platform).
QFont TemplateFont(const res::DialogTemplate& dialogTemplate);

// The width a control needs to show its caption uncut (0 for controls without one).
int CaptionWidth(const QWidget* control);

class TemplateDialog : public QDialog {
    Q_OBJECT

public:
    explicit TemplateDialog(int templateId, QWidget* parent = nullptr);
    TemplateDialog(int templateId, const QFont& font, QWidget* parent = nullptr);
    ~TemplateDialog() override;

    const res::DialogTemplate& Template() const { return m_template; }
    const DialogUnits& Units() const { return m_units; }

    // The control with this id, or nullptr.
    QWidget* ControlWidget(int id) const { return m_byId.value(id, nullptr); }
    template <class W>
    W* Control(int id) const {
        return qobject_cast<W*>(ControlWidget(id));
    }
    // Every control in template order, unnamed ones included.
    const std::vector<QWidget*>& ControlsInOrder() const { return m_controls; }

    // Puts widget where the control (a custom-control placeholder) was, in its place in the
    // stacking order, and deletes the placeholder. Returns widget.
    QWidget* ReplaceControl(int id, QWidget* widget);

protected:
    // Runs once, when the dialog is first shown: the dialog's own initialisation.
    virtual void OnInitDialog() {}
    void showEvent(QShowEvent* event) override;

private:
    void Build(const QFont& font);

    const res::DialogTemplate& m_template;
    DialogUnits m_units;
    std::vector<QWidget*> m_controls;
    QHash<int, QWidget*> m_byId;
    bool m_initialised = false;
};
