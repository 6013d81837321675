#include "credential_backend.h"

#include <qt6keychain/keychain.h>

#include <QLibrary>
#include <QThreadPool>

#include <mutex>

namespace framework {

namespace {

// The keychain loads the Secret Service library at its first job, on the GUI thread: 7-10 ms at
// start, while the first page loads. Loaded on a pool thread as the backend is made, it is
// usually in place by then; if not, the job's own load waits for this one. A library that cannot
// be loaded is the job's to report.
void loadSecretServiceInBackground() {
#ifdef Q_OS_LINUX
    static std::once_flag once;
    std::call_once(once, [] {
        // The application waits for the global pool as it ends.
        QThreadPool::globalInstance()->start([] {
            QLibrary library(QStringLiteral("secret-1"), 0);
            library.load();
        });
    });
#endif
}

class KeychainBackend : public CredentialBackend {
public:
    KeychainBackend(QString service, QString key)
        : service_(std::move(service))
        , key_(std::move(key)) {}

    void read(Done done) override {
        start(new QKeychain::ReadPasswordJob(service_), [done](QKeychain::Job* job) {
            if (job->error() == QKeychain::EntryNotFound)
                return done({});
            if (job->error() != QKeychain::NoError)
                return done({failure(job), std::nullopt});
            done({{}, static_cast<QKeychain::ReadPasswordJob*>(job)->textData()});
        });
    }

    void write(const QString& secret, Done done) override {
        auto* job = new QKeychain::WritePasswordJob(service_);
        job->setTextData(secret);
        start(job, [done](QKeychain::Job* job) { done({failure(job), std::nullopt}); });
    }

    void remove(Done done) override {
        start(new QKeychain::DeletePasswordJob(service_), [done](QKeychain::Job* job) {
            if (job->error() == QKeychain::EntryNotFound)
                return done({});
            done({failure(job), std::nullopt});
        });
    }

private:
    static QString failure(const QKeychain::Job* job) {
        if (job->error() == QKeychain::NoError)
            return {};
        return QStringLiteral("the credential storage failed: %1").arg(job->errorString());
    }

    // A job has no parent on purpose: it deletes itself once it finishes, and the keychain may
    // finish it after everything that asked for it is gone.
    void start(QKeychain::Job* job, std::function<void(QKeychain::Job*)> finished) const {
        job->setAutoDelete(true);
        job->setInsecureFallback(false);
        job->setKey(key_);
        QObject::connect(job, &QKeychain::Job::finished, std::move(finished));
        job->start();
    }

    QString service_;
    QString key_;
};

} // namespace

std::unique_ptr<CredentialBackend> keychainBackend(QString service, QString key) {
    loadSecretServiceInBackground();
    return std::make_unique<KeychainBackend>(std::move(service), std::move(key));
}

} // namespace framework
