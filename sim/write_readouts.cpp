#include "sim/write_readouts.h"

#include "params/number_text.h"
#include "sim/readouts.h"

void WriteReadouts(CraneState& state) {
    if (theMainDialog == nullptr) {
        return;
    }
    theMainDialog->SetFieldText(kReadoutLength,
                                GeneralForm((state.cableLengthB + state.cableLengthA) * 0.5, 5));
    theMainDialog->SetFieldText(kReadoutTrolley, GeneralForm(state.trolleyPos, 5));
    theMainDialog->SetFieldText(kReadoutWagon, FormatFixed(state.wagonPos, 8, 5));
    theMainDialog->SetFieldText(kReadoutSwing, FormatFixed(state.swingAngle, 8, 5));
    theMainDialog->SetFieldText(kReadoutSkew, FormatFixed(state.angles(2, 0), 8, 5));
}
