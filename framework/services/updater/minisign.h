#pragma once

#include "outcome.h"

#include <QByteArray>
#include <QString>

namespace framework::updater {

// An Ed25519 public key from a minisign public-key file.
struct MinisignKey {
    QByteArray keyId; // 8 bytes
    QByteArray key;   // 32 bytes
};

// Bytes whose minisign signature has passed. Only the verifier makes one, so whatever takes a
// VerifiedPackage can write and run nothing else.
class VerifiedPackage {
public:
    const QByteArray& bytes() const { return bytes_; }
    const QByteArray& trustedComment() const { return trustedComment_; }

private:
    friend Outcome<VerifiedPackage> verifyMinisign(QByteArray bytes, const QString& signatureBase64,
                                                   const MinisignKey& key);
    VerifiedPackage(QByteArray bytes, QByteArray trustedComment)
        : bytes_(std::move(bytes))
        , trustedComment_(std::move(trustedComment)) {}

    QByteArray bytes_;
    QByteArray trustedComment_;
};

// `base64` is the Base64 of the public-key file ("untrusted comment: ..." and the key line).
Outcome<MinisignKey> decodeMinisignKey(const QString& base64);

// `signatureBase64` is the Base64 of the signature file: untrusted comment, signature line
// (algorithm "Ed" over the bytes, or "ED" over their BLAKE2b-512 hash), trusted comment, and the
// global signature over the signature and the trusted comment. Both signatures must pass.
Outcome<VerifiedPackage> verifyMinisign(QByteArray bytes, const QString& signatureBase64,
                                        const MinisignKey& key);

} // namespace framework::updater
