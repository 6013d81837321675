#pragma once

// Throwaway minisign key pairs and signatures, made by the minisign tool for the updater tests.

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace minisigntool {

class KeyPair {
public:
    QString error; // empty when the pair was made

    KeyPair() {
        if (!run({"-G", "-W", "-p", path("key.pub"), "-s", path("key.sec")}))
            error = QStringLiteral("the minisign tool could not make a key pair");
    }

    // What the manifest's updater settings carry: Base64 of the public-key file.
    QString publicKeyBase64() const {
        return QString::fromLatin1(read(path("key.pub")).toBase64());
    }

    // The signature file's text. `legacy` signs the bytes themselves ("Ed"), else their hash
    // ("ED").
    QByteArray
    sign(const QByteArray& bytes, bool legacy = false,
         const QString& trustedComment = QStringLiteral("timestamp:1 file:update")) const {
        QFile data(path("data"));
        data.open(QIODevice::WriteOnly);
        data.write(bytes);
        data.close();
        QStringList args{"-S",          "-s", path("key.sec"),  "-m",
                         path("data"),  "-x", path("data.sig"), "-t",
                         trustedComment};
        if (legacy)
            args.append("-l");
        return run(args) ? read(path("data.sig")) : QByteArray();
    }

private:
    QString path(const char* name) const { return dir_.filePath(QLatin1String(name)); }

    static QByteArray read(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static bool run(const QStringList& args) {
        QProcess minisign;
        minisign.setStandardInputFile(QProcess::nullDevice());
        minisign.start(QStringLiteral("minisign"), args);
        return minisign.waitForFinished(20000) && minisign.exitStatus() == QProcess::NormalExit &&
               minisign.exitCode() == 0;
    }

    QTemporaryDir dir_;
};

} // namespace minisigntool
