#pragma once

#include "window_config.h"

#include <QDeadlineTimer>
#include <QList>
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
    // `runtimeScript` runs in every document of the window before the page's own scripts.
    WebWindow(Application& app, const WindowConfig& config, QWebEngineProfile* profile,
              QString runtimeScript);

    QString label() const { return config_.label; }
    const WindowConfig& config() const { return config_; }
    Bridge* bridge() const { return bridge_; }

    // Changes with every document the window loads; calls from an older page are dropped.
    quint64 pageId() const { return pageId_; }
    // Whether the document shown now is one of the application's own pages.
    bool showsAppPage() const;
    // The window's own page from the manifest.
    void loadStartPage();

    // Whether the window sees through where its page draws nothing: asked for, and a compositor
    // runs (without one the window stays opaque). A hidden window answers for its next showing,
    // which takes the compositor as it then finds it.
    bool translucent() const;
    void setVisible(bool visible) override;

    // Focus as the page is told it (see updateFocus); QWidget::hasFocus means keyboard focus.
    bool pageFocused() const { return reportedFocus_; }
    void setAlwaysOnTop(bool on);
    // "light" or "dark", as the page draws itself; its dialogs follow it. Empty until reported.
    QString colorScheme() const { return colorScheme_; }
    void setColorScheme(const QString& scheme) { colorScheme_ = scheme; }
    void unminimize();
    void focusWindow();

signals:
    // A handler may call event->ignore() to keep the window.
    void closeRequested(QCloseEvent* event);
    void focusChanged(bool focused);
    void pageReset(quint64 oldPage);
    // A load of its page finished, or the window gave up loading it again after crashes: what
    // waits for its page goes on.
    void pageSettled();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    friend Application& applicationOf(const WebWindow& window);
    void applyConfig();
    void followCompositor();
    void updateFocus();
    void reportFocus(bool focused);
    void installPage();
    void resetPage();
    void reloadUnlessLooping(const QString& why);
    void checkRuntime();

    Application& app_;
    WindowConfig config_;
    QWebEngineProfile* profile_;
    QString runtimeScript_;
    QWebEnginePage* appPage_ = nullptr;
    Bridge* bridge_;
    QWebChannel* channel_;
    quint64 pageId_ = 1;
    bool reportedFocus_ = false;
    bool showedAppPage_ = false; // the window has shown one of the application's pages
    bool translucent_ = false;
    QString colorScheme_;
    QList<QDeadlineTimer> recentReloads_; // after a renderer crash, each expiring a minute later
};

} // namespace framework
