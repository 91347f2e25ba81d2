#include "BeaconTestSupport.h"
#include "OvBeaconHandler.h"
#include "OvGTest.h"
#include "SrvProp.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using beacontest::Int;
using beacontest::Str;

namespace {

class BeaconHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_props = std::make_unique<TSrvProperties>(StorePath());
        m_props->setUserName(QStringLiteral("SYSDBA"));
        m_props->setPassword(QStringLiteral("pw"));
        m_props->setDBPath(QStringLiteral("/db/"));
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
        EXPECT_EQ(m_handler->handle(Str(command)), kEmptyRecord) << command.constData();
    EXPECT_EQ(kEmptyRecord.size(), 28 + 6 + 2 + 4);
}

TEST_F(BeaconHandlerTest, OtherCommandsAnswerNone)
{
    for (const QByteArray &request :
         {Str(""), Str("GET_DATAX"), QByteArray(Str("PING") + QByteArray("trailing")), Str("DATA")})
        EXPECT_EQ(m_handler->handle(request), Str("NONE")) << request.toHex().constData();
}

TEST_F(BeaconHandlerTest, RegisterAppendsSavesAndAnswersPlainText)
{
    const QByteArray request = Str("reg_db") + Str("Sales") + Str("srv") + Str("/db/sales.gdb");
    EXPECT_EQ(m_handler->handle(request), QByteArray("REG_DB_OK"));
    EXPECT_EQ(m_handler->handle(request), QByteArray("REG_DB_OK"));
    ASSERT_EQ(m_props->count(), 2);
    EXPECT_NE(m_props->items(0).id, m_props->items(1).id);
    EXPECT_EQ(m_props->items(1).name, QStringLiteral("Sales"));
    EXPECT_EQ(m_props->items(1).host, QStringLiteral("srv"));
    EXPECT_EQ(m_props->items(1).path, QStringLiteral("/db/sales.gdb"));
    EXPECT_EQ(StoredData(), m_props->toBytes());
}

TEST_F(BeaconHandlerTest, EveryTruncatedRegistrationIsIgnored)
{
    const QByteArray request = Str("REG_DB") + Str("Sales") + Str("srv") + Str("/db/sales.gdb");
    for (qsizetype size = 0; size < request.size(); ++size)
        EXPECT_EQ(m_handler->handle(request.left(size)), std::nullopt) << size;
    EXPECT_EQ(m_props->count(), 0);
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
    EXPECT_EQ(handler.handle(Str("REG_DB") + Str("n") + Str("h") + Str("/p")), std::nullopt);
    EXPECT_EQ(props.count(), 0);
}

TEST_F(BeaconHandlerTest, RegistrationThatWouldOverflowADatagramIsRefused)
{
    const QByteArray longPath(20000, 'p');
    const QByteArray request = Str("REG_DB") + Str("big") + Str("h") + Str(longPath);
    EXPECT_EQ(m_handler->handle(request), QByteArray("REG_DB_OK"));
    EXPECT_EQ(m_handler->handle(request), QByteArray("REG_DB_OK"));
    EXPECT_EQ(m_handler->handle(request), QByteArray("REG_DB_OK"));
    const QByteArray before = StoredData();
    EXPECT_EQ(m_handler->handle(request), std::nullopt);
    EXPECT_EQ(m_props->count(), 3);
    EXPECT_EQ(StoredData(), before);
    EXPECT_LE(m_handler->handle(Str("GET_DATA"))->size(), 65507);
}
