// How the configuration dialog finds the application's main window to repaint it.
#pragma once

class QWidget;

// The main window marks itself with this property (set to true).
inline constexpr char kMainWindowProperty[] = "harbexMainWindow";

void MarkAsMainWindow(QWidget* window);
// The top-level widget marked as the main window, or nullptr.
QWidget* FindMainWindow();
// Repaints the main window at once, background and all; nothing when there is none.
void RepaintMainWindow();
