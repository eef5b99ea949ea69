// The main window's fields as harbex-sim keeps them: the read-outs the simulation step writes
// through theMainDialog, and the simulated time the clock writes.
#pragma once

#include <map>
#include <string>

#include "sim/readouts.h"

// Control id of the simulated time field.
constexpr int kSimulationTimeField = 1006;

class FieldCapture : public IMainDialog {
public:
    void SetFieldText(int controlId, const std::string& text) override { texts_[controlId] = text; }
    // The field's text; empty when it was never written.
    std::string Text(int controlId) const
    {
        const auto found = texts_.find(controlId);
        return found == texts_.end() ? std::string() : found->second;
    }

private:
    std::map<int, std::string> texts_;
};
