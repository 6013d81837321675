#include "minisign.h"

#include <QList>

#include <sodium.h>

namespace framework::updater {

namespace {

const QString kInvalidEncoding = QStringLiteral("Invalid encoding in minisign data");
const QByteArray kUntrustedPrefix = "untrusted comment: ";
const QByteArray kTrustedPrefix = "trusted comment: ";
constexpr qsizetype kAlgorithmSize = 2;
constexpr qsizetype kKeyIdSize = 8;

std::optional<QByteArray> strictBase64(const QByteArray& text) {
    auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return std::nullopt;
    return std::move(decoded.decoded);
}

// The file's lines without line ends; a final line end adds no line.
QList<QByteArray> linesOf(const QByteArray& file) {
    QList<QByteArray> lines = file.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    return lines;
}

// A line of the form prefix + Base64 of exactly `size` bytes.
std::optional<QByteArray> decodedLine(const QByteArray& line, qsizetype size) {
    auto decoded = strictBase64(line);
    if (!decoded || decoded->size() != size)
        return std::nullopt;
    return decoded;
}

bool verifyEd25519(const QByteArray& signature, const QByteArray& message, const QByteArray& key) {
    return crypto_sign_verify_detached(
               reinterpret_cast<const unsigned char*>(signature.constData()),
               reinterpret_cast<const unsigned char*>(message.constData()), quint64(message.size()),
               reinterpret_cast<const unsigned char*>(key.constData())) == 0;
}

QByteArray blake2b512(const QByteArray& bytes) {
    QByteArray hash(crypto_generichash_BYTES_MAX, Qt::Uninitialized);
    crypto_generichash(reinterpret_cast<unsigned char*>(hash.data()), size_t(hash.size()),
                       reinterpret_cast<const unsigned char*>(bytes.constData()),
                       quint64(bytes.size()), nullptr, 0);
    return hash;
}

} // namespace

Outcome<MinisignKey> decodeMinisignKey(const QString& base64) {
    const auto file = strictBase64(base64.toLatin1());
    if (!file)
        return Outcome<MinisignKey>::failure(QStringLiteral(
            "The updater public key cannot be decoded: it must be valid Base64 of a minisign "
            "public-key file"));
    const QList<QByteArray> lines = linesOf(*file);
    if (lines.size() != 2 || !lines[0].startsWith(kUntrustedPrefix))
        return Outcome<MinisignKey>::failure(kInvalidEncoding);
    const auto decoded =
        decodedLine(lines[1], kAlgorithmSize + kKeyIdSize + crypto_sign_PUBLICKEYBYTES);
    if (!decoded)
        return Outcome<MinisignKey>::failure(kInvalidEncoding);
    if (decoded->left(kAlgorithmSize) != "Ed")
        return Outcome<MinisignKey>::failure(
            QStringLiteral("This signature algorithm is not supported by this implementation"));
    return Outcome<MinisignKey>::success(
        {decoded->mid(kAlgorithmSize, kKeyIdSize), decoded->mid(kAlgorithmSize + kKeyIdSize)});
}

Outcome<VerifiedPackage> verifyMinisign(QByteArray bytes, const QString& signatureBase64,
                                        const MinisignKey& key) {
    using Result = Outcome<VerifiedPackage>;
    if (sodium_init() < 0)
        return Result::failure(QStringLiteral("the signature library could not start"));
    const auto file = strictBase64(signatureBase64.toLatin1());
    if (!file)
        return Result::failure(QStringLiteral(
            "The update signature cannot be decoded: it must be valid Base64 and hold the "
            "contents of the release's minisign signature file"));
    const QList<QByteArray> lines = linesOf(*file);
    if (lines.size() != 4 || !lines[0].startsWith(kUntrustedPrefix) ||
        !lines[2].startsWith(kTrustedPrefix))
        return Result::failure(kInvalidEncoding);
    const auto signatureLine =
        decodedLine(lines[1], kAlgorithmSize + kKeyIdSize + crypto_sign_BYTES);
    const auto globalSignature = decodedLine(lines[3], crypto_sign_BYTES);
    if (!signatureLine || !globalSignature)
        return Result::failure(kInvalidEncoding);

    const QByteArray algorithm = signatureLine->left(kAlgorithmSize);
    const QByteArray signature = signatureLine->mid(kAlgorithmSize + kKeyIdSize);
    if (algorithm != "Ed" && algorithm != "ED")
        return Result::failure(QStringLiteral("Unexpected signature algorithm"));
    if (signatureLine->mid(kAlgorithmSize, kKeyIdSize) != key.keyId)
        return Result::failure(
            QStringLiteral("The signature was created with a different key than the one provided"));
    const bool prehashed = algorithm == "ED";
    if (!verifyEd25519(signature, prehashed ? blake2b512(bytes) : bytes, key.key))
        return Result::failure(QStringLiteral("The signature verification failed"));
    const QByteArray trustedComment = lines[2].mid(kTrustedPrefix.size());
    if (!verifyEd25519(*globalSignature, signature + trustedComment, key.key))
        return Result::failure(
            QStringLiteral("The trusted comment of the signature failed verification"));
    return Result::success(VerifiedPackage(std::move(bytes), trustedComment));
}

} // namespace framework::updater
