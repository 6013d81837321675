#include "credential_service.h"

#include "core/arg_reader.h"

#include <QPointer>
#include <QTimer>

namespace framework {

namespace {
const QStringList kGrant{QStringLiteral("credentials:default")};
} // namespace

CredentialService::CredentialService(std::unique_ptr<CredentialBackend> backend,
                                     std::chrono::milliseconds timeout)
    : backend_(std::move(backend))
    , timeout_(timeout) {}

void CredentialService::attach(ServiceContext& context) {
    if (!backend_)
        backend_ = keychainBackend(context.appContext().config.identifier, QStringLiteral("token"));
}

QList<Command> CredentialService::commands() {
    return {row(this, "read", kGrant, &CredentialService::read),
            row(this, "write", kGrant, &CredentialService::write),
            row(this, "delete", kGrant, &CredentialService::remove)};
}

void CredentialService::read(const Invocation&, const Reply& reply) {
    enqueue([this](CredentialBackend::Done done) { backend_->read(std::move(done)); }, reply, true);
}

void CredentialService::write(const Invocation& call, const Reply& reply) {
    const ArgReader args(call);
    const auto secret = args.text(QStringLiteral("secret"));
    if (args.refused(reply))
        return;
    if (secret->isEmpty())
        return remove(call, reply);
    enqueue([this, secret = *secret](
                CredentialBackend::Done done) { backend_->write(secret, std::move(done)); },
            reply, false);
}

void CredentialService::remove(const Invocation&, const Reply& reply) {
    enqueue([this](CredentialBackend::Done done) { backend_->remove(std::move(done)); }, reply,
            false);
}

void CredentialService::enqueue(Operation operation, const Reply& reply, bool answersSecret) {
    // Whichever comes first answers: the storage or the deadline.
    QTimer::singleShot(timeout_, this, [reply, seconds = timeout_.count() / 1000.0] {
        reply.fail(QStringLiteral("the credential storage did not answer within %1 s; it may be "
                                  "locked")
                       .arg(seconds));
    });
    queue_.push_back([this, operation = std::move(operation), reply, answersSecret] {
        QPointer<CredentialService> self(this);
        operation([self, reply, answersSecret](const CredentialResult& result) {
            if (!result.error.isEmpty())
                reply.fail(result.error);
            else if (answersSecret && result.secret)
                reply.ok(*result.secret);
            else
                reply.ok();
            if (self) {
                self->busy_ = false;
                self->startNext();
            }
        });
    });
    startNext();
}

void CredentialService::startNext() {
    if (busy_ || queue_.empty())
        return;
    busy_ = true;
    const std::function<void()> next = std::move(queue_.front());
    queue_.pop_front();
    next();
}

} // namespace framework
