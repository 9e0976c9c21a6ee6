#pragma once
#include "core/Dialogs.h"
#include "core/MainTabs.h"
#include "core/MessageDialog.h"
#include <functional>

// What the program would ask or tell a user, when there is none: every
// message becomes a status line, and every question gets the answer that
// leaves everything as it is (No, Cancel, no file), at once.
class HeadlessDialogs : public Dialogs, public MessageDialog {
public:
    using Say = std::function<void(const QString&)>;
    explicit HeadlessDialogs(Say say) : say_(std::move(say)) {}

    // Dialogs
    Task<MsgAnswer> message(QString title, QString text, MsgButtons buttons, MsgIcon icon,
                            MsgDefault byDefault) override;
    Task<std::optional<QString>> inputText(QString prompt, QString title, QString defaultText) override;
    Task<QString> openFileName(QString title, QString dir, QString filter) override;
    Task<QString> saveFileName(QString title, QString dir, QString filter) override;

    // MessageDialog
    Task<> Display(QString caption, QString message, int mode) override;
    bool DialogAnswer() const override { return false; }
    void startTmr() override {}
    void stopTmr() override {}
    void incLoadBar() override {}
    void hideDialog() override {}

private:
    void tell(const QString& title, const QString& text);
    Say say_;
};

// The main tab strip of a program without one.
class NoTabs : public TabControl {
public:
    void setTabVisible(int, bool) override {}
    void setTabEnabled(int, bool) override {}
    void selectTab(int) override {}
    int currentTab() const override { return MainTab::Connection; }
};
