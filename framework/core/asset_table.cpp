#include "asset_table.h"

#include <brotli/decode.h>

namespace framework {

AssetTable::AssetTable(std::span<const EmbeddedAsset> assets, QStringList scriptHashes,
                       QHash<QString, QStringList> pageHashes)
    : scriptHashes_(std::move(scriptHashes))
    , pageHashes_(std::move(pageHashes)) {
    for (const EmbeddedAsset& a : assets)
        byPath_.insert(QString::fromUtf8(a.path), a);
}

std::optional<QByteArray> AssetTable::get(const QString& path) const {
    const std::optional<EmbeddedAsset> asset = find(path);
    return asset ? decode(*asset) : std::nullopt;
}

std::optional<EmbeddedAsset> AssetTable::find(const QString& path) const {
    const auto it = byPath_.constFind(path);
    if (it == byPath_.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<QByteArray> AssetTable::decode(const EmbeddedAsset& asset) {
    if (!asset.compressed)
        return QByteArray(reinterpret_cast<const char*>(asset.data), qsizetype(asset.size));
    QByteArray out(qsizetype(asset.size), Qt::Uninitialized);
    std::size_t decoded = asset.size;
    const auto status = BrotliDecoderDecompress(asset.compressedSize, asset.data, &decoded,
                                                reinterpret_cast<uint8_t*>(out.data()));
    if (status != BROTLI_DECODER_RESULT_SUCCESS || decoded != asset.size)
        return std::nullopt;
    return out;
}

QStringList AssetTable::paths() const {
    QStringList out = byPath_.keys();
    out.sort();
    return out;
}

} // namespace framework
