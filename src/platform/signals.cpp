/*
 * Turns SIGTERM and SIGINT into ordinary window closes with a self-pipe. The async handler only
 * writes a byte to a non-blocking pipe, and a QSocketNotifier per registered window drains it and
 * closes that window from the event loop. A count of live registered windows restores the default
 * handlers when the last one is destroyed.
 */
#include "platform/signals.h"

#include <QPointer>
#include <QSocketNotifier>
#include <QWidget>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

int g_pipe[2] = {-1, -1};
bool g_caught = false;
int g_windows = 0;  // windows that close on the signals

void drain_pipe() {
    char buf[64];
    while (::read(g_pipe[0], buf, sizeof buf) > 0) {
    }
}

// errno is saved and restored because write may change it while the interrupted code is between a
// call and its errno check.
extern "C" void on_signal(int) {
    const int saved = errno;
    const char b = 1;
    [[maybe_unused]] ssize_t n = ::write(g_pipe[1], &b, 1);
    errno = saved;
}

}  // namespace

void catch_close_signals() {
    if (g_caught) return;
    // The pipe is made once and reused after a release; if pipe2 fails, no handler is installed
    // and the signals stay fatal.
    if (g_pipe[0] < 0 && ::pipe2(g_pipe, O_NONBLOCK | O_CLOEXEC) != 0) return;
    g_caught = true;
    struct sigaction sa {};
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

void close_on_signals(QWidget* window) {
    catch_close_signals();
    if (g_pipe[0] < 0) return;
    auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, window);
    QPointer<QWidget> target(window);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [target] {
        drain_pipe();
        if (target) target->close();
    });
    ++g_windows;
    QObject::connect(window, &QObject::destroyed, [] {
        if (--g_windows == 0) release_close_signals();
    });
}

void release_close_signals() {
    if (!g_caught) return;
    g_caught = false;
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    drain_pipe();
}

}  // namespace platform
