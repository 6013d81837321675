#pragma once

#include <QDBusConnection>
#include <QObject>

// Whether the desktop has a panel that shows status icons: the StatusNotifierWatcher owns its
// name on the session bus and has a host registered. A panel may start after the program, leave
// and come back; each arrival is reported as often as it happens.
class TrayHostWatch : public QObject {
    Q_OBJECT
public:
    explicit TrayHostWatch(QObject* parent);

signals:
    void hostReady();
    void hostGone();

private slots:
    void ask();

private:
    QDBusConnection bus_;
};
