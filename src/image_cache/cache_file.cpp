#include "cache_file.h"

#include "sniff_mime.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <filesystem>
#include <system_error>

Outcome<QString> cache_folder(const QString& cacheRoot, const QString& kind) {
    const QString folder = QDir(cacheRoot).filePath(kind);
    std::error_code error;
    std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), error);
    if (error)
        return Outcome<QString>::failure(QString::fromStdString(error.message()));
    return Outcome<QString>::success(folder);
}

QString cache_file_path(const QString& folder, const QString& urlText) {
    const QByteArray digest =
        QCryptographicHash::hash(urlText.toUtf8(), QCryptographicHash::Sha256);
    return QDir(folder).filePath(QString::fromLatin1(digest.toHex()));
}

bool cache_entry_exists(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

Outcome<QByteArray> read_cache_file(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Outcome<QByteArray>::failure(file.errorString());
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return Outcome<QByteArray>::failure(file.errorString());
    return Outcome<QByteArray>::success(std::move(bytes));
}

std::optional<QString> write_cache_file(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return file.errorString();
    return std::nullopt;
}

QString image_data_url(const QByteArray& bytes) {
    return QStringLiteral("data:") + sniff_mime(bytes) + QStringLiteral(";base64,") +
           QString::fromLatin1(bytes.toBase64());
}
