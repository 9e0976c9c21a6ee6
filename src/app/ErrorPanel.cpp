/*
 * Shows the ErrorReporter's log in an editable text box, with Copy and Hide buttons. The reporter
 * keeps the log with CRLF line ends while the box shows plain newlines, and the two helpers
 * convert each way. Changes flow both ways: reporter updates refill the box through showLog, and
 * user edits are written back to the reporter. The updating_ flag keeps a refill from being echoed
 * back.
 */
#include "app/ErrorPanel.h"
#include "core/ErrorReporter.h"
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {
// For example, "a\r\nb" is shown as "a\nb", and fromDisplay turns it back into "a\r\nb".
QString forDisplay(QString log) { return log.replace(QLatin1String("\r\n"), QLatin1String("\n")); }
QString fromDisplay(QString text) { return text.replace(QLatin1Char('\n'), QLatin1String("\r\n")); }
}

ErrorPanel::ErrorPanel(ErrorReporter& reporter, QWidget* parent)
    : QGroupBox(QStringLiteral("Error log"), parent), reporter_(reporter)
{
    setObjectName(QStringLiteral("ErrorReport"));

    txtError_ = new QPlainTextEdit(this);
    txtError_->setObjectName(QStringLiteral("txt_Error"));
    txtError_->setAccessibleName(QStringLiteral("Error log"));
    txtError_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    txtError_->setTabChangesFocus(true);
    // Capped at seven text lines, so the panel stays short.
    txtError_->setMaximumHeight(txtError_->fontMetrics().lineSpacing() * 7);

    auto* hide = new QPushButton(QStringLiteral("Hide &Errors"), this);
    hide->setObjectName(QStringLiteral("HideError"));
    auto* copy = new QPushButton(QStringLiteral("Copy to C&lipboard"), this);
    copy->setObjectName(QStringLiteral("ErrorClipboard"));

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(copy);
    buttons->addWidget(hide);
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(txtError_, 1);
    layout->addLayout(buttons);

    connect(hide, &QPushButton::clicked, this, &ErrorPanel::HideError_Click);
    connect(copy, &QPushButton::clicked, this, &ErrorPanel::ErrorClipboard_Click);
    connect(&reporter_, &ErrorReporter::logChanged, this, &ErrorPanel::showLog);
    connect(&reporter_, &ErrorReporter::panelShowRequested, this, [this] {
        show();
        emit shownForFailure();
    });
    // The text box is editable; the reporter appends to what it holds.
    connect(txtError_, &QPlainTextEdit::textChanged, this, [this] {
        if (!updating_)
            reporter_.setLogText(fromDisplay(txtError_->toPlainText()));
    });

    showLog(reporter_.logText());
    setVisible(reporter_.panelVisible());
}

void ErrorPanel::showLog(const QString& log)
{
    // Set while the text is replaced, because setPlainText fires textChanged, which would
    // otherwise write the same log back to the reporter.
    updating_ = true;
    txtError_->setPlainText(forDisplay(log));
    txtError_->moveCursor(QTextCursor::End);
    txtError_->verticalScrollBar()->setValue(txtError_->verticalScrollBar()->maximum());
    updating_ = false;
}

void ErrorPanel::HideError_Click()
{
    // The reporter is told first; the constructor takes its starting visibility from
    // reporter_.panelVisible().
    reporter_.hidePanel();
    hide();
}

void ErrorPanel::ErrorClipboard_Click()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    // Copies the reporter's log with its CRLF line ends, not the text as displayed.
    clipboard->setText(reporter_.logText());
}
