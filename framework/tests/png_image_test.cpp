#include "core/png_image.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// A picture saved as `format` under a name that says PNG.
QString savedAs(const QTemporaryDir& dir, const char* name, const char* format) {
    QImage picture(12, 7, QImage::Format_RGBA8888);
    picture.fill(Qt::red);
    const QString path = dir.filePath(QString::fromLatin1(name));
    EXPECT_TRUE(picture.save(path, format));
    return path;
}

TEST(ReadPng, ReadsAPngAndNothingElse) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        const char* what;
        QString path;
        QSize size; // empty: a null image
    } rows[] = {
        {"a PNG", savedAs(dir, "picture.png", "PNG"), QSize(12, 7)},
        {"another format under a PNG's name", savedAs(dir, "bitmap.png", "BMP"), QSize()},
        {"no file", dir.filePath(QStringLiteral("missing.png")), QSize()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const QImage read = framework::readPng(row.path);
        EXPECT_EQ(read.isNull(), row.size.isEmpty());
        if (!row.size.isEmpty())
            EXPECT_EQ(read.size(), row.size);
    }
}

// One transparent pixel, written as bytes so that no image code runs before the read.
constexpr unsigned char kOnePixelPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
    0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
    0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00, 0x00, 0x00, 0x0b, 0x49, 0x44, 0x41, 0x54, 0x78,
    0x9c, 0x63, 0x60, 0x00, 0x02, 0x00, 0x00, 0x05, 0x00, 0x01, 0x7a, 0x5e, 0xab, 0x3f,
    0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

bool imagePluginLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
}

// In a process of its own, where no other test has loaded a plugin already.
TEST(ReadPngDeathTest, LoadsNoImagePlugin) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("pixel.png"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(kOnePixelPng), sizeof kOnePixelPng);
    file.close();
    EXPECT_EXIT(
        {
            const bool read = framework::readPng(path).size() == QSize(1, 1);
            std::_Exit(read && !imagePluginLoaded() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
