// The main window's fields as harbex-sim keeps them: the read-outs that the simulation step and
// the clock tick write through theMainDialog.
#pragma once

#include <map>
#include <string>

#include "sim/readouts.h"

class FieldCapture : public IMainDialog {
public:
    void SetFieldText(int controlId, const std::string& text) override {
        m_texts[controlId] = text;
    }
    // The field's text; empty when it was never written.
    std::string Text(int controlId) const {
        const auto found = m_texts.find(controlId);
        return found == m_texts.end() ? std::string() : found->second;
    }

private:
    std::map<int, std::string> m_texts;
};
