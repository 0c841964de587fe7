#include "platform/signals.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>

namespace {

bool signal_is_fatal(int sig) {
    struct sigaction now {};
    sigaction(sig, nullptr, &now);
    return now.sa_handler == SIG_DFL;
}

// A SIGTERM closes each watched window from the event loop; once the last
// window is gone the signals end the process again, so a process whose window
// has closed can still be stopped.
TEST(CloseSignals, CloseTheWindowsAndAreFatalAgainOnceTheyAreGone) {
    ASSERT_TRUE(signal_is_fatal(SIGTERM));
    auto first = std::make_unique<QWidget>();
    auto second = std::make_unique<QWidget>();
    first->show();
    second->show();
    platform::close_on_signals(first.get());
    platform::close_on_signals(second.get());
    EXPECT_FALSE(signal_is_fatal(SIGTERM));
    EXPECT_FALSE(signal_is_fatal(SIGINT));

    ASSERT_EQ(std::raise(SIGTERM), 0);
    QElapsedTimer waited;
    waited.start();
    while ((first->isVisible() || second->isVisible()) && waited.elapsed() < 5000) QApplication::processEvents();
    EXPECT_FALSE(first->isVisible()) << "waited 5 s for SIGTERM to close the first window";
    EXPECT_FALSE(second->isVisible()) << "waited 5 s for SIGTERM to close the second window";

    first.reset();
    EXPECT_FALSE(signal_is_fatal(SIGTERM)) << "a window still watches";
    second.reset();
    EXPECT_TRUE(signal_is_fatal(SIGTERM));
    EXPECT_TRUE(signal_is_fatal(SIGINT));
}

// A start that ends with no window leaves nothing caught.
TEST(CloseSignals, ReleasedWithNoWindow) {
    platform::catch_close_signals();
    EXPECT_FALSE(signal_is_fatal(SIGINT));
    platform::release_close_signals();
    EXPECT_TRUE(signal_is_fatal(SIGINT));
    EXPECT_TRUE(signal_is_fatal(SIGTERM));
}

}  // namespace
