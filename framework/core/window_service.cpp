#include "window_service.h"
#include "errors.h"

#include "application.h"
#include "arg_reader.h"
#include "screen_geometry.h"
#include "theme_watcher.h"
#include "web_window.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QScreen>
#include <QWindow>

#include <cmath>

namespace framework {

namespace {
const QStringList kGetters = {
    QStringLiteral("is_focused"),
    QStringLiteral("is_visible"),
    QStringLiteral("is_minimized"),
    QStringLiteral("is_maximized"),
    QStringLiteral("is_decorated"),
    QStringLiteral("is_always_on_top"),
    QStringLiteral("title"),
    QStringLiteral("theme"),
    QStringLiteral("scale_factor"),
    QStringLiteral("inner_size"),
    QStringLiteral("outer_size"),
    QStringLiteral("inner_position"),
    QStringLiteral("outer_position"),
    QStringLiteral("current_monitor"),
    QStringLiteral("primary_monitor"),
    QStringLiteral("available_monitors"),
    QStringLiteral("monitor_from_point"),
};
const QStringList kOperations = {
    QStringLiteral("show"),
    QStringLiteral("hide"),
    QStringLiteral("set_size"),
    QStringLiteral("set_position"),
    QStringLiteral("set_always_on_top"),
    QStringLiteral("set_focus"),
    QStringLiteral("minimize"),
    QStringLiteral("unminimize"),
};

QString full(const QString& command) {
    return QStringLiteral("window|") + command;
}

QJsonObject size(int w, int h) {
    return {{"width", w}, {"height", h}};
}
QJsonObject point(int x, int y) {
    return {{"x", x}, {"y", y}};
}
int physical(double logical, double ratio) {
    return int(std::lround(logical * ratio));
}
} // namespace

QList<Permission> WindowService::permissions() const {
    QStringList getters;
    for (const QString& g : kGetters)
        getters << full(g);
    QList<Permission> out{{QStringLiteral("core:default"), getters},
                          {QStringLiteral("core:window:default"), getters}};
    for (const QString& op : kOperations) {
        QString id = op;
        id.replace(QLatin1Char('_'), QLatin1Char('-'));
        out << Permission{QStringLiteral("core:window:allow-") + id, {full(op)}};
    }
    return out;
}

void WindowService::attach(Application& app) {
    app_ = &app;
    theme_ = new ThemeWatcher(this);
    connect(theme_, &ThemeWatcher::changed, this, [this](const QString& theme) {
        app_->emitAll(QStringLiteral("window:theme-changed"),
                      theme.isEmpty() ? QJsonValue() : QJsonValue(theme));
    });
    connect(&app, &Application::windowCreated, this, [this](WebWindow* w) {
        connect(w, &WebWindow::focusChanged, this, [this, w](bool focused) {
            app_->emitTo(w->label(), QStringLiteral("window:focus-changed"), focused);
        });
    });
}

QJsonObject WindowService::monitorInfo(const QScreen* screen) {
    const QRect g = screens::physicalGeometry(screen);
    return {{"name", screen->name()},
            {"scaleFactor", screen->devicePixelRatio()},
            {"position", point(g.x(), g.y())},
            {"size", size(g.width(), g.height())}};
}

void WindowService::answerTheme(const Reply& reply) const {
    auto answer = [this, reply] {
        const QString t = theme_->theme();
        reply.ok(t.isEmpty() ? QJsonValue() : QJsonValue(t));
    };
    if (theme_->answered())
        return answer();
    connect(theme_, &ThemeWatcher::ready, this, answer, Qt::SingleShotConnection);
}

void WindowService::invoke(const Invocation& inv, const Reply& reply) {
    const ArgReader args(inv);
    const QString command = inv.command.mid(inv.command.indexOf(QLatin1Char('|')) + 1);
    const QString label = args.nullableText(QStringLiteral("label")).value_or(inv.window);
    WebWindow* w = app_->window(label);
    if (!w)
        return reply.fail(QStringLiteral("window not found: %1").arg(label));
    const double ratio = w->devicePixelRatioF();
    const QRect frame = w->frameGeometry();
    const QRect inner = w->geometry();

    if (command == QLatin1String("is_focused"))
        return reply.ok(w->hasFocus());
    if (command == QLatin1String("is_visible"))
        return reply.ok(w->isVisible());
    if (command == QLatin1String("is_minimized"))
        return reply.ok(w->isMinimized());
    if (command == QLatin1String("is_maximized"))
        return reply.ok(w->isMaximized());
    if (command == QLatin1String("is_decorated"))
        return reply.ok(!w->windowFlags().testFlag(Qt::FramelessWindowHint));
    if (command == QLatin1String("is_always_on_top"))
        return reply.ok(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    if (command == QLatin1String("title"))
        return reply.ok(w->windowTitle());
    if (command == QLatin1String("theme"))
        return answerTheme(reply);
    if (command == QLatin1String("scale_factor"))
        return reply.ok(ratio);
    if (command == QLatin1String("inner_size"))
        return reply.ok(size(physical(inner.width(), ratio), physical(inner.height(), ratio)));
    if (command == QLatin1String("outer_size"))
        return reply.ok(size(physical(frame.width(), ratio), physical(frame.height(), ratio)));
    if (command == QLatin1String("inner_position"))
        return reply.ok(point(physical(inner.x(), ratio), physical(inner.y(), ratio)));
    if (command == QLatin1String("outer_position"))
        return reply.ok(point(physical(frame.x(), ratio), physical(frame.y(), ratio)));
    if (command == QLatin1String("current_monitor")) {
        const QScreen* s = w->screen();
        return reply.ok(s ? QJsonValue(monitorInfo(s)) : QJsonValue());
    }
    if (command == QLatin1String("primary_monitor")) {
        const QScreen* s = QGuiApplication::primaryScreen();
        return reply.ok(s ? QJsonValue(monitorInfo(s)) : QJsonValue());
    }
    if (command == QLatin1String("available_monitors")) {
        QJsonArray list;
        for (const QScreen* s : QGuiApplication::screens())
            list << monitorInfo(s);
        return reply.ok(list);
    }
    if (command == QLatin1String("monitor_from_point")) {
        const double x = args.i32(QStringLiteral("x"));
        const double y = args.i32(QStringLiteral("y"));
        for (const QScreen* s : QGuiApplication::screens()) {
            const double r = s->devicePixelRatio();
            if (s->geometry().contains(QPoint(int(x / r), int(y / r))))
                return reply.ok(monitorInfo(s));
        }
        return reply.ok(QJsonValue());
    }
    if (command == QLatin1String("show")) {
        w->show();
        return reply.ok();
    }
    if (command == QLatin1String("hide")) {
        w->hide();
        return reply.ok();
    }
    if (command == QLatin1String("set_size")) {
        // Logical pixels, as the page thinks in CSS pixels.
        const int width = args.i32(QStringLiteral("width"));
        const int height = args.i32(QStringLiteral("height"));
        if (width <= 0 || height <= 0)
            return reply.fail(QStringLiteral("window size must be positive"));
        if (!w->config().resizable)
            w->setFixedSize(width, height);
        else
            w->resize(width, height);
        return reply.ok();
    }
    if (command == QLatin1String("set_position")) {
        w->move(args.i32(QStringLiteral("x")), args.i32(QStringLiteral("y")));
        return reply.ok();
    }
    if (command == QLatin1String("set_always_on_top")) {
        w->setAlwaysOnTop(args.boolean(QStringLiteral("alwaysOnTop")));
        return reply.ok();
    }
    if (command == QLatin1String("set_focus")) {
        w->focusWindow();
        return reply.ok();
    }
    if (command == QLatin1String("minimize")) {
        w->showMinimized();
        return reply.ok();
    }
    if (command == QLatin1String("unminimize")) {
        w->unminimize();
        return reply.ok();
    }
    reply.fail(commandNotFound(inv.command));
}

} // namespace framework
