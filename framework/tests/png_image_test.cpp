#include "core/png_image.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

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

} // namespace
