#include "app_manifest.h"

#include "core/asset_scheme.h"

#include <QApplication>

#include <gtest/gtest.h>

// One application object for every test; tests that need an event loop spin it themselves. The
// program's scheme is registered first, as the program does, so pages have their real origin.
int main(int argc, char** argv) {
    framework::registerAppScheme(manifest::kScheme);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
