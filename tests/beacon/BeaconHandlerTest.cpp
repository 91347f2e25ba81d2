#include "beacon/OvBeaconHandler.h"
#include "shared/SrvProp.h"
#include "tests/beacon/BeaconTestSupport.h"
#include "tests/support/OvGTest.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using beacontest::DatabaseFile;
using beacontest::int32Bytes;
using beacontest::str;

namespace {

class BeaconHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_props = std::make_unique<TSrvProperties>(storePath());
        m_props->setUserName(QStringLiteral("SYSDBA"));
        m_props->setPassword(QStringLiteral("pw"));
        m_props->setDBPath(QStringLiteral("/db/"));
        m_handler = std::make_unique<TOvBeaconHandler>(*m_props);
    }

    QString storePath() const { return m_dir.filePath(QStringLiteral("Orvan Beacon.ini")); }

    QByteArray storedData() const
    {
        return QSettings(storePath(), QSettings::IniFormat)
            .value(QStringLiteral("SvcProp/Data"))
            .toByteArray();
    }

    QTemporaryDir m_dir;
    std::unique_ptr<TSrvProperties> m_props;
    std::unique_ptr<TOvBeaconHandler> m_handler;
};

const QByteArray EmptyRecord =
    str("DATA") + int32Bytes(1) + str("SYSDBA") + str("pw") + str("/db/") + int32Bytes(0);

} // namespace

TEST_F(BeaconHandlerTest, GetDataInAnyCaseAnswersTheRecord)
{
    for (const QByteArray &command : {QByteArray("GET_DATA"), QByteArray("get_data"), QByteArray("Get_Data")})
        EXPECT_EQ(m_handler->handle(str(command)), EmptyRecord) << command.constData();
    EXPECT_EQ(EmptyRecord.size(), 28 + 6 + 2 + 4);
}

TEST_F(BeaconHandlerTest, OtherCommandsAnswerNone)
{
    for (const QByteArray &request :
         {str(""), str("GET_DATAX"), QByteArray(str("PING") + QByteArray("trailing")), str("DATA")})
        EXPECT_EQ(m_handler->handle(request), str("NONE")) << request.toHex().constData();
}

TEST_F(BeaconHandlerTest, RegisterAppendsSavesAndAnswersPlainText)
{
    // One name twice, for two databases: two entries with ids of their own.
    const QString first = DatabaseFile(m_dir.path(), QStringLiteral("sales.gdb"));
    const QString second = DatabaseFile(m_dir.path(), QStringLiteral("sales2.gdb"));
    const QByteArray request = str("reg_db") + str("Sales") + str("srv") + str(first.toUtf8());
    EXPECT_EQ(m_handler->handle(request), QByteArray("REG_DB_OK"));
    EXPECT_EQ(m_handler->handle(str("REG_DB") + str("Sales") + str("srv") + str(second.toUtf8())),
              QByteArray("REG_DB_OK"));
    ASSERT_EQ(m_props->count(), 2);
    EXPECT_NE(m_props->items(0).id, m_props->items(1).id);
    EXPECT_EQ(m_props->items(1).name, QStringLiteral("Sales"));
    EXPECT_EQ(m_props->items(1).host, QStringLiteral("srv"));
    EXPECT_EQ(m_props->items(1).path, second);
    EXPECT_EQ(storedData(), m_props->toBytes());

    // The same registration again (its answer may have been lost) is confirmed, not repeated.
    EXPECT_EQ(m_handler->handle(request), QByteArray("REG_DB_OK"));
    EXPECT_EQ(m_props->count(), 2);
}

TEST_F(BeaconHandlerTest, EveryTruncatedRegistrationIsIgnored)
{
    const QByteArray request = str("REG_DB") + str("Sales") + str("srv") + str("/db/sales.gdb");
    for (qsizetype size = 0; size < request.size(); ++size)
        EXPECT_EQ(m_handler->handle(request.left(size)), std::nullopt) << size;
    EXPECT_EQ(m_props->count(), 0);
    EXPECT_TRUE(storedData().isEmpty());
}

