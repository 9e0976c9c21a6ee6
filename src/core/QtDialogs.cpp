/*
 * Opens Qt's message, input and file dialogs with the given parent and awaits each through
 * DialogWait, then reads the answer from the dialog once the wait is over. Message text passes
 * through MessageLines::shown, so CrLf breaks and centring blanks are normalised. Icons and button
 * sets are mapped one to one from the program's enums. Each question returns to its caller without
 * blocking the window.
 */
#include "core/QtDialogs.h"
#include "core/DialogWait.h"
#include "core/MessageLines.h"
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

Task<MsgAnswer> QtDialogs::message(QString title, QString text, MsgButtons buttons, MsgIcon icon, MsgDefault byDefault)
{
    auto* box = new QMessageBox(parent_);
    box->setWindowTitle(title);
    box->setText(MessageLines::shown(text));
    switch (icon) {
    case MsgIcon::None: box->setIcon(QMessageBox::NoIcon); break;
    case MsgIcon::Information: box->setIcon(QMessageBox::Information); break;
    case MsgIcon::Warning: box->setIcon(QMessageBox::Warning); break;
    case MsgIcon::Critical: box->setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box->setIcon(QMessageBox::Question); break;
    }
    switch (buttons) {
    case MsgButtons::Ok: box->setStandardButtons(QMessageBox::Ok); break;
    case MsgButtons::OkCancel: box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MsgButtons::YesNo: box->setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case MsgButtons::YesNoCancel:
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    const bool yesNo = buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoCancel;
    // Accept, or an OK-only box, defaults to Yes or OK; otherwise the default is No for YesNo and
    // Cancel for OkCancel and YesNoCancel.
    if (byDefault == MsgDefault::Accept || buttons == MsgButtons::Ok)
        box->setDefaultButton(yesNo ? QMessageBox::Yes : QMessageBox::Ok);
    else
        box->setDefaultButton(buttons == MsgButtons::YesNo ? QMessageBox::No : QMessageBox::Cancel);
    DialogWait wait(box);
    co_await wait;
    // Any other button, or none, reads as Cancel.
    switch (box->standardButton(box->clickedButton())) {
    case QMessageBox::Yes: co_return MsgAnswer::Yes;
    case QMessageBox::No: co_return MsgAnswer::No;
    case QMessageBox::Ok: co_return MsgAnswer::Ok;
    default: co_return MsgAnswer::Cancel;
    }
}

Task<std::optional<QString>> QtDialogs::inputText(QString prompt, QString title, QString defaultText)
{
    auto* input = new QInputDialog(parent_);
    input->setWindowTitle(title);
    input->setLabelText(prompt);
    input->setTextValue(defaultText);
    DialogWait wait(input);
    // Any result but Accepted, as after Cancel, gives no value at all rather than an empty string.
    if (co_await wait != QDialog::Accepted)
        co_return std::nullopt;
    co_return input->textValue();
}

Task<QString> QtDialogs::openFileName(QString title, QString dir, QString filter)
{
    auto* files = new QFileDialog(parent_, title, dir, filter);
    files->setAcceptMode(QFileDialog::AcceptOpen);
    // ExistingFile lets the user pick only a file that already exists.
    files->setFileMode(QFileDialog::ExistingFile);
    DialogWait wait(files);
    // Cancelling, or accepting with nothing selected, returns an empty path.
    if (co_await wait != QDialog::Accepted || files->selectedFiles().isEmpty())
        co_return QString();
    co_return files->selectedFiles().constFirst();
}

Task<QString> QtDialogs::saveFileName(QString title, QString dir, QString filter)
{
    auto* files = new QFileDialog(parent_, title, dir, filter);
    files->setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile also allows a name that does not exist yet.
    files->setFileMode(QFileDialog::AnyFile);
    // The program asks its own overwrite question ("SaveAs Warning").
    files->setOption(QFileDialog::DontConfirmOverwrite);
    DialogWait wait(files);
    if (co_await wait != QDialog::Accepted || files->selectedFiles().isEmpty())
        co_return QString();
    co_return files->selectedFiles().constFirst();
}
