// Answers a file dialog of the window's as a user would: the whole path typed into its name box,
// Save pressed once the dialog reports that file.
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QString>

class FileDialogAnswer {
public:
    explicit FileDialogAnswer(const QString& path) : path_(path) { asked_.start(); }

    // Called on each turn of a timer while the dialog is up. The dialog reads its folder in the
    // background and may reset the name until then, so the name is typed again on each turn.
    void Answer(QFileDialog* dialog) const {
        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            name->setText(path_);
        else
            dialog->selectFile(path_);
        // By path: QFileInfo finds any two files that do not exist yet equal.
        if (QFileInfo(dialog->selectedFiles().value(0)).absoluteFilePath() == path_)
            static_cast<QDialog*>(dialog)->accept();  // as its Save button does
        else if (asked_.elapsed() > 20000)
            dialog->reject();  // the test fails on the missing file rather than hanging
    }

private:
    QString path_;
    QElapsedTimer asked_;
};
