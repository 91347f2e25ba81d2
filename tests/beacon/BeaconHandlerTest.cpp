#include "beacon/OvBeaconHandler.h"
#include "shared/SrvProp.h"
#include "tests/beacon/BeaconTestSupport.h"
#include "tests/support/OvGTest.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
    const QByteArray request = str("reg_db") + str("Sales") + str("srv") + str("/db/sales.gdb");
    EXPECT_EQ(m_handler->handle(request), QByteArray("REG_DB_OK"));
    EXPECT_EQ(m_handler->handle(request), QByteArray("REG_DB_OK"));
    ASSERT_EQ(m_props->count(), 2);
    EXPECT_NE(m_props->items(0).id, m_props->items(1).id);
    EXPECT_EQ(m_props->items(1).name, QStringLiteral("Sales"));
    EXPECT_EQ(m_props->items(1).host, QStringLiteral("srv"));
    EXPECT_EQ(m_props->items(1).path, QStringLiteral("/db/sales.gdb"));
    EXPECT_EQ(storedData(), m_props->toBytes());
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
    EXPECT_EQ(handler.handle(str("REG_DB") + str("n") + str("h") + str("/p")), std::nullopt);
    EXPECT_EQ(props.count(), 0);
}

TEST_F(BeaconHandlerTest, RegistrationThatWouldOverflowADatagramIsRefused)
{
    const QByteArray longPath(20000, 'p');
    const QByteArray request = str("REG_DB") + str("big") + str("h") + str(longPath);
    EXPECT_EQ(m_handler->handle(request), QByteArray("REG_DB_OK"));
    EXPECT_EQ(m_handler->handle(request), QByteArray("REG_DB_OK"));
    EXPECT_EQ(m_handler->handle(request), QByteArray("REG_DB_OK"));
    const QByteArray before = storedData();
    EXPECT_EQ(m_handler->handle(request), std::nullopt);
    EXPECT_EQ(m_props->count(), 3);
    EXPECT_EQ(storedData(), before);
    EXPECT_LE(m_handler->handle(str("GET_DATA"))->size(), 65507);
}
