#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <span>

namespace framework {

// One embedded file, stored Brotli-compressed (or as it is, for small tables made by hand). Its
// bytes must outlive every decode of it, which may run on another thread.
struct EmbeddedAsset {
    const char* path; // exact page path, e.g. "/index.html"
    const unsigned char* data;
    std::size_t compressedSize;
    std::size_t size;
    bool compressed = true;
};

// Read-only table of the page files compiled into the program.
class AssetTable {
public:
    AssetTable() = default;
    AssetTable(std::span<const EmbeddedAsset> assets, QStringList scriptHashes,
               QHash<QString, QStringList> pageHashes);

    // Exact-path lookup; the bytes come back decompressed. Unknown path or a damaged entry: none.
    std::optional<QByteArray> get(const QString& path) const;
    // The entry itself, to decode elsewhere.
    std::optional<EmbeddedAsset> find(const QString& path) const;
    // Safe on any thread. A damaged entry: none.
    static std::optional<QByteArray> decode(const EmbeddedAsset& asset);
    bool contains(const QString& path) const { return byPath_.contains(path); }
    QStringList paths() const;

    const QStringList& scriptHashes() const { return scriptHashes_; }
    QStringList pageHashes(const QString& path) const { return pageHashes_.value(path); }

private:
    QHash<QString, EmbeddedAsset> byPath_;
    QStringList scriptHashes_;
    QHash<QString, QStringList> pageHashes_;
};

} // namespace framework
