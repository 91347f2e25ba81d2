#include "beacon/OvBeaconService.h"
#include "shared/OvError.h"
#include "shared/SrvProp.h"
#include "tests/beacon/BeaconTestSupport.h"
#include "tests/support/OvGTest.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <random>

using beacontest::int32Bytes;
using beacontest::str;
using beacontest::TPlainUdpClient;

namespace {

// A daemon on a free port of 127.0.0.1, over a store in a temporary folder that holds two
// registered databases.
class BeaconServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TSrvProperties props(storePath());
        props.setUserName(QStringLiteral("SYSDBA"));
        props.setPassword(QStringLiteral("secret"));
        props.setDBPath(QStringLiteral("/srv/db/"));
        props.addDatabase(QStringLiteral("Main"), QStringLiteral("server"),
                          QStringLiteral("/srv/db/main.gdb"));
        props.addDatabase(QStringLiteral("Ärger"), QString(), QStringLiteral("/srv/db/ärger.gdb"));
        props.save();
        m_record = props.toBytes();
        startService();
    }

    void startService()
    {
        m_service = std::make_unique<TOvBeaconService>(storePath());
        m_service->start(QHostAddress::LocalHost, 0);
        ASSERT_TRUE(m_service->isActive());
        m_client = std::make_unique<TPlainUdpClient>(m_service->port());
    }

    QString storePath() const { return m_dir.filePath(QStringLiteral("Orvan Beacon.ini")); }

    QByteArray storeFile() const
    {
        QFile file(storePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QByteArray storedData() const
    {
        return QSettings(storePath(), QSettings::IniFormat)
            .value(QStringLiteral("SvcProp/Data"))
            .toByteArray();
    }

    QTemporaryDir m_dir;
    QByteArray m_record;
    std::unique_ptr<TOvBeaconService> m_service;
    std::unique_ptr<TPlainUdpClient> m_client;
};

// Where a request ends when it is a complete registration: the command REG_DB (in any case)
// and three strings whose lengths fit; nothing otherwise.
std::optional<qsizetype> completeRegistrationEnd(const QByteArray &datagram)
{
    qsizetype at = 0;
    for (int field = 0; field < 4; ++field) {
        if (datagram.size() - at < 4)
            return std::nullopt;
        const qint32 length = qFromLittleEndian<qint32>(datagram.constData() + at);
        at += 4;
        if (length < 0 || length > datagram.size() - at)
            return std::nullopt;
        if (field == 0 && datagram.mid(at, length).compare("REG_DB", Qt::CaseInsensitive) != 0)
            return std::nullopt;
        at += length;
    }
    return at;
}

} // namespace

TEST_F(BeaconServiceTest, AnswersLowerCaseGetDataWithTheStoredRecord)
{
    EXPECT_EQ(m_client->ask(str("get_data")), m_record);
    EXPECT_EQ(m_client->ask(str("GET_DATA")), storedData());
}

TEST_F(BeaconServiceTest, AnswersUnknownCommandsWithNone)
{
    EXPECT_EQ(m_client->ask(str("HELLO")), str("NONE"));
}

TEST_F(BeaconServiceTest, RegisteringOneNameTwiceKeepsTwoEntries)
{
    const QByteArray request = str("REG_DB") + str("Sales") + str("10.1.2.3") + str("/srv/db/sales.gdb");
    EXPECT_EQ(m_client->ask(request), QByteArray("REG_DB_OK"));
    EXPECT_EQ(m_client->ask(request), QByteArray("REG_DB_OK"));

    const std::optional<QByteArray> answer = m_client->ask(str("GET_DATA"));
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, storedData());
    TSrvProperties seen(storePath());
    seen.loadFromBytes(*answer);
    ASSERT_EQ(seen.count(), 4);
    EXPECT_EQ(seen.items(2).name, QStringLiteral("Sales"));
    EXPECT_EQ(seen.items(3).name, QStringLiteral("Sales"));
    EXPECT_NE(seen.items(2).id, seen.items(3).id);
}

TEST_F(BeaconServiceTest, MalformedDatagramGetsNoAnswerAndServingGoesOn)
{
    // Datagrams are answered in order: the first answer is the one to the valid request.
    ASSERT_TRUE(m_client->send(str("REG_DB") + str("cut")));
    ASSERT_TRUE(m_client->send(int32Bytes(-7) + QByteArray("GET_DATA")));
    EXPECT_EQ(m_client->ask(str("GET_DATA")), m_record);
    EXPECT_EQ(storedData(), m_record);
}

