#include "tests/support/OvTestDatabase.h"
#include "tests/ui/NotifyClientsTestSupport.h"

#include <gtest/gtest.h>

namespace {
using namespace NotifyClients;

// Both clients in this process on one database file of the embedded engine.
class NotifyClientsUiTest : public TNotifyClientsFixture
{
protected:
    void SetUp() override
    {
        database.detach();
        open(database.path(), QString::fromLatin1(TOvTestDatabase::User),
             QString::fromLatin1(TOvTestDatabase::Password));
    }
    TOvTestDatabase database;
};

TEST_F(NotifyClientsUiTest, AChangeAppearsInTheOtherPanelAfterItsCheck)
{
    changeAppearsAfterTheCheck();
}

TEST_F(NotifyClientsUiTest, AChangeAppearsInTheOtherPanelAtOnceAfterTheEvent)
{
    changeAppearsAtOnceAfterTheEvent();
}

TEST_F(NotifyClientsUiTest, ALostEventIsCaughtByTheNextTimerCheck)
{
    aLostEventIsCaughtByTheTimer();
}

TEST_F(NotifyClientsUiTest, AReconnectedClientListensAgain)
{
    aReconnectListensAgain();
}

TEST_F(NotifyClientsUiTest, ADueReminderComesUpAtOnce)
{
    aDueReminderComesUpAtOnce();
}

TEST_F(NotifyClientsUiTest, AnUpgradeIsHeardOnce)
{
    anUpgradeIsHeard();
}
} // namespace
