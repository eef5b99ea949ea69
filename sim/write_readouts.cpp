/*
 * Turns five values of the crane state into text and puts them in the dialog's read-out fields.
 * Each value goes through its own slot in texts together with the function that formats it, so
 * lengths and offsets get different number forms.
 */
#include "sim/write_readouts.h"

#include "params/number_text.h"

namespace {

std::string Length(double v) { return GeneralForm(v, 5); }
std::string Offset(double v) { return FormatFixed(v, 8, 5); }

}  // namespace

void WriteReadouts(CraneState& state, IMainDialog* dialog, ReadoutTexts& texts) {
    if (dialog == nullptr) {
        return;
    }
    dialog->SetFieldText(kReadoutLength,
                         texts.length.Of((state.cableLengthB + state.cableLengthA) * 0.5, Length));
    dialog->SetFieldText(kReadoutTrolley, texts.trolley.Of(state.trolleyPos, Length));
    dialog->SetFieldText(kReadoutWagon, texts.wagon.Of(state.wagonPos, Offset));
    dialog->SetFieldText(kReadoutSwing, texts.swing.Of(state.swingAngle, Offset));
    dialog->SetFieldText(kReadoutSkew, texts.skew.Of(state.angles.at(2, 0), Offset));
}

void WriteReadouts(CraneState& state, IMainDialog* dialog) {
    ReadoutTexts fresh;
    WriteReadouts(state, dialog, fresh);
}
