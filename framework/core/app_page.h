#pragma once

#include <QWebEnginePage>

#include <functional>

namespace framework {

class WebWindow;

// The page of a window. It keeps the main frame on the application's own pages: an address of
// another origin, or of the origin but with no asset, would take the window off the application.
// A refused navigation still reports a load that starts and fails while the running document
// stays, so only an accepted one means a new document. Its dialogs show their text as plain text:
// a confirm may carry titles that a server wrote; for the same reason its console lines reach the
// log escaped and cut (`consoleLine`). Dialogs follow the colour scheme the page reported.
class AppPage : public QWebEnginePage {
    Q_OBJECT
public:
    AppPage(WebWindow& window, QWebEngineProfile* profile, std::function<void()> newDocument);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    void javaScriptAlert(const QUrl& origin, const QString& message) override;
    bool javaScriptConfirm(const QUrl& origin, const QString& message) override;
    bool javaScriptPrompt(const QUrl& origin, const QString& message, const QString& defaultValue,
                          QString* result) override;
    QStringList chooseFiles(FileSelectionMode mode, const QStringList& oldFiles,
                            const QStringList& acceptedMimeTypes) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                  int lineNumber, const QString& sourceId) override;

private:
    WebWindow& window_;
    std::function<void()> newDocument_;
};

} // namespace framework
