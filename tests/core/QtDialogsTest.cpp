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

}
