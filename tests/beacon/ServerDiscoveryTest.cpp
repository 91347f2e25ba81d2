#include "beacon/OvBeaconService.h"
#include "data/OvServerDiscovery.h"
#include "shared/OvError.h"
#include "shared/SrvProp.h"
#include "tests/beacon/BeaconTestSupport.h"
#include "tests/support/OvGTest.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using beacontest::int32Bytes;
using beacontest::str;
using beacontest::TScriptedResponder;

namespace {

class TRecordingFeedback : public TOvDiscoveryFeedback
{
public:
    void showBusy(const QString &text) override { shown.append(text); }
    void closeBusy() override { ++closed; }
    void processEvents() override {}
    bool cancelRequested() override { return cancelAfter >= 0 && shown.size() > cancelAfter; }

    QStringList shown;
    int closed = 0;
    int cancelAfter = -1; // cancel once more busy texts than this were shown
};

class ServerDiscoveryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TSrvProperties props(storePath());
        props.setUserName(QStringLiteral("SYSDBA"));
        props.setPassword(QStringLiteral("pw"));
        props.setDBPath(QStringLiteral("/srv/db/"));
        props.addDatabase(QStringLiteral("Main"), QStringLiteral("server"),
                          QStringLiteral("/srv/db/main.gdb"));
        props.save();
        m_service = std::make_unique<TOvBeaconService>(storePath());
        m_service->start(QHostAddress::LocalHost, 0);
        m_discovery.setPort(m_service->port());
    }

    QString storePath() const { return m_dir.filePath(QStringLiteral("Orvan Beacon.ini")); }

    QTemporaryDir m_dir;
    std::unique_ptr<TOvBeaconService> m_service;
    TRecordingFeedback m_feedback;
    TOvServerDiscovery m_discovery{&m_feedback};
};

} // namespace

TEST_F(ServerDiscoveryTest, AskingARunningDaemonGivesItsRecordAndAddress)
{
    for (const QString &host : {QStringLiteral("127.0.0.1"), QStringLiteral("localhost")}) {
        const TOvServerReply reply = m_discovery.askHost(host);
        ASSERT_TRUE(reply.isFound()) << host.toStdString();
        EXPECT_EQ(reply.serverHost, QStringLiteral("127.0.0.1"));
        TSrvProperties props;
        props.loadFromBytes(reply.data);
        ASSERT_EQ(props.count(), 1);
        EXPECT_EQ(TSrvProperties::connectionString(props.items(0)),
                  QStringLiteral("server:/srv/db/main.gdb"));
    }
    EXPECT_EQ(m_feedback.shown.first(), QStringLiteral("Connecting to host '127.0.0.1'..."));
    EXPECT_EQ(m_feedback.closed, 2);
}

TEST_F(ServerDiscoveryTest, RegisteringIsConfirmedAndStored)
{
    EXPECT_TRUE(m_discovery.registerDatabase(QStringLiteral("127.0.0.1"), QStringLiteral("New db"),
                                             QStringLiteral("127.0.0.1"),
                                             QStringLiteral("/srv/db/New_db.gdb")));
    TSrvProperties stored(storePath());
    stored.load();
    ASSERT_EQ(stored.count(), 2);
    EXPECT_EQ(stored.items(1).name, QStringLiteral("New db"));
    EXPECT_EQ(stored.items(1).path, QStringLiteral("/srv/db/New_db.gdb"));
}

struct ReplyCase
{
    const char *label;
    std::optional<QByteArray> answer;
    bool found;
};

class ServerDiscoveryReplyTest : public ::testing::TestWithParam<ReplyCase>
{
};

const QByteArray StoredRecord =
    str("DATA") + int32Bytes(1) + str("u") + str("p") + str("/f/") + int32Bytes(0);

