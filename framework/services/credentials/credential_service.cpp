#include "credential_service.h"
#include "core/errors.h"

#include "core/arg_reader.h"

#include <QCoreApplication>
#include <QTimer>

namespace framework {

namespace {
const QString kRead = QStringLiteral("credentials|read");
const QString kWrite = QStringLiteral("credentials|write");
const QString kDelete = QStringLiteral("credentials|delete");
} // namespace

CredentialService::CredentialService(std::unique_ptr<CredentialBackend> backend,
                                     std::chrono::milliseconds timeout)
    : backend_(backend
                   ? std::move(backend)
                   : keychainBackend(QCoreApplication::applicationName(), QStringLiteral("token")))
    , timeout_(timeout) {}

QList<Permission> CredentialService::permissions() const {
    return {{QStringLiteral("credentials:default"), {kRead, kWrite, kDelete}}};
}

void CredentialService::invoke(const Invocation& inv, const Reply& reply) {
    const ArgReader args(inv);
    const bool isRead = inv.command == kRead;
    if (!isRead && inv.command != kWrite && inv.command != kDelete)
        return reply.fail(commandNotFound(inv.command));
    const QString secret = inv.command == kWrite ? args.text(QStringLiteral("secret")) : QString();

    // Whichever comes first answers: the storage or the deadline.
    QTimer::singleShot(timeout_, this, [reply, seconds = timeout_.count() / 1000.0] {
        reply.fail(QStringLiteral("the credential storage did not answer within %1 s; it may be "
                                  "locked")
                       .arg(seconds));
    });
    const auto done = [reply, isRead](const CredentialResult& result) {
        if (!result.error.isEmpty())
            return reply.fail(result.error);
        if (isRead && result.secret)
            return reply.ok(*result.secret);
        reply.ok();
    };
    if (isRead)
        backend_->read(done);
    else if (secret.isEmpty())
        backend_->remove(done);
    else
        backend_->write(secret, done);
}

} // namespace framework
