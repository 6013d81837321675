// A start of an application that has the single-instance service and one more, for the tests:
// exits with 0 through the normal return when an instance runs already (and the service after it
// never started), with 3 when it became the first one.
#include "services/single_instance/single_instance_service.h"

#include "core/builder.h"

#include <QCoreApplication>

namespace {

class LaterService : public framework::Service {
public:
    explicit LaterService(bool* attached)
        : attached_(attached) {}
    QString name() const override { return QStringLiteral("later"); }
    QList<framework::Command> commands() override { return {}; }

protected:
    void attach(framework::ServiceContext&) override { *attached_ = true; }

private:
    bool* attached_;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication qapp(argc, argv);
    if (argc < 2)
        return 2;
    framework::AppContext context;
    context.config.identifier = QString::fromLocal8Bit(argv[1]);
    bool laterAttached = false;
    QString error;
    const auto app = framework::Builder()
                         .plugin(std::make_unique<framework::SingleInstanceService>(nullptr))
                         .plugin(std::make_unique<LaterService>(&laterAttached))
                         .build(std::move(context), &error);
    if (!app)
        return 2;
    if (const std::optional<int> code = app->exitBeforeStart())
        return laterAttached ? 4 : *code;
    return 3;
}
