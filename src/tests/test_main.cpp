#include <QApplication>

#include <gtest/gtest.h>

// One application object for every test; tests that need an event loop spin it themselves.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
