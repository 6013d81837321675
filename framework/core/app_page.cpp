#include "app_page.h"

#include "application.h"
#include "application_access.h"
#include "console_line.h"
#include "dialog_palette.h"
#include "file_chooser.h"
#include "web_window.h"

#include <QLoggingCategory>
#include <QMessageBox>

namespace framework {

AppPage::AppPage(WebWindow& window, QWebEngineProfile* profile, std::function<void()> newDocument)
    : QWebEnginePage(profile, &window)
    , window_(window)
    , newDocument_(std::move(newDocument)) {}

bool AppPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) {
    if (!isMainFrame)
        return true;
    if (!applicationOf(window_).isAppPage(url))
        return false;
    newDocument_();
    return true;
}

namespace {
// The engine's own category for page console lines, with its threshold: warnings and errors.
Q_LOGGING_CATEGORY(pageConsole, "js", QtWarningMsg)

QString titleOf(const WebWindow& window) {
    return applicationOf(window).appContext().config.productName;
}
} // namespace

void AppPage::javaScriptAlert(const QUrl&, const QString& message) {
    QMessageBox box(QMessageBox::Information, titleOf(window_), message, QMessageBox::Ok, &window_);
    box.setTextFormat(Qt::PlainText);
    box.setPalette(dialogPalette(window_.colorScheme()));
    box.exec();
}

bool AppPage::javaScriptConfirm(const QUrl&, const QString& message) {
    QMessageBox box(QMessageBox::Question, titleOf(window_), message,
                    QMessageBox::Ok | QMessageBox::Cancel, &window_);
    box.setTextFormat(Qt::PlainText);
    box.setPalette(dialogPalette(window_.colorScheme()));
    return box.exec() == QMessageBox::Ok;
}

// The application's pages ask nothing through prompt(); one is answered as cancelled rather than
// shown in a dialog that would render its text as rich text.
bool AppPage::javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) {
    return false;
}

QStringList AppPage::chooseFiles(FileSelectionMode mode, const QStringList&,
                                 const QStringList& acceptedMimeTypes) {
    return chooseFilesFor(&window_, mode, acceptedMimeTypes, dialogPalette(window_.colorScheme()));
}

void AppPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                       int, const QString&) {
    switch (level) {
    case InfoMessageLevel:
        qCInfo(pageConsole).noquote() << consoleLine(message);
        break;
    case WarningMessageLevel:
        qCWarning(pageConsole).noquote() << consoleLine(message);
        break;
    case ErrorMessageLevel:
        qCCritical(pageConsole).noquote() << consoleLine(message);
        break;
    }
}

} // namespace framework
