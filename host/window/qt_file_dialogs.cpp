/*
 * Shows file and folder dialogs without blocking and hands the result to a callback. Each public
 * method sets up a fresh dialog and passes it down a shared path, which adds the name filter for
 * files, connects the answer and opens the dialog.
 */
#include "qt_file_dialogs.h"

#include <QFileDialog>

namespace {

// A filter named Sounds with the extensions wav and mp3 becomes "Sounds (*.wav *.mp3)".
QString nameFilter(const FileTypeFilter &filter)
{
    QStringList patterns;
    for (const QString &extension : filter.extensions)
        patterns.append(QStringLiteral("*.") + extension);
    return QStringLiteral("%1 (%2)").arg(filter.name, patterns.join(' '));
}

void showDialog(QFileDialog *dialog, DialogAnswer answer)
{
    // The dialog has no parent to delete it, so it deletes itself when closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The signal comes for a cancel as well as for a choice, so the answer is called either way,
    // with no path for a cancel.
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, answer = std::move(answer)](int result) {
        const QStringList chosen = dialog->selectedFiles();
        answer(result == QDialog::Accepted && !chosen.isEmpty() ? ChosenPath(chosen.first()) : std::nullopt);
    });
    // Returns at once; the answer comes later, from the event loop.
    dialog->open();
}

void showFileDialog(QFileDialog *dialog, const FileTypeFilter &filter, DialogAnswer answer)
{
    dialog->setNameFilter(nameFilter(filter));
    // The first extension is added to a name typed without one: with ond, show becomes show.ond.
    // value(0) also copes with an empty list, where first() must not be called.
    dialog->setDefaultSuffix(filter.extensions.value(0));
    showDialog(dialog, std::move(answer));
}

}  // namespace

void QtFileDialogs::openFile(const FileTypeFilter &filter, DialogAnswer answer)
{
    auto *dialog = new QFileDialog();
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    showFileDialog(dialog, filter, std::move(answer));
}

void QtFileDialogs::saveFile(const FileTypeFilter &filter, const QString &proposedName, DialogAnswer answer)
{
    auto *dialog = new QFileDialog();
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->selectFile(proposedName);
    showFileDialog(dialog, filter, std::move(answer));
}

void QtFileDialogs::chooseFolder(const QString &title, DialogAnswer answer)
{
    auto *dialog = new QFileDialog();
    dialog->setWindowTitle(title);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // Folders only; the dialog's own button makes a new one.
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    // Skips the file path's shared step, because a folder has neither a name filter nor a suffix.
    showDialog(dialog, std::move(answer));
}
