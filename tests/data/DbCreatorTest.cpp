#include "data/OvDbCreator.h"
#include "tests/support/OvGTest.h"

#include <gtest/gtest.h>

namespace {
QStringList scriptOfLines(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines.append(QStringLiteral("/* line %1 */").arg(i));
    return lines;
}
} // namespace

TEST(DbCreatorScript, ConnectLineIsTheTenthLine)
{
    TOvDbCreator::TParams params{QStringLiteral("srv:/db/x.gdb"), QStringLiteral("sysdba"),
                                 QStringLiteral("pw"), QStringLiteral("X"), QStringLiteral("1")};
    const QStringList lines = TOvDbCreator::prepareScript(scriptOfLines(20), params).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 21);
    EXPECT_EQ(lines.at(9), QStringLiteral("CONNECT 'srv:/db/x.gdb' USER 'sysdba' PASSWORD 'pw';"));
    EXPECT_EQ(lines.at(8), QStringLiteral("/* line 9 */"));
    EXPECT_EQ(lines.at(10), QStringLiteral("/* line 10 */"));
}

TEST(DbCreatorScript, PlaceholdersAreReplacedInOnePassAndQuoted)
{
    struct Case
    {
        const char *name, *expected;
    } cases[] = {
        {"Team", "insert into tasks values (101, 'Team', '42');"},
        {"%%DBNAME%%", "insert into tasks values (101, '%%DBNAME%%', '42');"},
        {"O'Brien's tasks", "insert into tasks values (101, 'O''Brien''s tasks', '42');"},
        {"%%ADMIN_PSWD%%", "insert into tasks values (101, '%%ADMIN_PSWD%%', '42');"},
    };
    for (const Case &c : cases) {
        TOvDbCreator::TParams params{QStringLiteral("/x.gdb"), QStringLiteral("u"), QStringLiteral("it's"),
                                     QString::fromUtf8(c.name), QStringLiteral("42")};
        QStringList script = scriptOfLines(9);
        script.append(QStringLiteral("insert into tasks values (101, '%%DBNAME%%', '%%ADMIN_PSWD%%');"));
        const QStringList lines = TOvDbCreator::prepareScript(script, params).split(QLatin1Char('\n'));
        EXPECT_EQ(lines.at(9), QStringLiteral("CONNECT '/x.gdb' USER 'u' PASSWORD 'it''s';"));
        EXPECT_EQ(lines.at(10), QString::fromUtf8(c.expected)) << c.name;
    }
}
