#pragma once
// Answers the next modal dialog of a type that shows (a save dialog, a message-free form).
#include <QApplication>
#include <QTimer>

#include <functional>

namespace twk::test {

// Runs `act` on the next modal dialog of type T that shows.
template <typename T> class ModalDriver {
public:
    explicit ModalDriver(std::function<void(T &)> act) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this, act] {
            auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            timer_.stop();
            act(*dialog);
        });
        timer_.start();
    }

private:
    QTimer timer_;
};

} // namespace twk::test
