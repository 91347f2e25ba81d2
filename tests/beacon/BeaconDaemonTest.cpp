#include "shared/SrvProp.h"
#include "tests/beacon/BeaconTestSupport.h"
#include "tests/support/OvGTest.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>

using beacontest::str;
using beacontest::TPlainUdpClient;

namespace {

// The installed program, run as systemd would run it, over a store found through
// XDG_CONFIG_DIRS in a temporary folder, on a free port of 127.0.0.1.
class BeaconDaemonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFileInfo::exists(QStringLiteral(OV_BEACON_BINARY))) << OV_BEACON_BINARY;
        QDir().mkpath(m_dir.filePath(QStringLiteral("Orvan Works")));
        TSrvProperties props(storePath());
        props.setUserName(QStringLiteral("SYSDBA"));
        props.setPassword(QStringLiteral("masterkey"));
        props.setDBPath(QStringLiteral("/var/lib/orvan/"));
        props.addDatabase(QStringLiteral("Projekte 2024 – Ö"), QStringLiteral("db1"),
                          QStringLiteral("/var/lib/orvan/p.gdb"));
        props.save();

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), m_dir.path());
        m_daemon.setProcessEnvironment(environment);
        m_daemon.setProcessChannelMode(QProcess::SeparateChannels);
        m_daemon.start(QStringLiteral(OV_BEACON_BINARY),
                       {QStringLiteral("--address"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
                        QStringLiteral("0")});
        ASSERT_TRUE(m_daemon.waitForStarted(10000));
        const QRegularExpressionMatch listening =
            QRegularExpression(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)"))
                .match(waitForLine("listening"));
        ASSERT_TRUE(listening.hasMatch()) << m_daemon.readAllStandardError().constData();
        m_port = static_cast<quint16>(listening.captured(1).toUInt());
    }

    void TearDown() override
    {
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.kill();
            m_daemon.waitForFinished(10000);
        }
    }

    // The daemon's output up to the first line holding the text; empty when it never came.
    QString waitForLine(const QString &text, QProcess::ProcessChannel channel = QProcess::StandardOutput)
    {
        m_daemon.setReadChannel(channel);
        QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()) {
            if (m_daemon.canReadLine()) {
                const QString line = QString::fromUtf8(m_daemon.readLine());
                if (line.contains(text))
                    return line;
                continue;
            }
            if (!m_daemon.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
                break;
        }
        return {};
    }

    QString storePath() const { return m_dir.filePath(QStringLiteral("Orvan Works/Orvan Beacon.ini")); }

    QByteArray storedData() const
    {
        return QSettings(storePath(), QSettings::IniFormat)
            .value(QStringLiteral("SvcProp/Data"))
            .toByteArray();
    }

    QTemporaryDir m_dir;
    QProcess m_daemon;
    quint16 m_port = 0;
};

// What can be at the store's path instead of a store: a folder, or random bytes.
void DamageStore(const QString &path, bool folder)
{
    QFile::remove(path);
    if (folder) {
        QDir().mkpath(path);
        return;
    }
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(QByteArray::fromHex("8f12fec3280199ff5b5d3dd0e1c2"));
}

} // namespace

// A daemon that cannot read its store does not start, and says which file and why.
TEST(BeaconDaemonStart, DamagedStoreStopsTheStartWithTheFileAndTheReason)
{
    for (const bool folder : {true, false}) {
        QTemporaryDir dir;
        const QString store = dir.filePath(QStringLiteral("Orvan Works/Orvan Beacon.ini"));
        QDir().mkpath(dir.filePath(QStringLiteral("Orvan Works")));
        DamageStore(store, folder);
        QProcess daemon;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), dir.path());
        daemon.setProcessEnvironment(environment);
        daemon.start(QStringLiteral(OV_BEACON_BINARY),
                     {QStringLiteral("--address"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
                      QStringLiteral("0")});
        ASSERT_TRUE(daemon.waitForFinished(10000));
        EXPECT_EQ(daemon.exitCode(), 1);
        const QString err = QString::fromUtf8(daemon.readAllStandardError());
        EXPECT_TRUE(err.contains(store)) << err.toStdString();
        EXPECT_TRUE(err.contains(folder ? QStringLiteral("it is a folder") : QStringLiteral("not text")))
            << err.toStdString();
        EXPECT_FALSE(daemon.readAllStandardOutput().contains("listening"));
    }
}

TEST_F(BeaconDaemonTest, PlainClientGetsTheStoredRecordByteForByte)
{
    TPlainUdpClient client(m_port);
    const std::optional<QByteArray> answer = client.ask(QByteArray("\x08\0\0\0GET_DATA", 12));
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, storedData());
    EXPECT_TRUE(answer->contains("Projekte 2024 \xe2\x80\x93 \xc3\x96"));
}

TEST_F(BeaconDaemonTest, HangupRereadsTheStoreAndTermStopsCleanly)
{
    TSrvProperties editor(storePath());
    editor.load();
    editor.addDatabase(QStringLiteral("Added by the administrator"), QString(), QStringLiteral("/x.gdb"));
    editor.save();

    ::kill(static_cast<pid_t>(m_daemon.processId()), SIGHUP);
    ASSERT_FALSE(waitForLine(QStringLiteral("read again")).isEmpty());
    TPlainUdpClient client(m_port);
    EXPECT_EQ(client.ask(str("GET_DATA")), editor.toBytes());

    ::kill(static_cast<pid_t>(m_daemon.processId()), SIGTERM);
    ASSERT_TRUE(m_daemon.waitForFinished(10000));
    EXPECT_EQ(m_daemon.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_daemon.exitCode(), 0);
}

TEST_F(BeaconDaemonTest, RegistrationIsStoredForTheNextStart)
{
    TPlainUdpClient client(m_port);
    const QString file = beacontest::DatabaseFile(m_dir.path(), QStringLiteral("new.gdb"));
    EXPECT_EQ(client.ask(str("REG_DB") + str("New") + str("127.0.0.1") + str(file.toUtf8())),
              QByteArray("REG_DB_OK"));
    TSrvProperties stored(storePath());
    stored.load();
    ASSERT_EQ(stored.count(), 2);
    EXPECT_EQ(stored.items(1).name, QStringLiteral("New"));
    EXPECT_EQ(client.ask(str("GET_DATA")), stored.toBytes());
}

// SIGHUP on a damaged store says so and keeps serving the list read before.
TEST_F(BeaconDaemonTest, HangupOnADamagedStoreSaysSoAndKeepsTheList)
{
    const QByteArray before = storedData();
    for (const bool folder : {false, true}) {
        DamageStore(storePath(), folder);
        ::kill(static_cast<pid_t>(m_daemon.processId()), SIGHUP);
        const QString line = waitForLine(storePath(), QProcess::StandardError);
        EXPECT_TRUE(line.contains(folder ? QStringLiteral("it is a folder") : QStringLiteral("not text")))
            << line.toStdString();
        EXPECT_FALSE(
            waitForLine(QStringLiteral("kept the databases registered before"), QProcess::StandardError)
                .isEmpty());
        TPlainUdpClient client(m_port);
        EXPECT_EQ(client.ask(str("GET_DATA")), before);
    }
}
