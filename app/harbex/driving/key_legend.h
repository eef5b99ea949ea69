// The key legend over the 3-D view: every key of the window (the crane's, the clock's, the view's,
// the plots'), and which source drives the crane now.
#pragma once

#include <QFrame>

class QLabel;

class CKeyLegend : public QFrame {
    Q_OBJECT

public:
    // A child of the main window that stays over `view`'s top left corner.
    CKeyLegend(QWidget* mainWindow, QWidget* view);

    // "keyboard", "joystick 'name' and the keyboard", "the recording FILE", ...
    void SetSource(const QString& source);
    QString Source() const { return m_source; }
    void Toggle();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Fill();
    void Place();

    QWidget* m_view;
    QLabel* m_text;
    QString m_source;
};
