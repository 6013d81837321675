#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace framework {

// The outcome of one call to the protected credential storage.
struct CredentialResult {
    QString error;                 // non-empty on failure; never holds the secret
    std::optional<QString> secret; // what a read found; nullopt when there is no entry
};

// The platform's protected per-user storage, holding one secret of this application.
// Every call answers exactly once, later, on the GUI thread, or never when the storage hangs.
class CredentialBackend {
public:
    using Done = std::function<void(const CredentialResult&)>;
    virtual ~CredentialBackend() = default;

    virtual void read(Done done) = 0;
    virtual void write(const QString& secret, Done done) = 0;
    virtual void remove(Done done) = 0; // no entry is not an error
};

// The system keychain through QtKeychain (Secret Service on Linux), never its plain-text
// fallback. `service` and `key` name the entry.
std::unique_ptr<CredentialBackend> keychainBackend(QString service, QString key);

} // namespace framework
