#include "window/question_box.h"

#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Swallows Esc before the box would take it as No.
class IgnoreEscape : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            return true;
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

bool AskYesOrNo(const std::string& text, const std::string& caption, QWidget* parent) {
    QMessageBox box(QMessageBox::Question, QString::fromStdString(caption),
                    QString::fromStdString(text), QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::Yes);
    IgnoreEscape filter(&box);
    box.installEventFilter(&filter);
    box.exec();
    return box.clickedButton() == box.button(QMessageBox::Yes);
}
