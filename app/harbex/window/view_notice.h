// A notice across the top of the 3-D view, for what the operator must see where they look: it
// follows the view's place and size and stays above it.
#pragma once

#include <QLabel>
#include <QPointer>

class CViewNotice : public QLabel {
public:
    // Over view (a child of parent); with no view, across the top of parent.
    CViewNotice(QWidget* view, QWidget* parent);

    void ShowText(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Place();

    QPointer<QWidget> m_view;
};
