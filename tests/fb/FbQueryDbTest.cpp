#include "fb/FbBlob.h"
#include "fb/FbCommon.h"
#include "fb/FbQuery.h"
#include "fb/FbScriptRunner.h"
#include "fb/FbService.h"
#include "fb/FbTransaction.h"
#include "tests/fb/FbTestSupport.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>

#include "tests/support/OvGTest.h"

#include <gtest/gtest.h>

namespace {
void exec(TFbTransaction &tr, const QString &sql, const QVariantMap &params = {})
{
    TFbQuery q(tr);
    q.execute(sql, params);
}
} // namespace

TEST(FbDatabase, CreatedDatabaseHasTheProjectParameters)
{
    TFbEmptyDatabase e;
    EXPECT_EQ(e.db.pageSize(), 16384);
    EXPECT_EQ(e.db.sqlDialect(), 3);
    EXPECT_TRUE(e.db.databaseFileName().endsWith(QStringLiteral("empty.gdb")));
    EXPECT_EQ(e.db.attachedUserCount(), 1);
    TFbTransaction tr(e.db, TFbTransaction::readParams());
    EXPECT_EQ(
        TFbQuery::scalar(tr, QStringLiteral("select rdb$character_set_name from rdb$database")).toString(),
        QStringLiteral("NONE"));
}

