#pragma once
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include "core/Coroutine.h"

// Waits for a dialog opened with open() to be answered: `co_await
// DialogWait(dialog)` gives its result code. A dialog made for the question
// is the wait's: it closes and goes when the wait ends, also when the
// procedure that waits is ended first. A dialog that serves the whole run
// (Keep) stays, open for its answer.
class DialogWait {
public:
    enum Ownership { Own, Keep };
    explicit DialogWait(QDialog* dialog, Ownership ownership = Own) : dialog_(dialog), own_(ownership == Own) {}
    DialogWait(const DialogWait&) = delete;
    DialogWait& operator=(const DialogWait&) = delete;
    ~DialogWait()
    {
        if (!dialog_)
            return;
        QObject::disconnect(connection_);
        if (own_) {
            dialog_->hide();
            dialog_->deleteLater();
        }
    }

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h)
    {
        connection_ = QObject::connect(dialog_, &QDialog::finished, dialog_, [this, h](int result) {
            QObject::disconnect(connection_);
            result_ = result;
            // Resumed from the event loop, not inside the dialog's own
            // signal; not at all once the wait has ended.
            QTimer::singleShot(0, &resumeGuard_, [h] { h.resume(); });
        });
        dialog_->open();
    }
    int await_resume() const noexcept { return result_; }

private:
    QPointer<QDialog> dialog_;
    bool own_;
    QMetaObject::Connection connection_;
    QObject resumeGuard_;
    int result_ = QDialog::Rejected;
};
