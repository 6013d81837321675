#include "core/dialog_palette.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

double channel(double c) {
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& c) {
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor& a, const QColor& b) {
    const auto [dark, light] = std::minmax({luminance(a), luminance(b)});
    return (light + 0.05) / (dark + 0.05);
}

} // namespace

TEST(DialogPalette, DarkSchemeDrawsReadableLightTextOnDarkSurfaces) {
    const QPalette p = framework::dialogPalette(QStringLiteral("dark"));
    EXPECT_LT(luminance(p.color(QPalette::Window)), 0.05);
    const std::pair<QPalette::ColorRole, QPalette::ColorRole> pairs[] = {
        {QPalette::WindowText, QPalette::Window},
        {QPalette::ButtonText, QPalette::Button},
        {QPalette::Text, QPalette::Base},
        {QPalette::HighlightedText, QPalette::Highlight},
    };
    for (const auto& [text, surface] : pairs)
        EXPECT_GE(contrast(p.color(text), p.color(surface)), 4.5) << text << " on " << surface;
}

TEST(DialogPalette, AnyOtherSchemeKeepsTheApplicationsPalette) {
    for (const QString& scheme : {QStringLiteral("light"), QString(), QStringLiteral("Dark")})
        EXPECT_EQ(framework::dialogPalette(scheme), QApplication::palette())
            << scheme.toStdString();
}