TEST(FbDatabase, CreatingOverAnExistingFileReportsIoErrorAndKeepsTheFile)
{
    TFbEmptyDatabase e;
    e.db.detach();
    const QByteArray before = [&] {
        QFile f(e.path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    TFbDatabase other;
    try {
        other.create(e.path, QStringLiteral("SYSDBA"), QStringLiteral("x"));
        FAIL() << "created over an existing file";
    } catch (const TOvError &error) {
        EXPECT_TRUE(error.hasCode(FbCode::IoError)) << error.what();
    }
    QFile f(e.path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST(FbQuery, TypedValuesRoundTrip)
{
    TFbEmptyDatabase e;
    TFbTransaction tr(e.db, TFbTransaction::writeParams());
    exec(tr, QStringLiteral(
                 "create table v (i integer, s smallint, b bigint, d double precision, n numeric(15,2), "
                 "ts timestamp, dt date, tm time, vc varchar(40), c char(5), bl blob sub_type 0, "
                 "tx blob sub_type 1, bo boolean)"));
    tr.commit();
    const QDateTime stamp(QDate(2024, 3, 5), QTime(13, 45, 10, 250));
    const QString text = QStringLiteral("Größe ✓");
    const QByteArray binary("\x00\x01\xff", 3);
    exec(tr,
         QStringLiteral("insert into v values (:i, :s, :b, :d, :n, :ts, :dt, :tm, :vc, :c, :bl, :tx, :bo)"),
         {{"i", -42},
          {"s", 7},
          {"b", qint64(1) << 40},
          {"d", 2.5},
          {"n", 12.34},
          {"ts", stamp},
          {"dt", QDate(1899, 12, 30)},
          {"tm", QTime(23, 59, 59)},
          {"vc", text},
          {"c", QStringLiteral("ab")},
          {"bl", binary},
          {"tx", text},
          {"bo", true}});
    exec(tr, QStringLiteral("insert into v (i) values (null)"));
    tr.commit();

    TFbQuery q(tr);
    q.execute(QStringLiteral("select * from v order by i nulls last"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value("I"), QVariant(-42));
    EXPECT_EQ(q.value("s").toInt(), 7);
    EXPECT_EQ(q.value("B").toLongLong(), qint64(1) << 40);
    EXPECT_EQ(q.value("B").typeId(), QMetaType::LongLong);
    EXPECT_DOUBLE_EQ(q.value("D").toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(q.value("N").toDouble(), 12.34);
    EXPECT_EQ(q.value("TS").toDateTime(), stamp);
    EXPECT_EQ(q.value("DT").toDate(), QDate(1899, 12, 30));
    EXPECT_EQ(q.value("TM").toTime(), QTime(23, 59, 59));
    EXPECT_EQ(q.value("VC").toString(), text);
    EXPECT_EQ(q.value("C").toString(), QStringLiteral("ab"));
    EXPECT_EQ(q.value("BL").toByteArray(), binary);
    EXPECT_EQ(q.value("TX").toString(), text);
    EXPECT_EQ(q.value("BO").toBool(), true);
    ASSERT_TRUE(q.next());
    for (int i = 0; i < q.fieldCount(); ++i)
        EXPECT_TRUE(q.isNull(i)) << q.fieldName(i).toStdString();
    EXPECT_FALSE(q.next());
}

TEST(FbQuery, CompressedBlobsAreZlibStreamsOnDisk)
{
    TFbEmptyDatabase e;
    TFbTransaction tr(e.db, TFbTransaction::writeParams());
    exec(tr, QStringLiteral("create domain d_note as blob sub_type -15 segment size 80"));
    exec(tr, QStringLiteral("create table notes (id integer, note d_note)"));
    tr.commit();
    QByteArray note = QByteArrayLiteral("{\\rtf1 A note that repeats itself. A note that repeats itself.}");
    note += QByteArray(100000, 'x'); // spans several segments
    exec(tr, QStringLiteral("insert into notes values (1, :note)"), {{"note", note}});
    tr.commit();

    EXPECT_EQ(TFbQuery::scalar(tr, QStringLiteral("select note from notes")).toByteArray(), note);

    TFbQuery raw(tr);
    raw.setBlobCompression(false);
    raw.execute(QStringLiteral("select note from notes"));
    ASSERT_TRUE(raw.next());
    const QByteArray stored = raw.value(0).toByteArray();
    EXPECT_LT(stored.size(), note.size());
    EXPECT_EQ(FbBlob::inflate(stored), note);
    EXPECT_EQ(static_cast<unsigned char>(stored.at(0)), 0x78); // zlib header
}

TEST(FbQuery, DamagedCompressedBlobRaisesAClearError)
{
    TFbEmptyDatabase e;
    TFbTransaction tr(e.db, TFbTransaction::writeParams());
    exec(tr, QStringLiteral("create table notes (note blob sub_type -15)"));
    tr.commit();
    TFbQuery raw(tr);
    raw.setBlobCompression(false);
    raw.execute(QStringLiteral("insert into notes values (:n)"), {{"n", QByteArray("not a zlib stream")}});
    tr.commit();
    try {
        TFbQuery::scalar(tr, QStringLiteral("select note from notes"));
        FAIL() << "garbage inflated";
    } catch (const TOvError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("damaged"))) << error.what();
    }
}

TEST(FbQuery, SelectableAndExecutableProcedures)
{
    TFbEmptyDatabase e;
    TFbScriptRunner runner;
    runner.setDatabase(&e.db);
    runner.run(
        QStringLiteral("SET TERM ^ ;\n"
                       "create procedure twice (x integer) returns (y integer) as begin y = x * 2; end^\n"
                       "create procedure upto (n integer) returns (i integer) as begin i = 0;\n"
                       "  while (i < n) do begin i = i + 1; suspend; end end^\n"
                       "SET TERM ; ^\n"));
    TFbTransaction tr(e.db, TFbTransaction::writeParams());
    TFbQuery exec(tr);
    exec.execute(QStringLiteral("execute procedure twice(:x)"), {{"x", 21}});
    ASSERT_TRUE(exec.next());
    EXPECT_EQ(exec.value("Y").toInt(), 42);
    EXPECT_FALSE(exec.next());

    TFbQuery select(tr);
    select.execute(QStringLiteral("select i from upto(:n)"), {{"n", 3}});
    QList<int> values;
    while (select.next())
        values.append(select.value(0).toInt());
    EXPECT_EQ(values, (QList<int>{1, 2, 3}));
}

TEST(FbQuery, ErrorsCarryServerMessageAndCodes)
{
    TFbEmptyDatabase e;
    TFbTransaction tr(e.db, TFbTransaction::writeParams());
    try {
        exec(tr, QStringLiteral("select * from no_such_table"));
        FAIL();
    } catch (const TOvError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("NO_SUCH_TABLE"))) << error.what();
        EXPECT_NE(error.code(), 0);
        EXPECT_EQ(error.sqlCode(), -204);
    }
    TFbQuery q(tr);
    q.prepare(QStringLiteral("select 1 from rdb$database where 1 = :a"));
    EXPECT_THROW(q.setParam(QStringLiteral("b"), 1), TOvError);
    EXPECT_THROW(q.execute(), TOvError); // :a was never set
}

TEST(FbQuery, ReportsRowsAffected)
{
    TFbEmptyDatabase e;
    TFbTransaction tr(e.db, TFbTransaction::writeParams());
    exec(tr, QStringLiteral("create table t (a integer)"));
    tr.commit();
    for (int i = 0; i < 5; ++i)
        exec(tr, QStringLiteral("insert into t values (:a)"), {{"a", i}});
    TFbQuery q(tr);
    q.execute(QStringLiteral("update t set a = a + 1 where a >= 2"));
    EXPECT_EQ(q.rowsAffected(), 3);
}

TEST(FbScriptRunnerDb, RunsCommandsAndStopsAtTheFailingStatement)
{
    TFbEmptyDatabase e;
    e.db.detach();
    const QString script = QStringLiteral("SET SQL DIALECT 3;\nSET NAMES NONE;\nSET AUTODDL ON;\n"
                                          "CONNECT '%1' USER 'SYSDBA' PASSWORD 'secret';\n"
                                          "create generator g;\nSET generator g to 1000;\n"
                                          "create table t (a integer);\ninsert into t values (1);\nCOMMIT;\n"
                                          "RECONNECT;\n"
                                          "insert into t values (gen_id(g, 1));\n"
                                          "insert into missing values (1);\n"
                                          "insert into t values (3);\n")
                               .arg(e.path);
    QList<int> numbers;
    TFbScriptRunner runner;
    runner.setStatementHandler([&](int n, const QString &) { numbers.append(n); });
    try {
        runner.run(script);
        FAIL() << "script ran past a failing statement";
    } catch (const TOvError &error) {
        EXPECT_TRUE(error.message().endsWith(QStringLiteral("\n'insert into missing values (1)'")))
            << error.what();
        EXPECT_FALSE(error.message().contains(QStringLiteral("secret")));
    }
    EXPECT_EQ(numbers.last(), 12);
    TFbDatabase db;
    db.attach(e.path, QStringLiteral("SYSDBA"), QStringLiteral("x"));
    TFbTransaction tr(db, TFbTransaction::readParams());
    // The row before COMMIT stays; the uncommitted one after RECONNECT is rolled back, while
    // the generator, which no transaction undoes, shows that the statement did run.
    EXPECT_EQ(TFbQuery::scalar(tr, QStringLiteral("select count(*) from t")).toInt(), 1);
    EXPECT_EQ(TFbQuery::scalar(tr, QStringLiteral("select gen_id(g, 0) from rdb$database")).toInt(), 1001);
}

TEST(FbScriptRunnerDb, UnknownSetCommandNamesTheStatement)
{
    TFbEmptyDatabase e;
    TFbScriptRunner runner;
    runner.setDatabase(&e.db);
    try {
        runner.run(QStringLiteral("SET FROBNICATE ON;\n"));
        FAIL();
    } catch (const TOvError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("'SET FROBNICATE ON'"))) << error.what();
    }
}

