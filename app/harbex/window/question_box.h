// The joystick's Yes/No question as a message box. Only Yes and No answer it: a question without
// a Cancel button has nothing for Esc to choose, so Esc does nothing.
#pragma once

#include <string>

class QWidget;

// True for Yes.
bool AskYesOrNo(const std::string& text, const std::string& caption, QWidget* parent = nullptr);
