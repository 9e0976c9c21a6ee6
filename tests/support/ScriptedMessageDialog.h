/*
 * Test double for the message dialog: Display logs each call into shown and takes an answer only
 * for mode 1, while the timer, load-bar and hide calls just set the flags and counter that tests
 * check.
 */
#pragma once
#include "core/MessageDialog.h"
#include <QString>
#include <deque>
#include <vector>

// Stands in for CustomDialog: records every Display and answers questions
// (mode 1) from a queue; with an empty queue the answer is Yes.
class ScriptedMessageDialog : public MessageDialog {
public:
    struct Shown {
        QString caption;
        QString message;
        int mode = 0;
    };
    std::vector<Shown> shown;
    std::deque<bool> answers;
    bool visible = false;
    bool timerRunning = false;
    int barSteps = 0;

    Task<> Display(QString caption, QString message, int mode) override
    {
        shown.push_back({caption, message, mode});
        // Modes 1, 3 and 4 leave visible false; any other mode leaves it true until hideDialog,
        // which also stops the timer.
        const bool modal = mode == 1 || mode == 3 || mode == 4;
        visible = !modal;
        if (mode == 1) {
            // The answer stays for DialogAnswer until the next mode-1 Display, since other modes
            // leave it unchanged.
            answer_ = answers.empty() ? true : answers.front();
            if (!answers.empty())
                answers.pop_front();
        }
        co_return;
    }
    bool DialogAnswer() const override { return answer_; }
    void startTmr() override { timerRunning = true; }
    void stopTmr() override { timerRunning = false; }
    void incLoadBar() override { ++barSteps; }
    void hideDialog() override
    {
        timerRunning = false;
        visible = false;
    }

private:
    // DialogAnswer returns false until the first mode-1 Display.
    bool answer_ = false;
};
