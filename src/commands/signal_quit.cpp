#include "signal_quit.h"

#include "core/application.h"
#include "core/quit_signals.h"

#include <QDebug>
#include <QTimer>

#include <chrono>

namespace {

const QString kMain = QStringLiteral("main");
const QString kQuitEvent = QStringLiteral("main:quit");
constexpr std::chrono::seconds kPageQuitBound(3);

} // namespace

void quit_on_signals(framework::Application& app) {
    auto* quitSignals = new framework::QuitSignals(
        [&app, asked = false]() mutable {
            if (asked || !app.events().listens(kMain, kQuitEvent))
                return app.exit(0);
            asked = true;
            app.beginQuit();
            // A signal to the whole process group (a logout) ends the renderer too: with the main
            // page gone, nothing is left to finish the quit.
            QObject::connect(&app, &framework::Application::pageGone, &app,
                             [&app](const QString& window) {
                                 if (window == kMain)
                                     app.exit(0);
                             });
            app.emitTo(kMain, kQuitEvent, QJsonValue::Null);
            QTimer::singleShot(kPageQuitBound, &app, [&app] { app.exit(0); });
        },
        &app);
    if (!quitSignals->error().isEmpty())
        qWarning().noquote() << "quit signals:" << quitSignals->error();
}
