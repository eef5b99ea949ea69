// The one question the joystick reader may ask the operator.
#pragma once

#include <functional>
#include <string>

// Asks a Yes/No question; true means Yes.
using JoystickQuestion = std::function<bool(const std::string& text, const std::string& caption)>;

// Sets how the question is asked (the application shows a message box); empty restores the
// default, which writes the question to standard error and answers Yes.
void SetJoystickQuestion(JoystickQuestion ask);

bool AskJoystickQuestion(const std::string& text, const std::string& caption);
