#pragma once

#include "asset_table.h"

#include <QThreadPool>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

namespace framework {

// Must run before the QApplication exists.
void registerAppScheme(const QByteArray& scheme);

// The asset table's path for an address of the application's origin ("/" is the document).
QString assetPathOf(const QUrl& url);

// Serves the asset table under the application's scheme; HTML gets the policy as a meta element.
class AssetSchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    AssetSchemeHandler(const AssetTable& assets, QString policy, QObject* parent);

    void requestStarted(QWebEngineUrlRequestJob* job) override;

    static QByteArray mimeType(const QString& path);

    // A compressed file this large decodes off the GUI thread; its reply then waits for a turn of
    // the GUI thread's queue, which a smaller one is not worth.
    static constexpr std::size_t kDecodeOnPoolFrom = 64 * 1024;

private:
    void replyDecodedOnPool(QWebEngineUrlRequestJob* job, const EmbeddedAsset& asset,
                            const QByteArray& type);

    const AssetTable& assets_;
    QString policy_;
    // Large files decode here, not on the GUI thread, which answers the page's calls meanwhile.
    QThreadPool decoders_;
};

} // namespace framework
