#pragma once
// Acting on a modal window from inside its own event loop.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace testutil {

// Runs `fn` on the modal window of class T as soon as it is the active modal
// window. When none shows within `ms`, the test fails and any modal window is
// closed so that nothing blocks.
template <class T>
void on_modal(std::function<void(T*)> fn, int ms = 10000) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [timer, clock, fn, ms] {
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            fn(w);
        } else if (clock->elapsed() > ms) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no modal window showed";
            if (QWidget* m = QApplication::activeModalWidget()) m->close();
        }
    });
    timer->start();
}

}  // namespace testutil
