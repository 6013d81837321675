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
    const auto it = byPath_.constFind(path);
    if (it == byPath_.constEnd())
        return std::nullopt;
    if (!it->compressed)
        return QByteArray(reinterpret_cast<const char*>(it->data), qsizetype(it->size));
    QByteArray out(qsizetype(it->size), Qt::Uninitialized);
    std::size_t decoded = it->size;
    const auto status = BrotliDecoderDecompress(it->compressedSize, it->data, &decoded,
                                                reinterpret_cast<uint8_t*>(out.data()));
    if (status != BROTLI_DECODER_RESULT_SUCCESS || decoded != it->size)
        return std::nullopt;
    return out;
}

QStringList AssetTable::paths() const {
    QStringList out = byPath_.keys();
    out.sort();
    return out;
}

} // namespace framework
