/*
 * Signs a small package with a throwaway key pair and checks what the updater's minisign code
 * accepts and refuses. Each test gets a fresh fixture whose setup decodes the public key that
 * verification needs. A signature passes through two layers, an outer Base64 text and the
 * line-based minisign file inside it, and the refusal tests break one layer at a time to pin the
 * exact error text of each.
 */
#include "minisign_tool.h"

#include "services/updater/minisign.h"

#include <gtest/gtest.h>

using namespace framework::updater;

namespace {

class UpdaterMinisignTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Key generation can fail; the tests are then skipped, not failed. The check must come
        // before the public key is decoded.
        if (!keys.error.isEmpty())
            GTEST_SKIP() << keys.error.toStdString();
        auto decoded = decodeMinisignKey(keys.publicKeyBase64());
        ASSERT_TRUE(decoded.ok()) << decoded.error().toStdString();
        key = decoded.takeValue();
    }

    static QString base64(const QByteArray& bytes) { return QString::fromLatin1(bytes.toBase64()); }

    minisigntool::KeyPair keys;
    MinisignKey key;
    // The length 4 covers the marker byte and `ELF`. The literal is split because `E` is a hex
    // digit and would otherwise be read as part of the `\x7f` escape.
    const QByteArray package = QByteArray("\x7f"
                                          "ELF",
                                          4) +
                               QByteArray(5000, 'p');
};

} // namespace

TEST_F(UpdaterMinisignTest, PassesBothAlgorithmsAndKeepsTheTrustedComment) {
    for (const bool legacy : {false, true}) {
        const auto verified =
            verifyMinisign(package, base64(keys.sign(package, legacy, "timestamp:5 file:u")), key);
        // The streamed message is evaluated only when the assertion fails, so `error()` is not
        // called on a successful result.
        ASSERT_TRUE(verified.ok()) << legacy << verified.error().toStdString();
        EXPECT_EQ(verified.value().bytes(), package);
        EXPECT_EQ(verified.value().trustedComment(), "timestamp:5 file:u");
    }
    // Windows line ends are the same file.
    QByteArray crlf = keys.sign(package);
    crlf.replace("\n", "\r\n");
    EXPECT_TRUE(verifyMinisign(package, base64(crlf), key).ok());
}

// The faults an update can carry, each with its text and without a file left behind, are the
// install tests' table; these are the other ways a signature file can be malformed.
TEST_F(UpdaterMinisignTest, RefusesAMalformedSignatureFile) {
    const QByteArray signature = keys.sign(package);
    QList<QByteArray> lines = signature.split('\n');
    // Works on a copy of the lines, so every row starts from the intact signature and differs in
    // one line. Index 0 is the untrusted comment, 1 the signature, 2 the trusted comment and 3 the
    // global signature.
    const auto withLine = [&lines](int index, const QByteArray& line) {
        QList<QByteArray> changed = lines;
        changed[index] = line;
        return changed.join('\n');
    };
    const QString notDecodable =
        "The update signature cannot be decoded: it must be valid Base64 and hold the contents of "
        "the release's minisign signature file";
    const QString invalid = "Invalid encoding in minisign data";
    struct Row {
        const char* name;
        QString signature;
        QString error;
    };
    // The first two rows fail at the outer Base64 layer. The others are wrapped by `base64()`, so
    // they pass it and fail inside the file. Cutting the global signature to 40 characters leaves
    // 30 bytes, where an Ed25519 signature has 64.
    const Row rows[] = {
        {"no signature", "", notDecodable},
        {"the signature file itself instead of its Base64", QString::fromLatin1(signature),
         notDecodable},
        {"a short global signature", base64(withLine(3, lines[3].left(40))), invalid},
        {"a signature line that is no Base64", base64(withLine(1, "RUR*")), invalid},
        {"no trusted comment", base64(withLine(2, "comment: timestamp:1")), invalid},
        {"no untrusted comment", base64(withLine(0, "comment")), invalid},
        {"a missing line", base64(lines.mid(0, 3).join('\n')), invalid},
    };
    for (const Row& row : rows) {
        const auto verified = verifyMinisign(package, row.signature, key);
        ASSERT_FALSE(verified.ok()) << row.name;
        EXPECT_EQ(verified.error(), row.error) << row.name;
    }
}

TEST_F(UpdaterMinisignTest, RefusesAPublicKeyItCannotUse) {
    const QByteArray file = QByteArray::fromBase64(keys.publicKeyBase64().toLatin1());
    const QList<QByteArray> lines = file.split('\n');
    // The decoded key line begins with its two-byte algorithm id. Overwriting just these bytes
    // keeps the length right, so the row reaches the algorithm check and not the encoding error.
    QByteArray otherAlgorithm = QByteArray::fromBase64(lines[1]);
    otherAlgorithm.replace(0, 2, "XY");
    struct Row {
        QString base64;
        QString error;
    };
    // Again from the outer layer inwards: no Base64, a missing comment line, a key cut to 20
    // characters (15 bytes), then a well-formed key with an unknown algorithm.
    const Row rows[] = {
        {"%%%", "The updater public key cannot be decoded: it must be valid Base64 of a minisign "
                "public-key file"},
        {QString::fromLatin1(lines[1]), "Invalid encoding in minisign data"}, // the key line alone
        {base64(lines[0] + "\n" + lines[1].left(20) + "\n"), "Invalid encoding in minisign data"},
        {base64(lines[0] + "\n" + otherAlgorithm.toBase64() + "\n"),
         "This signature algorithm is not supported by this implementation"},
    };
    for (const Row& row : rows) {
        const auto decoded = decodeMinisignKey(row.base64);
        ASSERT_FALSE(decoded.ok()) << row.base64.toStdString();
        EXPECT_EQ(decoded.error(), row.error) << row.base64.toStdString();
    }
}
