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
    QString waitForLine(const QString &text)
    {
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

} // namespace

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
    EXPECT_EQ(client.ask(str("REG_DB") + str("New") + str("127.0.0.1") + str("/new.gdb")),
              QByteArray("REG_DB_OK"));
    TSrvProperties stored(storePath());
    stored.load();
    ASSERT_EQ(stored.count(), 2);
    EXPECT_EQ(stored.items(1).name, QStringLiteral("New"));
    EXPECT_EQ(client.ask(str("GET_DATA")), stored.toBytes());
}
