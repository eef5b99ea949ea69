#include "sim/write_readouts.h"

#include "params/number_text.h"

void WriteReadouts(CraneState& state, IMainDialog* dialog) {
    if (dialog == nullptr) {
        return;
    }
    dialog->SetFieldText(kReadoutLength,
                         GeneralForm((state.cableLengthB + state.cableLengthA) * 0.5, 5));
    dialog->SetFieldText(kReadoutTrolley, GeneralForm(state.trolleyPos, 5));
    dialog->SetFieldText(kReadoutWagon, FormatFixed(state.wagonPos, 8, 5));
    dialog->SetFieldText(kReadoutSwing, FormatFixed(state.swingAngle, 8, 5));
    dialog->SetFieldText(kReadoutSkew, FormatFixed(state.angles(2, 0), 8, 5));
}
