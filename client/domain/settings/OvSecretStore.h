#pragma once

#include <QString>

#include <memory>
#include <optional>

// A place for secrets outside the settings files. When none is available the caller keeps the
// secret in its own file, readable by the user only.
class TOvSecretStore
{
public:
    virtual ~TOvSecretStore() = default;

    // False when no store can be reached; the other operations then fail at once.
    virtual bool isAvailable() = 0;
    // The stored secret; nullopt when there is none or the store cannot be read.
    virtual std::optional<QString> read(const QString &key) = 0;
    // False when the secret could not be stored.
    virtual bool write(const QString &key, const QString &secret) = 0;
    virtual bool remove(const QString &key) = 0;
};

// No store at all: secrets stay in the settings file.
class TOvNoSecretStore : public TOvSecretStore
{
public:
    bool isAvailable() override { return false; }
    std::optional<QString> read(const QString &) override { return std::nullopt; }
    bool write(const QString &, const QString &) override { return false; }
    bool remove(const QString &) override { return false; }
};

// The desktop's keyring (Secret Service or KWallet over the D-Bus session), through QtKeychain,
// never with its plain-text fallback. Each call waits a bounded time for an answer and runs no
// user input meanwhile; a store that does not answer in time, or answers with anything but a
// result or "no entry", counts as unavailable for the rest of the process.
class TOvKeychainSecretStore : public TOvSecretStore
{
public:
    // Long enough for the user to answer an unlock prompt of the keyring.
    static constexpr int DefaultTimeoutMs = 15000;

    explicit TOvKeychainSecretStore(QString service, int timeoutMs = DefaultTimeoutMs);

    bool isAvailable() override;
    std::optional<QString> read(const QString &key) override;
    bool write(const QString &key, const QString &secret) override;
    bool remove(const QString &key) override;

private:
    QString m_service;
    int m_timeoutMs;
    bool m_failed = false;
};

// The store the client uses: the keyring.
std::unique_ptr<TOvSecretStore> ovCreateSecretStore();
