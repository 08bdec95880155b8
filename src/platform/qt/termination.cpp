/*
 * The signal handler writes one byte into a socket pair; a notifier on the other end reads it in
 * the event loop and calls `quit` there, where ordinary code may run.
 */
#include "termination.h"

#include <sys/socket.h>
#include <unistd.h>
#include <QSocketNotifier>
#include <csignal>

namespace vellora::qt {

namespace {

int g_signal_fds[2] = {-1, -1};

void OnSignal(int /*signal*/) {
    // Only async-signal-safe work here: wake the event loop.
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(g_signal_fds[0], &byte, 1);
}

}  // namespace

void QuitOnTerminationSignals(std::function<void()> quit) {
    // Without the pair no handler is installed, and both signals keep their earlier action.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signal_fds) != 0) return;
    auto* notifier = new QSocketNotifier(g_signal_fds[1], QSocketNotifier::Read);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [quit = std::move(quit)] {
        char byte = 0;
        [[maybe_unused]] const ssize_t ignored = ::read(g_signal_fds[1], &byte, 1);
        quit();
    });
    struct sigaction action {};
    action.sa_handler = &OnSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls that can be restarted resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

}  // namespace vellora::qt
