// A start of an application that has only the single-instance service, for the tests: exits
// with 0 from the service when an instance runs already, with 3 when it became the first one.
#include "services/single_instance/single_instance_service.h"

#include "core/application.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication qapp(argc, argv);
    if (argc < 2)
        return 2;
    framework::AppContext context;
    context.config.identifier = QString::fromLocal8Bit(argv[1]);
    std::vector<std::unique_ptr<framework::Service>> services;
    services.push_back(std::make_unique<framework::SingleInstanceService>(nullptr));
    const framework::Application app(std::move(context), std::move(services), {}, {}, {});
    return 3;
}