TEST(FbService, BackupRestoresWithGbakIntoTheSameData)
{
    TFbEmptyDatabase e;
    {
        TFbTransaction tr(e.db, TFbTransaction::writeParams());
        exec(tr, QStringLiteral("create table t (a integer, s varchar(20))"));
        tr.commit();
        exec(tr, QStringLiteral("insert into t values (7, 'seven')"));
        tr.commit();
    }
    e.db.detach();
    const QString backup = e.dir.path() + QStringLiteral("/b.gbk");
    QStringList lines;
    TFbService(QString(), QStringLiteral("SYSDBA"), QStringLiteral("masterkey"))
        .backup(e.path, backup, [&](const QString &line) { lines.append(line); });
    EXPECT_TRUE(QFile::exists(backup));
    EXPECT_FALSE(lines.isEmpty());

    const QString restored = e.dir.path() + QStringLiteral("/r.gdb");
    QProcess gbak;
    gbak.start(QStringLiteral("gbak"),
               {QStringLiteral("-c"), backup, restored, QStringLiteral("-user"), QStringLiteral("SYSDBA")});
    ASSERT_TRUE(gbak.waitForFinished(60000));
    ASSERT_EQ(gbak.exitCode(), 0) << gbak.readAllStandardError().toStdString();
    TFbDatabase db;
    db.attach(restored, QStringLiteral("SYSDBA"), QStringLiteral("x"));
    TFbTransaction tr(db, TFbTransaction::readParams());
    EXPECT_EQ(TFbQuery::scalar(tr, QStringLiteral("select s from t where a = 7")).toString(),
              QStringLiteral("seven"));
}

TEST(FbService, BackupToAnUnwritablePathFails)
{
    TFbEmptyDatabase e;
    e.db.detach();
    TFbService service(QString(), QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
    EXPECT_THROW(service.backup(e.path, QStringLiteral("/nonexistent-dir/x.gbk")), TOvError);
}
