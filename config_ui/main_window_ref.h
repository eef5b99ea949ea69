// How the configuration dialog finds the application's main window to repaint it, and what its
// Help opens.
#pragma once

class QWidget;

// The main window marks itself with this property (set to true).
inline constexpr char kMainWindowProperty[] = "harbexMainWindow";

void MarkAsMainWindow(QWidget* window);
// The top-level widget marked as the main window, or nullptr.
QWidget* FindMainWindow();
// Repaints the main window at once, background and all; nothing when there is none.
void RepaintMainWindow();

// Opens the operator's manual for the window of `from` at `section` (a heading's anchor). The
// application sets it; the dialogs know no manual of their own.
using HelpOpener = void (*)(QWidget* from, const char* section);
void SetHelpOpener(HelpOpener opener);
// The manual at `section` through the opener set; false (and nothing shown) when none is set.
bool OpenHelp(QWidget* from, const char* section);
