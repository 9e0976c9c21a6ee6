// The program's questions as Qt message boxes: which button Enter presses.
#include "Finish.h"
#include "core/QtDialogs.h"
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A question whose accepting answer cannot be taken back leaves Enter on
// the answer that keeps everything as it is; any other question on the
// accepting one.
TEST(QtDialogs, EnterPressesTheSafeAnswerWhereTheQuestionAsksForIt)
{
    struct Case {
        MsgButtons buttons;
        MsgDefault byDefault;
        QMessageBox::StandardButton enter;
    };
    const Case cases[] = {
        {MsgButtons::OkCancel, MsgDefault::Safe, QMessageBox::Cancel},
        {MsgButtons::YesNo, MsgDefault::Safe, QMessageBox::No},
        {MsgButtons::YesNoCancel, MsgDefault::Safe, QMessageBox::Cancel},
        {MsgButtons::OkCancel, MsgDefault::Accept, QMessageBox::Ok},
        {MsgButtons::YesNo, MsgDefault::Accept, QMessageBox::Yes},
    };
    QWidget parent;
    QtDialogs dialogs(&parent);
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.enter));
        QMessageBox::StandardButton pressed = QMessageBox::NoButton;
        QTimer::singleShot(0, [&] {
            auto* box = parent.findChild<QMessageBox*>();
            ASSERT_NE(box, nullptr);
            QPushButton* enter = box->defaultButton();
            ASSERT_NE(enter, nullptr);
            pressed = box->standardButton(enter);
            enter->click();
        });
        finish(dialogs.message(QStringLiteral("t"), QStringLiteral("q"), c.buttons, MsgIcon::Warning, c.byDefault));
        EXPECT_EQ(pressed, c.enter);
        delete parent.findChild<QMessageBox*>();
    }
}

// Some of the system's questions centre their lines with runs of blanks.
// Shown as they are, the box breaks the line on them (the blanks take the
// width the words need); the box shows the words without the centring and
// keeps a short indent (a file name set off under its sentence).
TEST(QtDialogs, LinesCentredWithBlanksAreShownWithoutThem)
{
    const QString crlf = QStringLiteral("\r\n");
    struct Case {
        QString asked;
        QString shown;
    };
    const Case cases[] = {
        {QStringLiteral("                   Warning! Initialization must be done with a clean dry sensor.") + crlf
             + crlf + QStringLiteral("                        Do you wish to proceed?"),
         QStringLiteral("Warning! Initialization must be done with a clean dry sensor.\n\nDo you wish to proceed?")},
        {QStringLiteral("Write the backup file") + crlf + QStringLiteral("    RX4-0117-20260101.RX410") + crlf
             + QStringLiteral("to Sensor #1?"),
         QStringLiteral("Write the backup file\n    RX4-0117-20260101.RX410\nto Sensor #1?")},
    };
    QWidget parent;
    QtDialogs dialogs(&parent);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        QString shown;
        QTimer::singleShot(0, [&] {
            auto* box = parent.findChild<QMessageBox*>();
            ASSERT_NE(box, nullptr);
            shown = box->text();
            box->defaultButton()->click();
        });
        finish(dialogs.message(QStringLiteral("t"), c.asked, MsgButtons::OkCancel, MsgIcon::Information,
                              MsgDefault::Accept));
        EXPECT_EQ(shown.toStdString(), c.shown.toStdString());
        delete parent.findChild<QMessageBox*>();
    }
}

}
