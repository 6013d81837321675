#pragma once

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>
#include <QString>

namespace framework {

// The desktop's colour scheme from the freedesktop settings portal: "dark", "light" or "" when
// the desktop has no preference or no portal answers.
class ThemeWatcher : public QObject {
    Q_OBJECT
public:
    explicit ThemeWatcher(QObject* parent, QDBusConnection bus = QDBusConnection::sessionBus());

    QString theme() const { return theme_; }
    bool answered() const { return answered_; }

signals:
    void ready();
    void changed(const QString& theme);

private slots:
    void onSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void update(const QVariant& value);

    QString theme_;
    bool answered_ = false;
};

} // namespace framework
