// The window's questions as message boxes: the joystick's Yes/No question, and the one before a
// save from a dialog replaces files.
#pragma once

#include <string>
#include <vector>

#include "cli/file_identity.h"

class QWidget;

// The joystick's question; true for Yes. Only Yes and No answer it: a question without a Cancel
// button has nothing for Esc to choose, so Esc does nothing.
bool AskYesOrNo(const std::string& text, const std::string& caption, QWidget* parent = nullptr);

// Before a dialog writes `files` (each named for what it is): a file that the run reads or
// writes (theFilesInUse) is refused with a warning, and files that exist are replaced only when
// the operator says so (No is the default). True when the save may go on.
bool MayWriteFiles(QWidget* parent, const std::string& caption,
                   const std::vector<NamedFile>& files);
