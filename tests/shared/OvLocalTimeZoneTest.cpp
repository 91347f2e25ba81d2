#include "shared/OvLocalTimeZone.h"

#include <QByteArray>
#include <QDateTime>
#include <QFileInfo>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <ctime>

namespace {

const QString TokyoZone = QStringLiteral("/usr/share/zoneinfo/Asia/Tokyo");

// Puts the process's zone back as the test found it.
class OvLocalTimeZoneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_hadZone = qEnvironmentVariableIsSet("TZ");
        m_zone = qgetenv("TZ");
        qunsetenv("TZ");
        tzset();
    }
    void TearDown() override
    {
        if (m_hadZone)
            qputenv("TZ", m_zone);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool m_hadZone = false;
    QByteArray m_zone;
};

int offsetOfNoonInMarch()
{
    return QDateTime(QDate(2024, 3, 5), QTime(12, 0)).offsetFromUtc();
}

TEST_F(OvLocalTimeZoneTest, NamesTheZoneFileAndLocalTimesFollowIt)
{
    if (!QFileInfo::exists(TokyoZone))
        GTEST_SKIP() << "no zone data on this machine";
    OvLocalTimeZone::pin(TokyoZone);
    EXPECT_EQ(qgetenv("TZ"), QByteArray(":") + TokyoZone.toUtf8());
    EXPECT_EQ(offsetOfNoonInMarch(), 9 * 3600);
}

TEST_F(OvLocalTimeZoneTest, KeepsTheSystemZone)
{
    if (!QFileInfo::exists(QStringLiteral("/etc/localtime")))
        GTEST_SKIP() << "the machine names no zone";
    const int before = offsetOfNoonInMarch();
    const QByteArray zoneName = QTimeZone::systemTimeZoneId();
    OvLocalTimeZone::pin();
    EXPECT_EQ(qgetenv("TZ"), QByteArray(":/etc/localtime"));
    EXPECT_EQ(offsetOfNoonInMarch(), before);
    EXPECT_EQ(QTimeZone::systemTimeZoneId(), zoneName);
}

TEST_F(OvLocalTimeZoneTest, LeavesAZoneTheUserSetAndAMissingFileAlone)
{
    qputenv("TZ", "UTC");
    OvLocalTimeZone::pin(TokyoZone);
    EXPECT_EQ(qgetenv("TZ"), QByteArray("UTC"));

    qunsetenv("TZ");
    OvLocalTimeZone::pin(QStringLiteral("/nonexistent/zone"));
    EXPECT_FALSE(qEnvironmentVariableIsSet("TZ"));
}

} // namespace
