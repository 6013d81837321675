#include "quit_signals.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <sys/socket.h>
#include <unistd.h>

namespace framework {

namespace {

constexpr std::array kQuitSignals{SIGTERM, SIGINT, SIGHUP};

// The write end for the handler; -1 while no QuitSignals is installed.
volatile sig_atomic_t signalWriteEnd = -1;

void onQuitSignal(int number) {
    const int savedErrno = errno;
    const char byte = char(number);
    if (signalWriteEnd >= 0) {
        // Nothing to do when it fails: a byte already waiting wakes the loop all the same.
        [[maybe_unused]] const ssize_t written = ::write(signalWriteEnd, &byte, 1);
    }
    errno = savedErrno;
}

void setHandler(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : kQuitSignals)
        ::sigaction(number, &action, nullptr);
}

} // namespace

QuitSignals::QuitSignals(std::function<void()> onSignal, QObject* parent)
    : QObject(parent)
    , onSignal_(std::move(onSignal)) {
    if (signalWriteEnd >= 0) {
        error_ = QStringLiteral("the quit signals are handled already");
        return;
    }
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, pair_) != 0) {
        error_ = QStringLiteral("no socket pair for the quit signals: %1")
                     .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    notifier_ = new QSocketNotifier(pair_[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        while (::read(pair_[1], bytes, sizeof(bytes)) > 0) {
        }
        onSignal_();
    });
    signalWriteEnd = pair_[0];
    setHandler(onQuitSignal);
}

QuitSignals::~QuitSignals() {
    if (pair_[0] < 0)
        return;
    setHandler(SIG_DFL);
    signalWriteEnd = -1;
    delete notifier_;
    ::close(pair_[0]);
    ::close(pair_[1]);
}

} // namespace framework
