#pragma once
#include "core/Dialogs.h"

class QWidget;

// The questions as Qt's own dialogs, each opened window-modal with open():
// the window keeps running (polling, logging, the graph) while one is open.
class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }

    Task<MsgAnswer> message(QString title, QString text, MsgButtons buttons, MsgIcon icon,
                            MsgDefault byDefault) override;
    Task<std::optional<QString>> inputText(QString prompt, QString title, QString defaultText) override;
    Task<QString> openFileName(QString title, QString dir, QString filter) override;
    Task<QString> saveFileName(QString title, QString dir, QString filter) override;

private:
    QWidget* parent_;
};
