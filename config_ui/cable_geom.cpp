#include "config_ui/cable_geom.h"

#include <QLineEdit>

#include "config_ui/runaway_mark.h"
#include "config_ui/runaway_values.h"
#include "params/crane_parameters.h"
#include "params/number_text.h"

namespace {

constexpr int kStiffnessField = 1040;
constexpr int kDampingField = 1041;
// Only this many characters of a stiffness or damping text are read.
constexpr int kReadLimit = 19;

struct GeometryField {
    int id;
    double CraneParameters::*parameter;
};

constexpr GeometryField kGeometryFields[] = {
    {1034, &CraneParameters::a12}, {1035, &CraneParameters::a23}, {1036, &CraneParameters::a14},
    {1039, &CraneParameters::c12}, {1037, &CraneParameters::c23}, {1038, &CraneParameters::c14},
};

QString Text(const std::string& text) { return QString::fromStdString(text); }

double ReadLimited(const QLineEdit* field) {
    return TextToNumber(field->text().left(kReadLimit).toStdString());
}

}  // namespace

CCableGeom::CCableGeom(QWidget* parent) : TemplateDialog(res::kCablingGeometryTemplate, parent) {}

CCableGeom::~CCableGeom() = default;

void CCableGeom::OnInitDialog() {
    // The geometry is shown only (its fields are read-only).
    for (const GeometryField& field : kGeometryFields) {
        Control<QLineEdit>(field.id)->setText(
            Text(GeneralForm(theCraneParameters.*field.parameter, 3)));
    }
    // Stiffness and damping show their current values; filled before the handlers are connected,
    // so opening the dialog leaves ks and ds exactly as they were.
    Control<QLineEdit>(kStiffnessField)->setText(Text(GeneralForm(theCraneParameters.ks, 10)));
    Control<QLineEdit>(kDampingField)->setText(Text(GeneralForm(theCraneParameters.ds, 10)));
    ConnectMessageMap();
    MarkRunawayValues();
}

void CCableGeom::MarkRunawayValues() {
    const std::vector<RunawayValue> values = ValuesThatRunAway(theCraneParameters);
    for (const auto& [id, name] :
         {std::pair{kStiffnessField, "KS"}, std::pair{kDampingField, "DS"}}) {
        std::string why;
        for (const RunawayValue& value : values) {
            if (value.name == name) {
                why = value.name + " " + value.why;
            }
        }
        MarkRunaway(Control<QLineEdit>(id), why);
    }
}

// The message map: change of 1040, change of 1041. OK and Cancel only end the run.
void CCableGeom::ConnectMessageMap() {
    connect(Control<QLineEdit>(kStiffnessField), &QLineEdit::textChanged, this,
            &CCableGeom::OnStiffnessChange);
    connect(Control<QLineEdit>(kDampingField), &QLineEdit::textChanged, this,
            &CCableGeom::OnDampingChange);
}

void CCableGeom::OnStiffnessChange() {
    theCraneParameters.ks = ReadLimited(Control<QLineEdit>(kStiffnessField));
    MarkRunawayValues();
}

void CCableGeom::OnDampingChange() {
    theCraneParameters.ds = ReadLimited(Control<QLineEdit>(kDampingField));
    MarkRunawayValues();
}
