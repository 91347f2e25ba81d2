#include "tests/support/OvTestDatabase.h"
#include "tests/ui/NotifyClientsTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
using namespace NotifyClients;

// The two clients attached through the test server, as two computers are.
class NotifyClientsServerTest : public TNotifyClientsFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TOvTestServer::available()) << "scripts/test.sh starts the server these tests need";
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                              QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
        const QString file = TOvTestDatabase::copyTemplate(dir.path(), QStringLiteral("shared.gdb"));
        QFile::setPermissions(file,
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther);
        open(TOvTestServer::connection(file), TOvTestServer::user(), TOvTestServer::password());
    }
    QTemporaryDir dir;
};

TEST_F(NotifyClientsServerTest, AChangeAppearsInTheOtherPanelAfterItsCheck)
{
    changeAppearsAfterTheCheck();
}

TEST_F(NotifyClientsServerTest, AChangeAppearsInTheOtherPanelAtOnceAfterTheEvent)
{
    changeAppearsAtOnceAfterTheEvent();
}

TEST_F(NotifyClientsServerTest, ALostEventIsCaughtByTheNextTimerCheck)
{
    aLostEventIsCaughtByTheTimer();
}

TEST_F(NotifyClientsServerTest, AReconnectedClientListensAgain)
{
    aReconnectListensAgain();
}

TEST_F(NotifyClientsServerTest, ADueReminderComesUpAtOnce)
{
    aDueReminderComesUpAtOnce();
}
} // namespace
