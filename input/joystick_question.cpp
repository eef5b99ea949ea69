#include "input/joystick_question.h"

#include <iostream>
#include <utility>

namespace {

JoystickQuestion& Question() {
    static JoystickQuestion ask;
    return ask;
}

}  // namespace

void SetJoystickQuestion(JoystickQuestion ask) { Question() = std::move(ask); }

bool AskJoystickQuestion(const std::string& text, const std::string& caption) {
    if (Question())
        return Question()(text, caption);
    // No one to ask: say so where the operator sees it and carry on without a stick.
    std::cerr << caption << ": " << text << " Yes (no question box; running without a joystick)\n";
    return true;
}