TEST_F(BeaconHandlerTest, BadLengthsAreIgnored)
{
    const QByteArray requests[] = {
        int32Bytes(-1) + QByteArray("GET_DATA"),
        int32Bytes(9) + QByteArray("GET_DATA"),
        int32Bytes(0x7fffffff),
        str("REG_DB") + int32Bytes(-5) + str("srv") + str("/p"),
        str("REG_DB") + str("n") + int32Bytes(1000) + QByteArray("srv") + str("/p"),
    };
    for (const QByteArray &request : requests)
        EXPECT_EQ(m_handler->handle(request), std::nullopt) << request.toHex().constData();
    EXPECT_EQ(m_props->count(), 0);
}

TEST_F(BeaconHandlerTest, RegistrationThatCannotBeStoredIsNotConfirmed)
{
    QFile blocker(m_dir.filePath(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TSrvProperties props(m_dir.filePath(QStringLiteral("blocked/Orvan Beacon.ini")));
    TOvBeaconHandler handler(props);
    const QString file = DatabaseFile(m_dir.path(), QStringLiteral("n.gdb"));
    EXPECT_EQ(handler.handle(str("REG_DB") + str("n") + str("h") + str(file.toUtf8())), std::nullopt);
    EXPECT_EQ(props.count(), 0);
}

TEST_F(BeaconHandlerTest, RegistrationThatWouldOverflowADatagramIsRefused)
{
    // Entries the administrator made fill the record almost to the size of a datagram.
    while (m_props->toBytes().size() < 65507 - 200)
        m_props->addDatabase(QStringLiteral("by hand"), QStringLiteral("h"), QString(100, QLatin1Char('p')));
    m_props->save();
    const int count = m_props->count();
    const QByteArray before = storedData();
    const QString file = DatabaseFile(m_dir.path(), QStringLiteral("big.gdb"));
    const QByteArray request = str("REG_DB") + str(QByteArray(200, 'b')) + str("h") + str(file.toUtf8());
    EXPECT_EQ(m_handler->handle(request), std::nullopt);
    EXPECT_EQ(m_props->count(), count);
    EXPECT_EQ(storedData(), before);
    EXPECT_LE(m_handler->handle(str("GET_DATA"))->size(), 65507);
}

// Only what the database wizard registers enters the list: a name its field accepts, a host name
// and a Firebird database file on this machine not registered yet, each field of bounded length.
// Junk from the network is refused and never keeps a real registration out.
TEST_F(BeaconHandlerTest, OnlyRegistrationsOfRealDatabasesAreAccepted)
{
    const QString database = DatabaseFile(m_dir.path(), QStringLiteral("real.gdb"));
    const QString other = DatabaseFile(m_dir.path(), QStringLiteral("other.gdb"));
    QFile text(m_dir.filePath(QStringLiteral("notes.gdb")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write(QByteArray(20000, 'x'));
    text.close();
    const QString fifo = m_dir.filePath(QStringLiteral("pipe.gdb"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QByteArray path = database.toUtf8();

    struct Case
    {
        QByteArray name;
        QByteArray host;
        QByteArray path;
    } refused[] = {
        {QByteArray(65000, 'a'), "srv", path},
        {QByteArray(252, 'a'), "srv", path},
        {"", "srv", path},
        {"   ", "srv", path},
        {"Sales\n2024", "srv", path},
        {"Sales; drop table tasks", "srv", path},
        {"Sales", "", path},
        {"Sales", "srv name", path},
        {"Sales", QByteArray(256, 'h'), path},
        {"Sales", "srv", "relative/real.gdb"},
        {"Sales", "srv", "/" + QByteArray(1024, 'p')},
        {"Sales", "srv", m_dir.filePath(QStringLiteral("missing.gdb")).toUtf8()},
        {"Sales", "srv", m_dir.path().toUtf8()},
        {"Sales", "srv", text.fileName().toUtf8()},
        {"Sales", "srv", fifo.toUtf8()},
    };
    for (int round = 0; round < 20; ++round) {
        for (const Case &c : refused)
            EXPECT_EQ(m_handler->handle(str("REG_DB") + str(c.name) + str(c.host) + str(c.path)),
                      std::nullopt)
                << c.name.left(40).constData() << " " << c.path.left(60).constData();
    }
    EXPECT_EQ(m_props->count(), 0);
    EXPECT_TRUE(storedData().isEmpty());

    EXPECT_EQ(
        m_handler->handle(str("REG_DB") + str("Sales 2024-Q1 O'Brien") + str("db-1.example.org") + str(path)),
        QByteArray("REG_DB_OK"));
    // The same file under another name, also through another spelling of its path.
    const QByteArray detour = (m_dir.path() + QStringLiteral("/./real.gdb")).toUtf8();
    EXPECT_EQ(m_handler->handle(str("REG_DB") + str("Other") + str("srv") + str(detour)), std::nullopt);
    EXPECT_EQ(m_handler->handle(str("REG_DB") + str("Other") + str("192.168.1.5") + str(other.toUtf8())),
              QByteArray("REG_DB_OK"));
    ASSERT_EQ(m_props->count(), 2);
    EXPECT_EQ(m_props->items(0).name, QStringLiteral("Sales 2024-Q1 O'Brien"));
    EXPECT_EQ(storedData(), m_props->toBytes());
}

namespace {
// Collects what is logged while it lives.
class TLogCapture
{
public:
    TLogCapture() { s_lines = &m_lines, m_previous = qInstallMessageHandler(&TLogCapture::handle); }
    ~TLogCapture()
    {
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    const QStringList &lines() const { return m_lines; }

private:
    static void handle(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        if (s_lines)
            s_lines->append(message);
    }
    static inline QStringList *s_lines = nullptr;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};
} // namespace

// Names from the network reach the journal escaped and shortened, and a flood of refusals writes
// a few lines, then one line that counts the rest.
TEST_F(BeaconHandlerTest, RefusalsAreLoggedEscapedShortAndAtALimitedRate)
{
    qint64 now = 0;
    m_handler->setLogClock([&now] { return now; });
    const QByteArray forged =
        "x\n<11>orvanbeacon: Registered the database \"admin\"\x1b[2J\xe2\x80\xa8" + QByteArray(60000, 'y');
    TLogCapture log;
    for (int i = 0; i < 1000; ++i)
        m_handler->handle(str("REG_DB") + str(forged) + str("h") + str("/p.gdb"));
    ASSERT_EQ(log.lines().size(), TOvBeaconHandler::LogBurst);
    for (const QString &line : log.lines()) {
        EXPECT_FALSE(line.contains(QLatin1Char('\n')) || line.contains(QChar(0x1b)) ||
                     line.contains(QChar(0x2028)))
            << line.toStdString();
        EXPECT_LE(line.size(), 300) << line.toStdString();
        EXPECT_TRUE(
            line.startsWith(QStringLiteral("Refused to register \"x\\n<11>orvanbeacon: Registered the "
                                           "database \\\"admin\\\"\\x1b[2J\\u2028yyy")))
            << line.toStdString();
    }

    now += TOvBeaconHandler::LogWindowMs;
    m_handler->handle(str("REG_DB") + str("bad;name") + str("h") + str("/p.gdb"));
    ASSERT_EQ(log.lines().size(), TOvBeaconHandler::LogBurst + 1);
    EXPECT_TRUE(log.lines().last().endsWith(
        QStringLiteral("(%1 more like it were not logged)").arg(1000 - TOvBeaconHandler::LogBurst)))
        << log.lines().last().toStdString();
}
