// The cabling geometry dialog: the attachment geometry over its sketch, and the cables' stiffness
// and damping, taken over as they are typed.
#pragma once

#include "config_ui/dialog_builder.h"

class CCableGeom : public TemplateDialog {
    Q_OBJECT

public:
    explicit CCableGeom(QWidget* parent = nullptr);
    ~CCableGeom() override;

protected:
    void OnInitDialog() override;

private:
    void ConnectMessageMap();
    void OnStiffnessChange();
    void OnDampingChange();
    // Marks stiffness or damping with which the load's motion runs away; they are kept.
    void MarkRunawayValues();
};
