// Telling the operator that "Keep Changes" did not save, and why; the run goes on.
#pragma once

#include <string>

class QWidget;
class SettingsStore;

// Does nothing when the reason is empty (the save worked); otherwise shows a warning box over
// owner naming the store's file and the reason.
void ReportSaveFailure(QWidget* owner, const SettingsStore& store, const std::string& reason);
