#include "credential_backend.h"

#include <qt6keychain/keychain.h>

#include <QCoreApplication>
#include <QThread>

namespace framework {

namespace {

// All keychain jobs run on one thread of their own, for as long as the application runs. Not on
// the GUI thread: the first job loads the Secret Service library and opens an encrypted session (a
// key exchange), which held up the first page there. One thread for all: the keychain's job queue
// and its session stay with the thread that first used them. Only the answers cross back.
QObject* keychainJobs() {
    static QObject* const jobs = [] {
        QCoreApplication* const app = QCoreApplication::instance();
        auto* const thread = new QThread(app);
        thread->setObjectName(QStringLiteral("keychain"));
        auto* const context = new QObject; // deleted on its own thread as that ends
        context->moveToThread(thread);
        QObject::connect(thread, &QThread::finished, context, &QObject::deleteLater);
        // Ended before the application deletes it with its other children. A job still waiting
        // on the storage is dropped unanswered, as the contract allows.
        QObject::connect(app, &QObject::destroyed, thread, [thread] {
            thread->quit();
            thread->wait();
        });
        thread->start();
        return context;
    }();
    return jobs;
}

class KeychainBackend : public CredentialBackend {
public:
    KeychainBackend(QString service, QString key)
        : service_(std::move(service))
        , key_(std::move(key)) {}

    void read(Done done) override {
        start([service = service_] { return new QKeychain::ReadPasswordJob(service); },
              [](const QKeychain::Job& job) -> CredentialResult {
                  if (job.error() == QKeychain::EntryNotFound)
                      return {};
                  if (job.error() != QKeychain::NoError)
                      return {failure(job), std::nullopt};
                  return {{}, static_cast<const QKeychain::ReadPasswordJob&>(job).textData()};
              },
              std::move(done));
    }

    void write(const QString& secret, Done done) override {
        start(
            [service = service_, secret] {
                auto* job = new QKeychain::WritePasswordJob(service);
                job->setTextData(secret);
                return job;
            },
            [](const QKeychain::Job& job) -> CredentialResult {
                return {failure(job), std::nullopt};
            },
            std::move(done));
    }

    void remove(Done done) override {
        start([service = service_] { return new QKeychain::DeletePasswordJob(service); },
              [](const QKeychain::Job& job) -> CredentialResult {
                  if (job.error() == QKeychain::EntryNotFound)
                      return {};
                  return {failure(job), std::nullopt};
              },
              std::move(done));
    }

private:
    using MakeJob = std::function<QKeychain::Job*()>;
    using Outcome = CredentialResult (*)(const QKeychain::Job&);

    static QString failure(const QKeychain::Job& job) {
        if (job.error() == QKeychain::NoError)
            return {};
        return QStringLiteral("the credential storage failed: %1").arg(job.errorString());
    }

    // A job has no parent on purpose: it deletes itself once it finishes, and the keychain may
    // finish it after everything that asked for it is gone.
    void start(MakeJob make, Outcome outcome, Done done) const {
        QMetaObject::invokeMethod(
            keychainJobs(), [make = std::move(make), outcome, done = std::move(done), key = key_] {
                QKeychain::Job* job = make();
                job->setAutoDelete(true);
                job->setInsecureFallback(false);
                job->setKey(key);
                QObject::connect(job, &QKeychain::Job::finished, job,
                                 [outcome, done](QKeychain::Job* finished) {
                                     QMetaObject::invokeMethod(
                                         QCoreApplication::instance(),
                                         [done, result = outcome(*finished)] { done(result); },
                                         Qt::QueuedConnection);
                                 });
                job->start();
            });
    }

    QString service_;
    QString key_;
};

} // namespace

std::unique_ptr<CredentialBackend> keychainBackend(QString service, QString key) {
    return std::make_unique<KeychainBackend>(std::move(service), std::move(key));
}

} // namespace framework
