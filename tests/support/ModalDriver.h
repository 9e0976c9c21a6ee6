#pragma once
#include <QApplication>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <functional>

// Acts on the next modal window that opens (a QDialog run with exec()).
// Owned by the test case, so its timer never outlives the test.
class ModalDriver {
public:
    ModalDriver()
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !action_)
                return;
            timer_.stop();
            auto act = std::move(action_);
            action_ = nullptr;
            act(modal);
        });
    }
    void onNextModal(std::function<void(QWidget*)> action)
    {
        action_ = std::move(action);
        timer_.start();
    }
    bool pending() const { return static_cast<bool>(action_); }

private:
    QTimer timer_;
    std::function<void(QWidget*)> action_;
};
