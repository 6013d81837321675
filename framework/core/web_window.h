#pragma once

#include "window_config.h"

#include <QWebEngineView>

class QCloseEvent;
class QWebChannel;

namespace framework {

class Application;
class Bridge;

// A top-level window showing one page of the application's origin.
class WebWindow : public QWebEngineView {
    Q_OBJECT
public:
    WebWindow(Application& app, const WindowConfig& config, QWebEngineProfile* profile);

    QString label() const { return config_.label; }
    const WindowConfig& config() const { return config_; }
    Bridge* bridge() const { return bridge_; }

    // Changes with every document the window loads; calls from an older page are dropped.
    quint64 pageId() const { return pageId_; }
    bool isAppOrigin(const QUrl& url) const;

    bool hasFocus() const { return reportedFocus_; }
    void setAlwaysOnTop(bool on);
    void unminimize();
    void focusWindow();

signals:
    // A handler may call event->ignore() to keep the window.
    void closeRequested(QCloseEvent* event);
    void focusChanged(bool focused);
    void pageReset(quint64 oldPage);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    friend Application& applicationOf(const WebWindow& window);
    void applyConfig();
    void updateFocus();
    void reportFocus(bool focused);
    void resetPage();

    Application& app_;
    WindowConfig config_;
    Bridge* bridge_;
    QWebChannel* channel_;
    quint64 pageId_ = 1;
    bool reportedFocus_ = false;
};

} // namespace framework
