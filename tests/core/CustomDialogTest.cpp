/*
 * Checks CustomDialog, a single dialog reused in several modes; each mode shows a fixed set of
 * controls and either blocks until answered or stays up without blocking. ModalDriver queues one
 * callback that runs once the next modal window appears; tests use it to look at the dialog while
 * it blocks and to answer it with a click or a key. The fixture finds controls by object name, and
 * shown() lists the visible ones in a fixed order for comparison. The tests cover the controls per
 * mode, the Yes/No answer, a question cut short by another Display, the progress bar timer, reset,
 * and the dialog height across mode changes.
 */
#include "Finish.h"
#include "ModalDriver.h"
#include "core/CustomDialog.h"
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class CustomDialogTest : public ::testing::Test {
protected:
    CustomDialog dialog;
    ModalDriver modal;

    // Finds a child widget by object name; a missing child fails the test but still returns null.
    template <class T>
    T* part(const char* name)
    {
        T* w = dialog.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Shown controls, as the user sees them while the dialog is up.
    QString shown()
    {
        QStringList names;
        // Fixed order, so that comparison is by exact string, e.g. "Yes No".
        for (const char* n : {"loadBar", "Yes", "No", "OKButton", "Option1", "Cb1", "CLbl1"})
            if (!part<QWidget>(n)->isHidden())
                names << QString::fromLatin1(n);
        return names.join(QLatin1Char(' '));
    }
    // Queues a callback for the next modal window: it optionally records the visible controls and
    // whether the modal window is this dialog, then clicks the named button, which ends the modal
    // wait.
    void clickWhenModal(const char* button, QString* seen = nullptr, bool* wasModal = nullptr)
    {
        modal.onNextModal([this, button, seen, wasModal](QWidget* m) {
            if (seen)
                *seen = shown();
            if (wasModal)
                *wasModal = (m == &dialog);
            QTest::mouseClick(part<QPushButton>(button), Qt::LeftButton);
        });
    }
};

TEST_F(CustomDialogTest, EachModeShowsItsControlsAndBlocksOnlyWhenModal)
{
    // Option texts are set before the loop, so mode 4 has an option to show.
    dialog.setOptionTexts({QStringLiteral("Keep"), QStringLiteral("Replace")});
    struct Case {
        int mode;
        const char* controls;
        bool modal;
        const char* answerWith;
    };
    // Non-modal modes have no answer; they are checked after Display returns and then hidden. Mode
    // 7 shows the same controls as mode 0.
    const Case cases[] = {
        {0, "loadBar", false, nullptr},
        {1, "Yes No", true, "Yes"},
        {2, "OKButton", false, nullptr},
        {3, "OKButton", true, "OKButton"},
        {4, "OKButton Option1 Cb1 CLbl1", true, "OKButton"},
        {7, "loadBar", false, nullptr},
    };
    for (const Case& c : cases) {
        QString seen;
        bool wasModal = false;
        if (c.answerWith)
            clickWhenModal(c.answerWith, &seen, &wasModal);
        finish(dialog.Display(QStringLiteral("Caption %1").arg(c.mode), QStringLiteral("Message"), c.mode));
        if (c.modal) {
            EXPECT_TRUE(wasModal) << c.mode;
            EXPECT_EQ(seen, QLatin1String(c.controls)) << c.mode;
            EXPECT_FALSE(dialog.isVisible()) << c.mode;
            // Answering a modal mode hides the dialog and clears its title.
            EXPECT_TRUE(dialog.windowTitle().isEmpty()) << c.mode;
        } else {
            EXPECT_TRUE(dialog.isVisible()) << c.mode;
            EXPECT_FALSE(dialog.isModal()) << c.mode;
            EXPECT_EQ(shown(), QLatin1String(c.controls)) << c.mode;
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Caption %1").arg(c.mode));
            dialog.hideDialog();
            EXPECT_FALSE(dialog.isVisible());
        }
        // Every queued callback was used, so no modal wait was left out.
        EXPECT_FALSE(modal.pending()) << c.mode;
    }
    // No option was chosen in mode 4, so the selected option stays 0.
    EXPECT_EQ(dialog.selectedOption(), 0);
}

TEST_F(CustomDialogTest, NoAnswerOverridesAnEarlierYes)
{
    clickWhenModal("Yes");
    finish(dialog.Display(QStringLiteral("Clear All Graphs"), QStringLiteral("Sure?"), 1));
    // Each question sets DialogAnswer again, so the No that follows cannot keep this Yes.
    EXPECT_TRUE(dialog.DialogAnswer());
    clickWhenModal("No");
    finish(dialog.Display(QStringLiteral("Clear All Graphs"), QStringLiteral("Sure?"), 1));
    EXPECT_FALSE(dialog.DialogAnswer());
    // Once answered, the message label is empty.
    EXPECT_TRUE(part<QLabel>("errorLabel")->text().isEmpty());
}

TEST_F(CustomDialogTest, ClosingAQuestionWithoutAnAnswerMeansNo)
{
    clickWhenModal("Yes");
    finish(dialog.Display(QStringLiteral("Q"), QStringLiteral("Sure?"), 1));
    ASSERT_TRUE(dialog.DialogAnswer());
    // Escape closes the question without a button.
    modal.onNextModal([](QWidget* m) { QTest::keyClick(m, Qt::Key_Escape); });
    finish(dialog.Display(QStringLiteral("Q"), QStringLiteral("Sure?"), 1));
    EXPECT_FALSE(dialog.DialogAnswer());
}

// A question that another Display ends before anyone answers it (the wait
// box of a long operation, a message) is unanswered: No, never the Yes of an
// earlier question.
TEST_F(CustomDialogTest, AQuestionEndedByAnotherDisplayIsUnanswered)
{
    clickWhenModal("Yes");
    finish(dialog.Display(QStringLiteral("Q"), QStringLiteral("Sure?"), 1));
    ASSERT_TRUE(dialog.DialogAnswer());
    for (int mode : {0, 2}) {
        // While the question blocks, a second Display in mode 0 or 2 takes over the dialog and
        // ends the question before it is answered.
        modal.onNextModal([this, mode](QWidget*) {
            finish(dialog.Display(QStringLiteral("Please Wait..."), QStringLiteral("Working"), mode));
        });
        finish(dialog.Display(QStringLiteral("Clear All Graphs"), QStringLiteral("Sure?"), 1));
        EXPECT_FALSE(dialog.DialogAnswer()) << mode;
        EXPECT_FALSE(modal.pending()) << mode;
        // The second Display left the dialog up without blocking, so it is hidden before the next
        // round.
        dialog.hideDialog();
    }
}

TEST_F(CustomDialogTest, SecondDisplayShowsOnlyTheSecondMessage)
{
    finish(dialog.Display(QStringLiteral("Please Wait..."), QStringLiteral("TCC Wizard Loading..."), 0));
    finish(dialog.Display(QStringLiteral("Done"), QStringLiteral("Loaded\r\nall"), 2));
    // The message replaces the earlier one completely, with "\r\n" turned into "\n".
    EXPECT_EQ(part<QLabel>("errorLabel")->text(), QStringLiteral("Loaded\nall"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Done"));
    EXPECT_EQ(shown(), QStringLiteral("OKButton"));
    QTest::mouseClick(part<QPushButton>("OKButton"), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(CustomDialogTest, BarMovesWithTheTimerWhileTheCallerWorksAndStopTmrFreezesIt)
{
    finish(dialog.Display(QStringLiteral("Please Wait..."), QStringLiteral("TCC Wizard Loading..."), 0));
    QProgressBar* bar = part<QProgressBar>("loadBar");
    EXPECT_EQ(bar->value(), 0);
    // The timer moves the bar on its own while events run; up to five seconds are allowed for it
    // to reach 20.
    dialog.startTmr();
    // The caller works with events running; the bar keeps moving meanwhile.
    EXPECT_TRUE(QTest::qWaitFor([bar] { return bar->value() >= 20; }, 5000));
    const int moved = bar->value();
    dialog.stopTmr();
    // Two timer intervals plus a margin would be enough for a running timer to move the bar again.
    QTest::qWait(CustomDialogModes::TimerIntervalMs * 2 + 20);
    EXPECT_EQ(bar->value(), moved);

    // incLoadBar steps by 10 and starts again after the maximum.
    bar->setValue(90);
    // 90 + 10 = 100, the maximum; the next step wraps to 0 and does not go past it.
    dialog.incLoadBar();
    EXPECT_EQ(bar->value(), 100);
    dialog.incLoadBar();
    EXPECT_EQ(bar->value(), 0);

    // Without the bar (mode 2) nothing moves.
    finish(dialog.Display(QStringLiteral("Note"), QStringLiteral("Saved"), 2));
    bar->setValue(30);
    // In mode 2 the bar is hidden and incLoadBar leaves its value alone.
    dialog.incLoadBar();
    EXPECT_EQ(bar->value(), 30);
    dialog.hideDialog();
}

TEST_F(CustomDialogTest, ResetStopsTheTimerAndClearsTheDialog)
{
    finish(dialog.Display(QStringLiteral("Please Wait..."), QStringLiteral("Working"), 0));
    dialog.startTmr();
    dialog.incLoadBar();
    // Called while the timer runs and the bar is at a non-zero value, so both the stop and the
    // clearing can be seen.
    dialog.resetDialog();
    EXPECT_TRUE(part<QProgressBar>("loadBar")->isHidden());
    EXPECT_EQ(part<QProgressBar>("loadBar")->value(), 0);
    EXPECT_FALSE(dialog.findChild<QTimer*>(QStringLiteral("loadProgressTmr"))->isActive());
    EXPECT_TRUE(dialog.windowTitle().isEmpty());
    EXPECT_TRUE(part<QLabel>("errorLabel")->text().isEmpty());
    dialog.hideDialog();
}

// The height `d` has while it shows `message` in `mode`; the dialog is
// answered (OK, Yes) or hidden afterwards.
int heightShown(CustomDialog& d, ModalDriver& modal, int mode, const QString& message)
{
    // The mode's layout says whether Display blocks and whether the answer button is Yes or OK.
    const DialogModeLayout layout = CustomDialogModes::layoutFor(mode);
    // Stays -1 if the modal callback never runs.
    int height = -1;
    if (layout.modal) {
        // A modal dialog must be measured from inside the callback, while it is up, before it is
        // answered.
        modal.onNextModal([&d, &height, layout](QWidget*) {
            height = d.height();
            const char* answer = layout.yesNo ? "Yes" : "OKButton";
            QTest::mouseClick(d.findChild<QPushButton*>(QString::fromLatin1(answer)), Qt::LeftButton);
        });
        finish(d.Display(QStringLiteral("Caption"), message, mode));
    } else {
        finish(d.Display(QStringLiteral("Caption"), message, mode));
        // A non-modal dialog is still up after Display, so it is measured here and then hidden.
        height = d.height();
        d.hideDialog();
    }
    return height;
}

// The one dialog serves the whole run: whatever it showed before, each mode
// is as tall as that mode with its message needs (no empty strip under its
// buttons where an earlier bar, option or longer message was).
TEST_F(CustomDialogTest, EachModeIsAsTallAsItNeedsWhateverWasShownBefore)
{
    const QString longer = QStringLiteral(
        "A message long enough to take several lines of the dialog, as the wait box of a long "
        "operation or an explanation of a failure does, and then some more words to be sure.");
    const QString shortOne = QStringLiteral("Please enter a rollover point b/w 100 and 65,000");
    const QStringList options{QStringLiteral("Keep"), QStringLiteral("Replace")};
    // For each second mode, the height a fresh dialog needs with the short message is the expected
    // value.
    for (int second : {0, 1, 2, 3, 4}) {
        CustomDialog fresh;
        fresh.setOptionTexts(options);
        ModalDriver freshModal;
        const int needed = heightShown(fresh, freshModal, second, shortOne);
        ASSERT_GT(needed, 0) << second;
        for (int first : {0, 1, 2, 3, 4}) {
            // A new dialog for each pair, so only the first mode, shown with the long message,
            // comes before the second.
            CustomDialog d;
            d.setOptionTexts(options);
            heightShown(d, modal, first, longer);
            EXPECT_EQ(heightShown(d, modal, second, shortOne), needed) << "mode " << second << " after " << first;
        }
    }
}
}
