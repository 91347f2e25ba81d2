#include "domain/settings/OvSecretStore.h"

#include "domain/settings/ApplicationPropertiesManager.h"
#include "domain/settings/Settings.h"
#include "tests/domain/SettingsTestEnv.h"

#include <QDBusConnection>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// A keyring service name of its own, so a developer's real keyring is never touched.
const QString TestService = QStringLiteral("Orvan Planner Professional test");

// The settings object with the real keyring store falls back to the private file.
void expectPasswordFallsBackToTheFile(TOvKeychainSecretStore *store)
{
    TSettingsTestEnv env;
    {
        TOvAppPropertiesMng props(env.folders(), std::unique_ptr<TOvSecretStore>(store));
        props.setPassword(QStringLiteral("hunter2"));
        props.save();
    }
    EXPECT_EQ(
        TSettings(env.settingsFile()).readString(QStringLiteral("Database"), QStringLiteral("password")),
        QStringLiteral("hunter2"));
    EXPECT_EQ(QFileInfo(env.settingsFile()).permissions() & TSettingsTestEnv::AccessBits,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// First, so that in a run of the whole program it is the one that sets up the session bus.
// A session bus on which no keyring service runs: the store must give up, not wait forever.
TEST(OvSecretStoreTest, SessionBusWithoutKeyringServiceFallsBackToTheFile)
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "a real D-Bus session is present";
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty())
        GTEST_SKIP() << "dbus-daemon is not installed";
    QProcess bus;
    bus.setProcessChannelMode(QProcess::SeparateChannels);
    bus.start(daemon,
              {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    ASSERT_TRUE(bus.waitForStarted());
    while (!bus.canReadLine() && bus.waitForReadyRead(10000)) {
    }
    const QByteArray address = bus.readLine().trimmed();
    ASSERT_FALSE(address.isEmpty());
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    if (!QDBusConnection::sessionBus().isConnected()) {
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        bus.kill();
        bus.waitForFinished();
        GTEST_SKIP() << "this process already tried the session bus without one";
    }

    TOvKeychainSecretStore store(TestService, 10000);
    EXPECT_TRUE(store.isAvailable());
    EXPECT_FALSE(store.write(QStringLiteral("k"), QStringLiteral("v")));
    EXPECT_FALSE(store.isAvailable()) << "a keyring that failed is not asked again";
    expectPasswordFallsBackToTheFile(new TOvKeychainSecretStore(TestService, 10000));

    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    bus.kill();
    bus.waitForFinished();
}

TEST(OvSecretStoreTest, WithoutSessionBusTheKeyringIsUnavailableAtOnce)
{
    if (QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "this process has a D-Bus session";
    TOvKeychainSecretStore store(TestService);
    EXPECT_FALSE(store.isAvailable());
    EXPECT_FALSE(store.write(QStringLiteral("k"), QStringLiteral("v")));
    EXPECT_EQ(store.read(QStringLiteral("k")), std::nullopt);
    EXPECT_FALSE(store.remove(QStringLiteral("k")));
    expectPasswordFallsBackToTheFile(new TOvKeychainSecretStore(TestService));
}

} // namespace
