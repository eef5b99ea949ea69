/*
 * Asks the operator modal questions and returns true only when Yes was the button clicked.
 * AskYesOrNo filters Esc out of its box, while MayWriteFiles first checks the files against those
 * of the run, then asks once for all that exist.
 */
#include "window/question_box.h"

#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

#include <filesystem>

#include "params/error_text.h"
#include "window/run_files.h"

namespace {

// Swallows Esc before the box would take it as No.
class IgnoreEscape : public QObject {
public:
    using QObject::QObject;

protected:
    // Returning true ends the event here; anything but an Esc key press goes on to the box.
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
    // Declared after the box, so it is destroyed first and takes itself off its parent's list of
    // children; the box then does not delete it a second time.
    IgnoreEscape filter(&box);
    box.installEventFilter(&filter);
    box.exec();
    return box.clickedButton() == box.button(QMessageBox::Yes);
}

bool MayWriteFiles(QWidget* parent, const std::string& caption,
                   const std::vector<NamedFile>& files) {
    const QString title = QString::fromStdString(caption);
    // Checked before the replace question, so that the operator is not asked about a save that
    // cannot go on.
    if (const std::string refusal = theFilesInUse.Refusal(files); !refusal.empty()) {
        QMessageBox::warning(
            parent, title,
            QObject::tr("%1; nothing was saved.").arg(QString::fromStdString(OneLine(refusal))));
        return false;
    }
    std::string existing;
    int count = 0;
    for (const NamedFile& file : files) {
        std::error_code ignored;
        // symlink_status looks at the link itself, so a link whose target is gone still counts as
        // an existing file.
        if (std::filesystem::exists(std::filesystem::symlink_status(file.path, ignored))) {
            existing += "\n" + Shown(file.path);
            ++count;
        }
    }
    if (count == 0)
        return true;
    const QString question = count == 1 ? QObject::tr("This file exists; replace it?")
                                        : QObject::tr("These files exist; replace them?");
    QMessageBox box(QMessageBox::Question, title, question + QString::fromStdString(existing),
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::No);
    box.setObjectName(QStringLiteral("replaceQuestion"));
    box.exec();
    return box.clickedButton() == box.button(QMessageBox::Yes);
}