TEST_P(ServerDiscoveryReplyTest, OnlyAValidRecordCountsAsFound)
{
    TScriptedResponder responder(GetParam().answer);
    TOvServerDiscovery discovery;
    discovery.setPort(responder.port());
    const TOvServerReply reply = discovery.askHost(QStringLiteral("127.0.0.1"));
    EXPECT_EQ(reply.isFound(), GetParam().found);
    EXPECT_EQ(responder.lastRequest(), str("GET_DATA"));
    if (GetParam().found) {
        EXPECT_EQ(reply.data, *GetParam().answer);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ServerDiscoveryReplyTest,
    ::testing::Values(ReplyCase{"record", StoredRecord, true}, ReplyCase{"none", str("NONE"), false},
                      ReplyCase{"truncated", StoredRecord.left(StoredRecord.size() - 1), false},
                      ReplyCase{"lengthPastEnd", int32Bytes(400) + QByteArray("DATA"), false},
                      ReplyCase{"empty", QByteArray(), false}, ReplyCase{"silent", std::nullopt, false}),
    [](const auto &info) { return std::string(info.param.label); });

struct RegisterCase
{
    const char *label;
    std::optional<QByteArray> answer;
    bool confirmed;
};

class ServerDiscoveryRegisterTest : public ::testing::TestWithParam<RegisterCase>
{
};

TEST_P(ServerDiscoveryRegisterTest, OnlyRegDbOkInAnyCaseConfirms)
{
    TScriptedResponder responder(GetParam().answer);
    TOvServerDiscovery discovery;
    discovery.setPort(responder.port());
    EXPECT_EQ(discovery.registerDatabase(QStringLiteral("127.0.0.1"), QStringLiteral("n"),
                                         QStringLiteral("h"), QStringLiteral("/p.gdb")),
              GetParam().confirmed);
    EXPECT_EQ(responder.lastRequest(), str("REG_DB") + str("n") + str("h") + str("/p.gdb"));
}

INSTANTIATE_TEST_SUITE_P(Cases, ServerDiscoveryRegisterTest,
                         ::testing::Values(RegisterCase{"upper", QByteArray("REG_DB_OK"), true},
                                           RegisterCase{"lower", QByteArray("reg_db_ok"), true},
                                           RegisterCase{"lengthPrefixed", str("REG_DB_OK"), false},
                                           RegisterCase{"none", str("NONE"), false},
                                           RegisterCase{"silent", std::nullopt, false}),
                         [](const auto &info) { return std::string(info.param.label); });

TEST(ServerDiscoveryCandidatesTest, LocalNameFirstThenNeighboursThenLocalhost)
{
    EXPECT_EQ(TOvServerDiscovery::candidateHosts(QStringLiteral("office-pc"), {}),
              (QStringList{QStringLiteral("OFFICE-PC"), QStringLiteral("localhost")}));
    EXPECT_EQ(TOvServerDiscovery::candidateHosts(QStringLiteral("office-pc"),
                                                 {QStringLiteral("nas.local"), QStringLiteral("Office-PC"),
                                                  QStringLiteral("localhost"), QStringLiteral("db.local"),
                                                  QStringLiteral("NAS.local")}),
              (QStringList{QStringLiteral("OFFICE-PC"), QStringLiteral("nas.local"),
                           QStringLiteral("db.local"), QStringLiteral("localhost")}));
}

TEST_F(ServerDiscoveryTest, SearchKeysRepliesByCandidateAndShowsEachOne)
{
    const QMap<QString, TOvServerReply> replies =
        m_discovery.search({QStringLiteral("127.0.0.1"), QStringLiteral("localhost")});
    EXPECT_EQ(replies.keys(), (QStringList{QStringLiteral("127.0.0.1"), QStringLiteral("localhost")}));
    EXPECT_EQ(m_feedback.shown,
              (QStringList{QStringLiteral("Processing \"127.0.0.1\" ...\n(Press 'Esc' to cancel)"),
                           QStringLiteral("Processing \"localhost\" ...\n(Press 'Esc' to cancel)")}));
}

TEST_F(ServerDiscoveryTest, EscStopsTheSearch)
{
    m_feedback.cancelAfter = 1;
    const QMap<QString, TOvServerReply> replies =
        m_discovery.search({QStringLiteral("127.0.0.1"), QStringLiteral("localhost")});
    EXPECT_EQ(replies.keys(), QStringList{QStringLiteral("127.0.0.1")});
}
