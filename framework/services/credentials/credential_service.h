#pragma once

#include "core/service.h"
#include "credential_backend.h"

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace framework {

// One secret of this application in the platform's protected storage: read, write, delete.
// An empty secret removes the entry. A storage that does not answer in time (a locked keyring
// whose unlock prompt nobody answers) fails the call instead of holding the page. Calls reach the
// storage one at a time, in the order they came, so a write that timed out can never land after
// a newer one.
// With `ReadAhead::Yes` the service reads the secret as it starts, beside the engine's start-up,
// and the page's first read takes that answer; a write or delete before it sends that read to the
// storage again, after them.
class CredentialService : public Service {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDefaultTimeout{30000};
    enum class ReadAhead : bool { No, Yes };

    // Without a backend: the system keychain, entry "token" of this application's identifier.
    explicit CredentialService(std::unique_ptr<CredentialBackend> backend = nullptr,
                               std::chrono::milliseconds timeout = kDefaultTimeout,
                               ReadAhead readAhead = ReadAhead::No);

    QString name() const override { return QStringLiteral("credentials"); }
    QList<Command> commands() override;

protected:
    void attach(ServiceContext& context) override;

private:
    using Operation = std::function<void(CredentialBackend::Done)>;

    void read(const Invocation& call, const Reply& reply);
    void write(const Invocation& call, const Reply& reply);
    void remove(const Invocation& call, const Reply& reply);
    void enqueue(Operation operation, const Reply& reply, bool answersSecret);
    void schedule(Operation operation, CredentialBackend::Done onResult);
    void startDeadline(const Reply& reply);
    void readAhead();
    void startNext();
    void finished();

    // The read begun at start: its answer, or the first read that waits for it.
    struct AheadRead {
        std::optional<CredentialResult> result;
        std::optional<Reply> waiting;
    };

    std::unique_ptr<CredentialBackend> backend_;
    std::chrono::milliseconds timeout_;
    const ReadAhead readAhead_;
    std::shared_ptr<AheadRead> ahead_;        // until the first read, write or delete
    std::deque<std::function<void()>> queue_; // operations not yet started
    bool busy_ = false;
};

} // namespace framework
