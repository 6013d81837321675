#pragma once

#include <QTest>
#include <QVariant>
#include <QWebEnginePage>

#include <memory>

#include <gtest/gtest.h>

namespace testpage {

// Runs `script` in the page and waits for the value it leaves in window.__result.
inline QVariant resultOf(QWebEnginePage* page, const QString& script) {
    page->runJavaScript(QStringLiteral("window.__result = undefined;") + script);
    // Shared with the callbacks: an answer may come after the wait has given up.
    const auto result = std::make_shared<QVariant>();
    const bool left = QTest::qWaitFor(
        [&] {
            page->runJavaScript(QStringLiteral("window.__result"),
                                [result](const QVariant& value) { *result = value; });
            return result->isValid();
        },
        10000);
    EXPECT_TRUE(left) << "the page left no value in window.__result";
    return *result;
}

} // namespace testpage
