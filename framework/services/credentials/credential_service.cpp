#include "credential_service.h"

#include "core/arg_reader.h"

#include <QPointer>
#include <QTimer>

#include <utility>

namespace framework {

namespace {
const QStringList kGrant{QStringLiteral("credentials:default")};

void answer(const Reply& reply, const CredentialResult& result, bool answersSecret) {
    if (!result.error.isEmpty())
        reply.fail(result.error);
    else if (answersSecret && result.secret)
        reply.ok(*result.secret);
    else
        reply.ok();
}
} // namespace

CredentialService::CredentialService(std::unique_ptr<CredentialBackend> backend,
                                     std::chrono::milliseconds timeout, ReadAhead readAhead)
    : backend_(std::move(backend))
    , timeout_(timeout)
    , readAhead_(readAhead) {}

void CredentialService::attach(ServiceContext& context) {
    if (!backend_)
        backend_ = keychainBackend(context.appContext().config.identifier, QStringLiteral("token"));
    if (readAhead_ == ReadAhead::Yes)
        readAhead();
}

void CredentialService::readAhead() {
    const auto ahead = std::make_shared<AheadRead>();
    ahead_ = ahead;
    schedule([this](CredentialBackend::Done done) { backend_->read(std::move(done)); },
             [self = QPointer<CredentialService>(this), ahead](const CredentialResult& result) {
                 if (ahead->waiting)
                     answer(*ahead->waiting, result, true);
                 // Kept only for a first read still to come, not after a write or delete.
                 else if (self && self->ahead_ == ahead)
                     ahead->result = result;
             });
}

QList<Command> CredentialService::commands() {
    return {row(this, "read", kGrant, &CredentialService::read),
            row(this, "write", kGrant, &CredentialService::write),
            row(this, "delete", kGrant, &CredentialService::remove)};
}

void CredentialService::read(const Invocation&, const Reply& reply) {
    if (const std::shared_ptr<AheadRead> ahead = std::exchange(ahead_, nullptr)) {
        if (ahead->result)
            return answer(reply, *ahead->result, true);
        ahead->waiting = reply;
        return startDeadline(reply);
    }
    enqueue([this](CredentialBackend::Done done) { backend_->read(std::move(done)); }, reply, true);
}

void CredentialService::write(const Invocation& call, const Reply& reply) {
    const ArgReader args(call);
    const auto secret = args.text(QStringLiteral("secret"));
    if (args.refused(reply))
        return;
    if (secret->isEmpty())
        return remove(call, reply);
    ahead_.reset();
    enqueue([this, secret = *secret](
                CredentialBackend::Done done) { backend_->write(secret, std::move(done)); },
            reply, false);
}

void CredentialService::remove(const Invocation&, const Reply& reply) {
    ahead_.reset();
    enqueue([this](CredentialBackend::Done done) { backend_->remove(std::move(done)); }, reply,
            false);
}

// Whichever comes first answers: the storage or the deadline.
void CredentialService::startDeadline(const Reply& reply) {
    QTimer::singleShot(timeout_, this, [reply, seconds = timeout_.count() / 1000.0] {
        reply.fail(QStringLiteral("the credential storage did not answer within %1 s; it may be "
                                  "locked")
                       .arg(seconds));
    });
}

void CredentialService::enqueue(Operation operation, const Reply& reply, bool answersSecret) {
    startDeadline(reply);
    schedule(std::move(operation), [reply, answersSecret](const CredentialResult& result) {
        answer(reply, result, answersSecret);
    });
}

// One storage call at a time: the next starts when this one has answered.
void CredentialService::schedule(Operation operation, CredentialBackend::Done onResult) {
    queue_.push_back([this, operation = std::move(operation), onResult = std::move(onResult)] {
        QPointer<CredentialService> self(this);
        operation([self, onResult](const CredentialResult& result) {
            onResult(result);
            if (self)
                self->finished();
        });
    });
    startNext();
}

void CredentialService::finished() {
    busy_ = false;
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
