#include "window_service.h"

#include "arg_reader.h"
#include "screen_geometry.h"
#include "theme_watcher.h"
#include "web_window.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QScreen>

namespace framework {

namespace {
const QString kLabel = QStringLiteral("label");

QJsonObject size(int w, int h) {
    return {{"width", w}, {"height", h}};
}
QJsonObject point(int x, int y) {
    return {{"x", x}, {"y", y}};
}
// A window rectangle in the desktop's physical pixels, on the screen the window is on.
QRect physicalOf(const WebWindow& w, const QRect& logical) {
    return screens::physicalFromLogical(logical, screens::scaleOf(w.screen()));
}

QString permissionIdOf(const char* operation) {
    return QStringLiteral("core:window:allow-") +
           QString::fromLatin1(operation).replace(QLatin1Char('_'), QLatin1Char('-'));
}

// The label a call names, the caller's own when it names none.
Result<QString> labelOf(const Invocation& call, const ArgReader& args) {
    const auto label = args.nullableText(kLabel);
    if (!label)
        return Result<QString>::failure(label.error());
    return label->value_or(call.window);
}

// Another window than the caller's only when the grant lists its label, or "*".
std::optional<QString> ownWindowUnlessAllowed(const Invocation& call) {
    const ArgReader args(call);
    const Result<QString> label = labelOf(call, args);
    if (!label || *label == call.window || call.scope.contains(*label) ||
        call.scope.contains(QStringLiteral("*")))
        return std::nullopt;
    return QStringLiteral("%1 may not act on window \"%2\" from window \"%3\"")
        .arg(call.command, *label, call.window);
}
} // namespace

QJsonObject WindowService::monitorInfo(const QScreen* screen) {
    const QRect g = screens::physicalGeometry(screen);
    return {{"name", screen->name()},
            {"scaleFactor", screen->devicePixelRatio()},
            {"position", point(g.x(), g.y())},
            {"size", size(g.width(), g.height())}};
}

void WindowService::attach(ServiceContext& context) {
    theme_ = new ThemeWatcher(this);
    connect(theme_, &ThemeWatcher::changed, this, [&context](const QString& theme) {
        context.emitAll(QStringLiteral("window:theme-changed"),
                        theme.isEmpty() ? QJsonValue() : QJsonValue(theme));
    });
    // Every window hears every window's focus; the label says whose it is.
    context.onWindowCreated(this, [this, &context](WebWindow& w) {
        connect(&w, &WebWindow::focusChanged, this, [&context, label = w.label()](bool focused) {
            context.emitAll(QStringLiteral("window:focus-changed"),
                            QJsonObject{{"label", label}, {"focused", focused}});
        });
    });
}

WebWindow* WindowService::target(const Invocation& call, const ArgReader& args,
                                 const Reply& reply) const {
    const Result<QString> label = labelOf(call, args);
    if (args.refused(reply))
        return nullptr;
    WebWindow* w = context().window(*label);
    if (!w)
        reply.fail(QStringLiteral("window not found: %1").arg(*label));
    return w;
}

Command WindowService::getter(const char* name, Getter get) {
    return Command{QStringLiteral("window|") + QLatin1String(name),
                   {QStringLiteral("core:default"), QStringLiteral("core:window:default")},
                   {},
                   [this, get = std::move(get)](const Invocation& call, const Reply& reply) {
                       const ArgReader args(call);
                       const WebWindow* w = target(call, args, reply);
                       if (!w)
                           return;
                       const QJsonValue value = get(*w, args);
                       if (!args.refused(reply))
                           reply.ok(value);
                   }};
}

Command WindowService::operation(const char* name, Operation apply) {
    return Command{QStringLiteral("window|") + QLatin1String(name),
                   {permissionIdOf(name)},
                   ownWindowUnlessAllowed,
                   [this, apply = std::move(apply)](const Invocation& call, const Reply& reply) {
                       const ArgReader args(call);
                       WebWindow* w = target(call, args, reply);
                       if (!w)
                           return;
                       const QString error = apply(*w, args);
                       if (args.refused(reply))
                           return;
                       error.isEmpty() ? reply.ok() : reply.fail(error);
                   }};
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

QList<Command> WindowService::commands() {
    using W = const WebWindow&;
    using A = const ArgReader&;
    QList<Command> rows{
        getter("is_focused", [](W w, A) { return w.pageFocused(); }),
        getter("is_visible", [](W w, A) { return w.isVisible(); }),
        getter("is_minimized", [](W w, A) { return w.isMinimized(); }),
        getter("is_maximized", [](W w, A) { return w.isMaximized(); }),
        getter("is_decorated",
               [](W w, A) { return !w.windowFlags().testFlag(Qt::FramelessWindowHint); }),
        getter("is_always_on_top",
               [](W w, A) { return w.windowFlags().testFlag(Qt::WindowStaysOnTopHint); }),
        getter("title", [](W w, A) { return w.windowTitle(); }),
        getter("is_composited", [](W w, A) { return w.translucent(); }),
        getter("scale_factor", [](W w, A) { return w.devicePixelRatioF(); }),
        getter("inner_size",
               [](W w, A) {
                   const QRect g = physicalOf(w, w.geometry());
                   return size(g.width(), g.height());
               }),
        getter("outer_size",
               [](W w, A) {
                   const QRect g = physicalOf(w, w.frameGeometry());
                   return size(g.width(), g.height());
               }),
        getter("inner_position",
               [](W w, A) {
                   const QRect g = physicalOf(w, w.geometry());
                   return point(g.x(), g.y());
               }),
        getter("outer_position",
               [](W w, A) {
                   const QRect g = physicalOf(w, w.frameGeometry());
                   return point(g.x(), g.y());
               }),
        getter("current_monitor",
               [](W w, A) {
                   const QScreen* s = w.screen();
                   return s ? QJsonValue(monitorInfo(s)) : QJsonValue();
               }),
        getter("primary_monitor",
               [](W, A) {
                   const QScreen* s = QGuiApplication::primaryScreen();
                   return s ? QJsonValue(monitorInfo(s)) : QJsonValue();
               }),
        getter("available_monitors",
               [](W, A) {
                   QJsonArray list;
                   for (const QScreen* s : QGuiApplication::screens())
                       list << monitorInfo(s);
                   return list;
               }),
        getter("monitor_from_point",
               [](W, A args) {
                   const auto x = args.i32(QStringLiteral("x"));
                   const auto y = args.i32(QStringLiteral("y"));
                   if (!x || !y)
                       return QJsonValue();
                   for (const QScreen* s : QGuiApplication::screens())
                       if (screens::physicalGeometry(s).contains(QPoint(*x, *y)))
                           return QJsonValue(monitorInfo(s));
                   return QJsonValue();
               }),
    };
    rows << Command{QStringLiteral("window|theme"),
                    {QStringLiteral("core:default"), QStringLiteral("core:window:default")},
                    {},
                    [this](const Invocation&, const Reply& reply) { answerTheme(reply); }};

    using M = WebWindow&;
    rows << operation("show", [](M w, A) {
        w.show();
        return QString();
    });
    rows << operation("hide", [](M w, A) {
        w.hide();
        return QString();
    });
    rows << operation("set_size", [](M w, A args) {
        // Logical pixels, as the page thinks in CSS pixels.
        const auto width = args.i32(QStringLiteral("width"));
        const auto height = args.i32(QStringLiteral("height"));
        if (!width || !height)
            return QString();
        if (*width <= 0 || *height <= 0)
            return QStringLiteral("window size must be positive");
        if (!w.config().resizable)
            w.setFixedSize(*width, *height);
        else
            w.resize(*width, *height);
        return QString();
    });
    rows << operation("set_position", [](M w, A args) {
        const auto x = args.i32(QStringLiteral("x"));
        const auto y = args.i32(QStringLiteral("y"));
        if (x && y)
            w.move(*x, *y);
        return QString();
    });
    // Size and place in one step, in the desktop's physical pixels: a pop-up lands exactly on
    // the work area of a scaled monitor, and does not flicker between two calls.
    rows << operation("set_geometry", [](M w, A args) {
        const auto x = args.i32(QStringLiteral("x"));
        const auto y = args.i32(QStringLiteral("y"));
        const auto width = args.i32(QStringLiteral("width"));
        const auto height = args.i32(QStringLiteral("height"));
        if (!x || !y || !width || !height)
            return QString();
        if (*width <= 0 || *height <= 0)
            return QStringLiteral("window size must be positive");
        const QRect logical = screens::logicalWindowRect(QRect(*x, *y, *width, *height));
        if (!w.config().resizable)
            w.setFixedSize(logical.size());
        w.setGeometry(logical);
        return QString();
    });
    rows << operation("set_always_on_top", [](M w, A args) {
        if (const auto on = args.boolean(QStringLiteral("alwaysOnTop")))
            w.setAlwaysOnTop(*on);
        return QString();
    });
    rows << operation("set_color_scheme", [](M w, A args) {
        const auto scheme = args.text(QStringLiteral("scheme"));
        if (!scheme)
            return QString();
        if (*scheme != QLatin1String("light") && *scheme != QLatin1String("dark"))
            return QStringLiteral("colour scheme must be \"light\" or \"dark\"");
        w.setColorScheme(*scheme);
        return QString();
    });
    rows << operation("set_focus", [](M w, A) {
        w.focusWindow();
        return QString();
    });
    rows << operation("minimize", [](M w, A) {
        w.showMinimized();
        return QString();
    });
    rows << operation("unminimize", [](M w, A) {
        w.unminimize();
        return QString();
    });
    return rows;
}

} // namespace framework
