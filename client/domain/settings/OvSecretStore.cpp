#include "domain/settings/OvSecretStore.h"

#include "domain/settings/OvAppFolders.h"

#include <QDBusConnection>
#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <functional>

namespace {

// Starts the job and waits for it at most timeoutMs; onFinished reads the result while the job
// still exists. False on time-out: the job then finishes (and frees itself) on its own later.
bool runJob(QKeychain::Job *job, int timeoutMs, const std::function<void(QKeychain::Job *)> &onFinished)
{
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job *done) {
        finished = true;
        onFinished(done);
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    job->start();
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return finished;
}

} // namespace

TOvKeychainSecretStore::TOvKeychainSecretStore(QString service, int timeoutMs)
    : m_service(std::move(service)), m_timeoutMs(timeoutMs)
{
}

bool TOvKeychainSecretStore::isAvailable()
{
    // Without a session bus there is no keyring to ask, and asking would only wait.
    if (!m_failed && !QDBusConnection::sessionBus().isConnected())
        m_failed = true;
    return !m_failed;
}

std::optional<QString> TOvKeychainSecretStore::read(const QString &key)
{
    if (!isAvailable())
        return std::nullopt;
    auto *job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(key);
    std::optional<QString> result;
    bool storeWorks = false;
    const bool answered = runJob(job, m_timeoutMs, [&](QKeychain::Job *done) {
        if (done->error() == QKeychain::NoError) {
            result = static_cast<QKeychain::ReadPasswordJob *>(done)->textData();
            storeWorks = true;
        } else {
            storeWorks = done->error() == QKeychain::EntryNotFound;
        }
    });
    if (!answered || !storeWorks)
        m_failed = true;
    return result;
}

bool TOvKeychainSecretStore::write(const QString &key, const QString &secret)
{
    if (!isAvailable())
        return false;
    auto *job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(key);
    job->setTextData(secret);
    bool written = false;
    const bool answered = runJob(
        job, m_timeoutMs, [&](QKeychain::Job *done) { written = done->error() == QKeychain::NoError; });
    if (!answered || !written)
        m_failed = true;
    return written;
}

bool TOvKeychainSecretStore::remove(const QString &key)
{
    if (!isAvailable())
        return false;
    auto *job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(key);
    bool removed = false;
    const bool answered = runJob(job, m_timeoutMs, [&](QKeychain::Job *done) {
        removed = done->error() == QKeychain::NoError || done->error() == QKeychain::EntryNotFound;
    });
    if (!answered || !removed)
        m_failed = true;
    return removed;
}

std::unique_ptr<TOvSecretStore> ovCreateSecretStore()
{
    return std::make_unique<TOvKeychainSecretStore>(QString::fromLatin1(TOvAppFolders::ProductFolderName));
}
