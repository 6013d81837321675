#pragma once

// One service run as the application runs it, without windows: a context that records what the
// service emits, and calls that go through the service's own rows (scope rule, then handler),
// with the scope the test grants.

#include "reply_capture.h"

#include "core/disk_writer.h"
#include "core/errors.h"
#include "core/event_hub.h"
#include "core/service.h"

#include <QHash>

#include <memory>

namespace testservice {

struct Emitted {
    QString window;
    quint64 page = 0; // 0 when sent to a window rather than to one of its pages
    QString event;
    QJsonValue payload;
};

class Harness : public framework::ServiceContext {
public:
    explicit Harness(framework::Service& service, framework::AppContext app = {})
        : app_(std::move(app)) {
        for (framework::Command& row : service.commands())
            rows_.insert(row.name, std::move(row));
        service.attachTo(*this);
    }

    void invoke(const framework::Invocation& call, const framework::Reply& reply) const {
        const auto row = rows_.constFind(call.command);
        if (row == rows_.constEnd())
            return reply.fail(framework::commandNotFound(call.command));
        if (row->scope)
            if (const std::optional<QString> refusal = row->scope(call))
                return reply.fail(*refusal);
        row->handler(call, reply);
    }

    std::shared_ptr<testreply::Answer> call(const QString& command, const QJsonObject& args,
                                            const QStringList& scope = {}, quint64 page = 1,
                                            const QString& window = QStringLiteral("main")) const {
        auto answer = std::make_shared<testreply::Answer>();
        invoke({window, command, args, scope, page}, testreply::into(answer));
        return answer;
    }

    void pageGone(const QString& window, quint64 page) { resources_.pageGone(window, page); }

    QList<Emitted> emitted;
    QHash<QString, QStringList> grants; // command -> scope, for grant()

    // ServiceContext
    const framework::AppContext& appContext() const override { return app_; }
    framework::WebWindow* window(const QString&) const override { return nullptr; }
    QList<framework::WebWindow*> windows() const override { return {}; }
    void onWindowCreated(QObject*, std::function<void(framework::WebWindow&)>) override {}
    framework::EventHub& events() override { return events_; }
    void emitTo(const QString& label, const QString& event, const QJsonValue& payload) override {
        emitted.append({label, 0, event, payload});
    }
    void emitAll(const QString& event, const QJsonValue& payload) override {
        emitted.append({QStringLiteral("*"), 0, event, payload});
    }
    void emitToPage(const framework::PageRef& page, const QString& event,
                    const QJsonValue& payload) override {
        emitted.append({page.window, page.page, event, payload});
    }
    framework::PageResources& pageResources() override { return resources_; }
    framework::DiskWriter& diskWriter() override { return writer_; }
    std::optional<QStringList> grant(const QString&, const QString& command) const override {
        const auto it = grants.constFind(command);
        return it == grants.constEnd() ? std::nullopt : std::optional<QStringList>(*it);
    }
    framework::Service* service(const QString&) const override { return nullptr; }
    void addPageScript(const QString& source) override { pageScripts << source; }
    void handleNewWindowRequests(NewWindowHandler handler) override {
        newWindow = std::move(handler);
    }
    void exit(int code) override { exitCode = code; }

    QStringList pageScripts;
    NewWindowHandler newWindow;
    std::optional<int> exitCode;

private:
    framework::AppContext app_;
    QHash<QString, framework::Command> rows_;
    framework::EventHub events_;
    framework::PageResources resources_;
    framework::DiskWriter writer_;
};

} // namespace testservice
