#pragma once

#include "core/service.h"
#include "credential_backend.h"

#include <chrono>
#include <memory>

namespace framework {

// One secret of this application in the platform's protected storage: read, write, delete.
// An empty secret removes the entry. A storage that does not answer in time (a locked keyring
// whose unlock prompt nobody answers) fails the call instead of holding the page.
class CredentialService : public Service {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDefaultTimeout{30000};

    // Without a backend: the system keychain, entry "token" of this application's name.
    explicit CredentialService(std::unique_ptr<CredentialBackend> backend = nullptr,
                               std::chrono::milliseconds timeout = kDefaultTimeout);

    QString name() const override { return QStringLiteral("credentials"); }
    QList<Permission> permissions() const override;
    void invoke(const Invocation& inv, const Reply& reply) override;

private:
    std::unique_ptr<CredentialBackend> backend_;
    std::chrono::milliseconds timeout_;
};

} // namespace framework
