#include "fb/FbConnectionString.h"
#include "fb/FbNamedParams.h"
#include "fb/FbScriptRunner.h"
#include "shared/OvError.h"

#include "tests/support/OvGTest.h"

#include <gtest/gtest.h>

TEST(FbConnectionString, SplitsHostPortAndPath)
{
    struct Case
    {
        const char *text, *host, *hostName;
        int port;
        const char *path;
    } cases[] = {
        {"/var/db/x.gdb", "", "", 3050, "/var/db/x.gdb"},
        {"server:/var/db/x.gdb", "server", "server", 3050, "/var/db/x.gdb"},
        {"server/3051:/var/db/x.gdb", "server/3051", "server", 3051, "/var/db/x.gdb"},
        {"server/abc:/x.gdb", "server/abc", "server", 3050, "/x.gdb"},
        {"C:\\db\\x.gdb", "", "", 3050, "C:\\db\\x.gdb"},
        {"srv:C:\\db\\x.gdb", "srv", "srv", 3050, "C:\\db\\x.gdb"},
        {"relative.gdb", "", "", 3050, "relative.gdb"},
    };
    for (const Case &c : cases) {
        const TFbConnectionString cs(QString::fromUtf8(c.text));
        EXPECT_EQ(cs.hostPart(), QString::fromUtf8(c.host)) << c.text;
        EXPECT_EQ(cs.hostName(), QString::fromUtf8(c.hostName)) << c.text;
        EXPECT_EQ(cs.port(), c.port) << c.text;
        EXPECT_EQ(cs.path(), QString::fromUtf8(c.path)) << c.text;
        EXPECT_EQ(cs.isEmbedded(), QString::fromUtf8(c.host).isEmpty()) << c.text;
    }
}

TEST(FbNamedParams, ReplacesNamesOutsideLiteralsAndComments)
{
    struct Case
    {
        const char *in, *out;
        QStringList names;
    } cases[] = {
        {"select * from t where id=:id", "select * from t where id=?", {"ID"}},
        {"update t set a=:A, b=:b where id=:a", "update t set a=?, b=? where id=?", {"A", "B", "A"}},
        {"select ':x' from t where n=:n", "select ':x' from t where n=?", {"N"}},
        {"select 'it''s :x' from t", "select 'it''s :x' from t", {}},
        {"select \":q\" from t /* :c */ -- :d\n where x=:x",
         "select \":q\" from t /* :c */ -- :d\n where x=?",
         {"X"}},
        {"select a::int from t", "select a::int from t", {}},
        {"create procedure p as declare x int; begin x = :y; end",
         "create procedure p as declare x int; begin x = :y; end",
         {}},
        {"execute block as begin :x = 1; end", "execute block as begin :x = 1; end", {}},
        {"select x from t where d = :d_1$", "select x from t where d = ?", {"D_1$"}},
    };
    for (const Case &c : cases) {
        const TFbNamedParams parsed = TFbNamedParams::parse(QString::fromUtf8(c.in));
        EXPECT_EQ(parsed.sql, QString::fromUtf8(c.out)) << c.in;
        EXPECT_EQ(parsed.names, c.names) << c.in;
    }
}

TEST(FbScriptRunner, SplitsFollowingSetTermAndSkipsComments)
{
    const QString script = QStringLiteral("/* header ; with a terminator */\n"
                                          "SET SQL DIALECT 3;\n"
                                          "create table t (a varchar(10) default ';');\n"
                                          "-- a line comment;\n"
                                          "SET TERM ^ ;\n"
                                          "create procedure p as begin insert into t values (';'); end^\n"
                                          "SET TERM ; ^\n"
                                          "insert into t values ('x''y;');\n"
                                          "/* trailing comment */\n");
    const QStringList statements = TFbScriptRunner::split(script);
    const QStringList expected = {
        QStringLiteral("SET SQL DIALECT 3"),
        QStringLiteral("create table t (a varchar(10) default ';')"),
        QStringLiteral("SET TERM ^"),
        QStringLiteral("create procedure p as begin insert into t values (';'); end"),
        QStringLiteral("SET TERM ;"),
        QStringLiteral("insert into t values ('x''y;')"),
    };
    EXPECT_EQ(statements, expected);
}

TEST(FbScriptRunner, UnterminatedTextNamesTheStatement)
{
    const char *scripts[] = {
        "create table a (x int);\ncreate table b (y int)",
        "insert into a values ('open string);",
        "SET TERM ^ ;\ncreate procedure p as begin end;\n",
    };
    for (const char *script : scripts) {
        try {
            TFbScriptRunner::split(QString::fromUtf8(script));
            ADD_FAILURE() << "no error for " << script;
        } catch (const TOvError &error) {
            EXPECT_FALSE(error.message().isEmpty());
        }
    }
    try {
        TFbScriptRunner::split(QStringLiteral("select 1 from rdb$database;\ncreate table b (y int)"));
    } catch (const TOvError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("'create table b (y int)'"))) << error.what();
    }
}

TEST(FbScriptRunner, MasksPasswords)
{
    EXPECT_EQ(
        TFbScriptRunner::maskPasswords(QStringLiteral("CONNECT 'x.gdb' USER 'SYSDBA' PASSWORD 'se''cret'")),
        QStringLiteral("CONNECT 'x.gdb' USER 'SYSDBA' PASSWORD '****'"));
    EXPECT_EQ(TFbScriptRunner::maskPasswords(QStringLiteral("create user u password 'p1'")),
              QStringLiteral("create user u password '****'"));
}