TEST_F(BeaconServiceTest, StartRereadsTheStoreAndMergesTheDemoEntryInMemoryOnly)
{
    {
        QSettings settings(storePath(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("SvcProp/Demo/Name"), QStringLiteral("Demo"));
        settings.setValue(QStringLiteral("SvcProp/Demo/Host"), QStringLiteral("localhost"));
        settings.setValue(QStringLiteral("SvcProp/Demo/Path"), QStringLiteral("/srv/db/demo.gdb"));
    }
    m_service->stop();
    EXPECT_FALSE(m_service->isActive());
    m_service->start(QHostAddress::LocalHost, 0);
    TPlainUdpClient client(m_service->port());
    const std::optional<QByteArray> answer = client.ask(str("GET_DATA"));
    ASSERT_TRUE(answer);
    TSrvProperties seen(storePath());
    seen.loadFromBytes(*answer);
    ASSERT_EQ(seen.count(), 3);
    EXPECT_EQ(seen.items(2).name, QStringLiteral("Demo"));
    EXPECT_EQ(storedData(), m_record);
}

TEST_F(BeaconServiceTest, ReloadReadsChangesOfTheStore)
{
    TSrvProperties editor(storePath());
    editor.load();
    editor.removeAt(0);
    editor.setPassword(QStringLiteral("changed"));
    editor.save();
    m_service->reload();
    EXPECT_EQ(m_client->ask(str("GET_DATA")), editor.toBytes());
}

TEST_F(BeaconServiceTest, SecondDaemonOnTheSamePortDoesNotStart)
{
    TOvBeaconService second(storePath());
    EXPECT_THROW(second.start(QHostAddress::LocalHost, m_service->port()), TOvError);
    EXPECT_FALSE(second.isActive());
}

TEST_F(BeaconServiceTest, MalformedStoreKeepsTheDaemonFromStarting)
{
    QSettings(storePath(), QSettings::IniFormat)
        .setValue(QStringLiteral("SvcProp/Data"), QByteArray(str("DATA") + int32Bytes(1) + int32Bytes(99)));
    TOvBeaconService broken(storePath());
    EXPECT_THROW(broken.start(QHostAddress::LocalHost, 0), TOvError);
    EXPECT_FALSE(broken.isActive());
}

// Random and mutated datagrams, a bounded number of each; afterwards the daemon must still
// answer with the same record, and the store must be byte for byte what it was.
TEST_F(BeaconServiceTest, FuzzedDatagramsLeaveTheDaemonServingAndTheStoreUnchanged)
{
    const QByteArray storeBefore = storeFile();
    std::mt19937 random(5089);
    auto byte = [&random] { return static_cast<char>(random() & 0xFF); };
    auto below = [&random](qsizetype n) {
        return static_cast<qsizetype>(random() % static_cast<quint32>(n));
    };

    const QByteArray seeds[] = {
        str("GET_DATA"),
        str("REG_DB") + str("Fuzz") + str("127.0.0.1") + str("/tmp/fuzz.gdb"),
        m_record,
        str("NONE"),
    };

    auto mutate = [&](QByteArray datagram) {
        switch (below(5)) {
        case 0: // flip bytes
            for (int i = 0, n = 1 + static_cast<int>(below(8)); i < n && !datagram.isEmpty(); ++i)
                datagram[below(datagram.size())] = byte();
            break;
        case 1: // cut short
            datagram.truncate(below(datagram.size() + 1));
            break;
        case 2: { // a length that is negative or runs past the end
            const qint32 lengths[] = {-1, std::numeric_limits<qint32>::min(), 0x7fffffff, 65536,
                                      static_cast<qint32>(datagram.size())};
            const QByteArray length = int32Bytes(lengths[below(5)]);
            const qsizetype at = datagram.size() >= 4 ? below(datagram.size() - 3) : 0;
            datagram.replace(at, 4, length);
            break;
        }
        case 3: // garbage appended
            for (int i = 0, n = static_cast<int>(below(64)); i < n; ++i)
                datagram.append(byte());
            break;
        default: // spliced with another seed
            datagram = datagram.left(below(datagram.size() + 1)) + seeds[below(4)].mid(4);
            break;
        }
        return datagram;
    };

    int sent = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray datagram;
        const qsizetype kind = below(10);
        if (kind == 0) {
            datagram.resize(below(65508));
        } else if (kind == 1) {
            datagram.resize(65507);
        } else if (kind < 4) {
            datagram.resize(below(64));
        } else {
            datagram = mutate(seeds[below(4)]);
        }
        if (kind < 4)
            for (char &c : datagram)
                c = byte();
        // A mutation that is still a valid registration would rightly change the store: cut
        // it one byte before its last field ends.
        if (const std::optional<qsizetype> end = completeRegistrationEnd(datagram))
            datagram.truncate(*end - 1);
        if (m_client->send(datagram))
            ++sent;
        // Every few datagrams, wait until the daemon has caught up, so that most of them are
        // handled rather than dropped by a full socket buffer.
        if (round % 4 == 3) {
            ASSERT_TRUE(m_client->send(str("GET_DATA")));
            bool answered = false;
            for (int i = 0; i < 16 && !answered; ++i) {
                const std::optional<QByteArray> answer = m_client->receive();
                ASSERT_TRUE(answer) << "no answer after round " << round;
                answered = *answer == m_record;
            }
            ASSERT_TRUE(answered) << "round " << round;
        }
    }
    m_client->drain();
    EXPECT_GT(sent, 2900);

    TPlainUdpClient fresh(m_service->port());
    EXPECT_EQ(fresh.ask(str("GET_DATA")), m_record);
    EXPECT_EQ(storeFile(), storeBefore);
}
