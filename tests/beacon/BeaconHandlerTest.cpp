#include "BeaconTestSupport.h"
#include "OvBeaconHandler.h"
#include "OvGTest.h"
#include "SrvProp.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using beacontest::DatabaseFile;
using beacontest::Int;
using beacontest::Str;

namespace {

class BeaconHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_props = std::make_unique<TSrvProperties>(StorePath());
        m_props->SetUserName(QStringLiteral("SYSDBA"));
        m_props->SetPassword(QStringLiteral("pw"));
        m_props->SetDBPath(QStringLiteral("/db/"));
        m_handler = std::make_unique<TOvBeaconHandler>(*m_props);
    }

    QString StorePath() const { return m_dir.filePath(QStringLiteral("Orvan Beacon.ini")); }

    QByteArray StoredData() const
    {
        return QSettings(StorePath(), QSettings::IniFormat)
            .value(QStringLiteral("SvcProp/Data"))
            .toByteArray();
    }

    QTemporaryDir m_dir;
    std::unique_ptr<TSrvProperties> m_props;
    std::unique_ptr<TOvBeaconHandler> m_handler;
};

const QByteArray kEmptyRecord = Str("DATA") + Int(1) + Str("SYSDBA") + Str("pw") + Str("/db/") + Int(0);

} // namespace

TEST_F(BeaconHandlerTest, GetDataInAnyCaseAnswersTheRecord)
{
    for (const QByteArray &command : {QByteArray("GET_DATA"), QByteArray("get_data"), QByteArray("Get_Data")})
        EXPECT_EQ(m_handler->Handle(Str(command)), kEmptyRecord) << command.constData();
    EXPECT_EQ(kEmptyRecord.size(), 28 + 6 + 2 + 4);
}

TEST_F(BeaconHandlerTest, OtherCommandsAnswerNone)
{
    for (const QByteArray &request :
         {Str(""), Str("GET_DATAX"), QByteArray(Str("PING") + QByteArray("trailing")), Str("DATA")})
        EXPECT_EQ(m_handler->Handle(request), Str("NONE")) << request.toHex().constData();
}

TEST_F(BeaconHandlerTest, RegisterAppendsSavesAndAnswersPlainText)
{
    // One name twice, for two databases: two entries with ids of their own.
    const QString first = DatabaseFile(m_dir.path(), QStringLiteral("sales.gdb"));
    const QString second = DatabaseFile(m_dir.path(), QStringLiteral("sales2.gdb"));
    const QByteArray request = Str("reg_db") + Str("Sales") + Str("srv") + Str(first.toUtf8());
    EXPECT_EQ(m_handler->Handle(request), QByteArray("REG_DB_OK"));
    EXPECT_EQ(m_handler->Handle(Str("REG_DB") + Str("Sales") + Str("srv") + Str(second.toUtf8())),
              QByteArray("REG_DB_OK"));
    ASSERT_EQ(m_props->Count(), 2);
    EXPECT_NE(m_props->Items(0).Id, m_props->Items(1).Id);
    EXPECT_EQ(m_props->Items(1).Name, QStringLiteral("Sales"));
    EXPECT_EQ(m_props->Items(1).Host, QStringLiteral("srv"));
    EXPECT_EQ(m_props->Items(1).Path, second);
    EXPECT_EQ(StoredData(), m_props->ToBytes());

    // The same registration again (its answer may have been lost) is confirmed, not repeated.
    EXPECT_EQ(m_handler->Handle(request), QByteArray("REG_DB_OK"));
    EXPECT_EQ(m_props->Count(), 2);
}

TEST_F(BeaconHandlerTest, EveryTruncatedRegistrationIsIgnored)
{
    const QByteArray request = Str("REG_DB") + Str("Sales") + Str("srv") + Str("/db/sales.gdb");
    for (qsizetype size = 0; size < request.size(); ++size)
        EXPECT_EQ(m_handler->Handle(request.left(size)), std::nullopt) << size;
    EXPECT_EQ(m_props->Count(), 0);
    EXPECT_TRUE(StoredData().isEmpty());
}

