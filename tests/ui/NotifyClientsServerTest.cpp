#include "tests/support/OvTestDatabase.h"
#include "tests/ui/NotifyClientsTestSupport.h"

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
        const QString file = TOvTestServer::sharedTemplateCopy(dir.path());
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
