#include "setup.h"

QString setup_app(framework::Application& app) {
    Q_UNUSED(app);
    return {};
}