TEST_F(BeaconHandlerTest, BadLengthsAreIgnored)
{
    const QByteArray requests[] = {
        Int(-1) + QByteArray("GET_DATA"),
        Int(9) + QByteArray("GET_DATA"),
        Int(0x7fffffff),
        Str("REG_DB") + Int(-5) + Str("srv") + Str("/p"),
        Str("REG_DB") + Str("n") + Int(1000) + QByteArray("srv") + Str("/p"),
    };
    for (const QByteArray &request : requests)
        EXPECT_EQ(m_handler->Handle(request), std::nullopt) << request.toHex().constData();
    EXPECT_EQ(m_props->Count(), 0);
}

TEST_F(BeaconHandlerTest, RegistrationThatCannotBeStoredIsNotConfirmed)
{
    QFile blocker(m_dir.filePath(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TSrvProperties props(m_dir.filePath(QStringLiteral("blocked/Orvan Beacon.ini")));
    TOvBeaconHandler handler(props);
    const QString file = DatabaseFile(m_dir.path(), QStringLiteral("n.gdb"));
    EXPECT_EQ(handler.Handle(Str("REG_DB") + Str("n") + Str("h") + Str(file.toUtf8())), std::nullopt);
    EXPECT_EQ(props.Count(), 0);
}

TEST_F(BeaconHandlerTest, RegistrationThatWouldOverflowADatagramIsRefused)
{
    // Entries the administrator made fill the record almost to the size of a datagram.
    while (m_props->ToBytes().size() < 65507 - 200)
        m_props->AddDatabase(QStringLiteral("by hand"), QStringLiteral("h"), QString(100, QLatin1Char('p')));
    m_props->Save();
    const int count = m_props->Count();
    const QByteArray before = StoredData();
    const QString file = DatabaseFile(m_dir.path(), QStringLiteral("big.gdb"));
    const QByteArray request = Str("REG_DB") + Str(QByteArray(200, 'b')) + Str("h") + Str(file.toUtf8());
    EXPECT_EQ(m_handler->Handle(request), std::nullopt);
    EXPECT_EQ(m_props->Count(), count);
    EXPECT_EQ(StoredData(), before);
    EXPECT_LE(m_handler->Handle(Str("GET_DATA"))->size(), 65507);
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
            EXPECT_EQ(m_handler->Handle(Str("REG_DB") + Str(c.name) + Str(c.host) + Str(c.path)),
                      std::nullopt)
                << c.name.left(40).constData() << " " << c.path.left(60).constData();
    }
    EXPECT_EQ(m_props->Count(), 0);
    EXPECT_TRUE(StoredData().isEmpty());

    EXPECT_EQ(
        m_handler->Handle(Str("REG_DB") + Str("Sales 2024-Q1 O'Brien") + Str("db-1.example.org") + Str(path)),
        QByteArray("REG_DB_OK"));
    // The same file under another name, also through another spelling of its path.
    const QByteArray detour = (m_dir.path() + QStringLiteral("/./real.gdb")).toUtf8();
    EXPECT_EQ(m_handler->Handle(Str("REG_DB") + Str("Other") + Str("srv") + Str(detour)), std::nullopt);
    EXPECT_EQ(m_handler->Handle(Str("REG_DB") + Str("Other") + Str("192.168.1.5") + Str(other.toUtf8())),
              QByteArray("REG_DB_OK"));
    ASSERT_EQ(m_props->Count(), 2);
    EXPECT_EQ(m_props->Items(0).Name, QStringLiteral("Sales 2024-Q1 O'Brien"));
    EXPECT_EQ(StoredData(), m_props->ToBytes());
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
    m_handler->SetLogClock([&now] { return now; });
    const QByteArray forged =
        "x\n<11>orvanbeacon: Registered the database \"admin\"\x1b[2J\xe2\x80\xa8" + QByteArray(60000, 'y');
    TLogCapture log;
    for (int i = 0; i < 1000; ++i)
        m_handler->Handle(Str("REG_DB") + Str(forged) + Str("h") + Str("/p.gdb"));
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
    m_handler->Handle(Str("REG_DB") + Str("bad;name") + Str("h") + Str("/p.gdb"));
    ASSERT_EQ(log.lines().size(), TOvBeaconHandler::LogBurst + 1);
    EXPECT_TRUE(log.lines().last().endsWith(
        QStringLiteral("(%1 more like it were not logged)").arg(1000 - TOvBeaconHandler::LogBurst)))
        << log.lines().last().toStdString();
}
