/*
 * Turns each dialog into one line for the say callback and answers each question at once with the
 * choice that changes nothing.
 */
#include "headless/HeadlessDialogs.h"
#include "core/CustomDialogModes.h"
#include <QRegularExpression>

void HeadlessDialogs::tell(const QString& title, const QString& text)
{
    // One line for the journal: the dialog's line breaks become "; ".
    static const QRegularExpression breaks(QStringLiteral("\\s*[\\r\\n]+\\s*"));
    // Example: title "Port" and text " Busy\r\n Try again " become "Port: Busy; Try again".
    QString line = text.trimmed();
    line.replace(breaks, QStringLiteral("; "));
    say_(title.isEmpty() ? line : title + QStringLiteral(": ") + line);
}

Task<MsgAnswer> HeadlessDialogs::message(QString title, QString text, MsgButtons buttons, MsgIcon, MsgDefault)
{
    tell(title, text);
    switch (buttons) {
    case MsgButtons::Ok:
        co_return MsgAnswer::Ok;
    case MsgButtons::OkCancel:
        // OkCancel answers Cancel, so nothing that asks for confirmation goes ahead.
        co_return MsgAnswer::Cancel;
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel:
        co_return MsgAnswer::No;
    }
    // Reached only for a value outside the listed buttons.
    co_return MsgAnswer::Cancel;
}

Task<std::optional<QString>> HeadlessDialogs::inputText(QString prompt, QString title, QString)
{
    tell(title, prompt);
    // No text, as if the user had cancelled.
    co_return std::nullopt;
}

// An empty name stands for no file chosen.
Task<QString> HeadlessDialogs::openFileName(QString, QString, QString) { co_return QString(); }

Task<QString> HeadlessDialogs::saveFileName(QString, QString, QString) { co_return QString(); }

Task<> HeadlessDialogs::Display(QString caption, QString message, int mode)
{
    // A wait box says nothing worth a line of its own.
    if (mode != CustomDialogModes::Wait)
        tell(caption, message);
    co_return;
}
