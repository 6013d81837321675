#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace framework {

// Turns SIGTERM, SIGINT and SIGHUP into a call on the GUI thread, so a logout, a shutdown or a
// Ctrl+C takes the program's quit path instead of ending the process where it stands. The
// handler only writes the signal's number to a socket pair; the rest happens in the event loop.
// One at a time; the signals take their default action again once it is gone.
class QuitSignals : public QObject {
    Q_OBJECT
public:
    QuitSignals(std::function<void()> onSignal, QObject* parent);
    ~QuitSignals() override;

    // Empty once the handlers are installed.
    const QString& error() const { return error_; }

private:
    std::function<void()> onSignal_;
    int pair_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
    QString error_;
};

} // namespace framework
