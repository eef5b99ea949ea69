// The keyboard's way to the crane: driving keys pressed anywhere in the main window reach the
// keyboard drive (unless a text field is being edited), the view's keys always reach the view,
// and F1 shows the key legend. Installed on the application, so focus does not matter.
#pragma once

#include <QObject>

#include <functional>
#include <optional>

#include "input/keyboard_drive.h"

class QKeyEvent;

// The driving key a key event stands for, if any (the same for its press and its release).
std::optional<DriveKey> DriveKeyOf(const QKeyEvent& event);

class CDriveKeyFilter : public QObject {
    Q_OBJECT

public:
    // Keys go to `keys`; the view's keys to `view`; F1 runs `toggleLegend`.
    CDriveKeyFilter(QWidget* mainWindow, QWidget* view, KeyboardDrive& keys,
                    std::function<void()> toggleLegend, QObject* parent = nullptr);
    ~CDriveKeyFilter() override;

    // While a recording plays, the driving keys are taken but do nothing.
    void SetKeysIgnored(bool ignored) { m_ignored = ignored; }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool InMainWindow(QObject* watched) const;
    bool OnKey(QWidget* receiver, QKeyEvent* key);

    QWidget* m_window;
    QWidget* m_view;
    KeyboardDrive& m_keys;
    std::function<void()> m_toggleLegend;
    bool m_ignored = false;
    bool m_forwarding = false;  // a view key on its way to the view
};

// Whether the widget that receives the keys is a text field the operator can edit.
bool EditingText(const QWidget* receiver);
