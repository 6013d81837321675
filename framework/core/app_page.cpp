#include "app_page.h"

#include "application.h"
#include "application_access.h"
#include "file_chooser.h"
#include "web_window.h"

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
QString titleOf(const WebWindow& window) {
    return applicationOf(window).appContext().config.productName;
}
} // namespace

void AppPage::javaScriptAlert(const QUrl&, const QString& message) {
    QMessageBox box(QMessageBox::Information, titleOf(window_), message, QMessageBox::Ok, &window_);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool AppPage::javaScriptConfirm(const QUrl&, const QString& message) {
    QMessageBox box(QMessageBox::Question, titleOf(window_), message,
                    QMessageBox::Ok | QMessageBox::Cancel, &window_);
    box.setTextFormat(Qt::PlainText);
    return box.exec() == QMessageBox::Ok;
}

// The application's pages ask nothing through prompt(); one is answered as cancelled rather than
// shown in a dialog that would render its text as rich text.
bool AppPage::javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) {
    return false;
}

QStringList AppPage::chooseFiles(FileSelectionMode mode, const QStringList&,
                                 const QStringList& acceptedMimeTypes) {
    return chooseFilesFor(&window_, mode, acceptedMimeTypes);
}

} // namespace framework
