// Upserts of custom values, filters and calendar entries, the calendar resource order and ERROR.
#include "tests/db/SchemaDbSupport.h"
#include "tests/support/OvGTest.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <gtest/gtest.h>

namespace {
struct TValueCase
{
    const char *table;
    const char *first;
    const char *second;
    QVariant expected;
};
void PrintTo(const TValueCase &c, std::ostream *os)
{
    *os << c.table;
}

class CustomValues : public ::testing::TestWithParam<TValueCase>
{
};
} // namespace

TEST_P(CustomValues, WritingTwiceKeepsOneRowWithTheSecondValue)
{
    const TValueCase &c = GetParam();
    TSchemaDb db;
    const qint64 task = db.addTask(TSchemaDb::Root, 2);
    db.exec(QStringLiteral("execute procedure custom_fields_iu(90001, 'F', 'def')"));
    const QString table = QString::fromLatin1(c.table);
    for (const char *value : {c.first, c.second})
        db.exec(QStringLiteral("execute procedure %1_IU(%2, 90001, %3)")
                    .arg(table)
                    .arg(task)
                    .arg(QLatin1String(value)));
    EXPECT_EQ(db.count(QStringLiteral("select count(*) from %1 where id_task = %2 and id_cf = 90001")
                           .arg(table)
                           .arg(task)),
              1);
    EXPECT_EQ(
        db.scalar(
            QStringLiteral("select val from %1 where id_task = %2 and id_cf = 90001").arg(table).arg(task)),
        c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, CustomValues,
    ::testing::Values(TValueCase{"CF_ARRAY", "1", "2", 2}, TValueCase{"CF_CURRENCY", "1.5", "2.25", 2.25},
                      TValueCase{"CF_DATE", "'2024-01-01'", "'2024-03-05'", QDate(2024, 3, 5)},
                      TValueCase{"CF_DATETIME", "'2024-01-01 10:00'", "'2024-03-05 11:30'",
                                 QDateTime(QDate(2024, 3, 5), QTime(11, 30))},
                      TValueCase{"CF_INTEGER", "5", "-7", -7},
                      TValueCase{"CF_STRING", "'a'", "'b'", QStringLiteral("b")},
                      TValueCase{"CF_TIME", "'10:00'", "'11:15'", QTime(11, 15)}),
    [](const auto &info) { return std::string(info.param.table); });

TEST(CustomFieldDefinitions, UpsertAndDeleteWithTheirValues)
{
    TSchemaDb db;
    const qint64 task = db.addTask(TSchemaDb::Root, 2);
    db.exec(QStringLiteral("execute procedure custom_fields_iu(90001, 'F', 'one')"));
    db.exec(QStringLiteral("execute procedure custom_fields_iu(90001, 'G', 'two')"));
    const QVariantMap field = db.row(QStringLiteral("select name, data from custom_fields where id = 90001"));
    EXPECT_EQ(field.value(QStringLiteral("NAME")).toString(), QStringLiteral("G"));
    EXPECT_EQ(field.value(QStringLiteral("DATA")).toString(), QStringLiteral("two"));
    db.exec(QStringLiteral("execute procedure cf_string_iu(%1, 90001, 'v')").arg(task));
    db.exec(QStringLiteral("execute procedure custom_fields_d(90001)"));
    EXPECT_EQ(db.count(QStringLiteral("select count(*) from cf_string")), 0);
    EXPECT_EQ(db.count(QStringLiteral("select count(*) from custom_fields")), 0);
}

TEST(Filters, TheFilterDocumentIsOneRowPerResource)
{
    TSchemaDb db;
    db.exec(QStringLiteral("execute procedure filters_iu_2(2, 'first', 'doc one')"));
    db.exec(QStringLiteral("execute procedure filters_iu_2(2, 'second', 'doc two')"));
    const std::vector<QVariantList> rows = db.rows(QStringLiteral(
        "select name, view_code, data, is_active, is_work from filters where id_resource = 2"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at(0).toString(), QStringLiteral("first"));
    EXPECT_EQ(rows[0].at(1).toInt(), 1000);
    EXPECT_EQ(rows[0].at(2).toByteArray(), QByteArray("doc two"));
    EXPECT_EQ(rows[0].at(3).toInt(), 0);
    EXPECT_EQ(rows[0].at(4).toInt(), 0);
}

TEST(Filters, UpsertDeleteAndActivation)
{
    TSchemaDb db;
    db.exec(QStringLiteral("execute procedure filters_iu(91001, 2, 'a', 5, 'x', 0, 1)"));
    db.exec(QStringLiteral("execute procedure filters_iu(91002, 2, 'b', 5, 'y', 1, 0)"));
    db.exec(QStringLiteral("execute procedure filters_iu(91003, 2, 'c', 6, 'z', 1, 0)"));
    db.exec(QStringLiteral("execute procedure filters_iu(91001, 2, 'a2', 5, 'x2', 0, 0)"));
    EXPECT_EQ(db.scalar(QStringLiteral("select name || is_work from filters where id = 91001")).toString(),
              QStringLiteral("a20"));
    db.exec(QStringLiteral("execute procedure filters_setactive(91001)"));
    EXPECT_EQ(db.scalar(QStringLiteral(
                            "select list(id || ':' || is_active) from (select * from filters order by id)"))
                  .toString(),
              QStringLiteral("91001:1,91002:0,91003:1"));
    db.exec(QStringLiteral("execute procedure filters_setactive(99999)"));
    db.exec(QStringLiteral("execute procedure filters_d(91002)"));
    EXPECT_EQ(db.count(QStringLiteral("select count(*) from filters")), 2);
}

TEST(CalendarEntries, UpsertAllColumnsAndAssignments)
{
    TSchemaDb db;
    const qint64 task = db.addTask(TSchemaDb::Root, 3);
    const QString call = QStringLiteral("execute procedure calendar_events_u(92001, null, 0, null, null, "
                                        "'2024-01-01 09:00', '2024-01-01 10:00', 4, "
                                        ":caption, -1, null, '<r>1</r>', 'Room', 'msg', null, 15, 2, 7, %1)")
                             .arg(task);
    db.exec(call, {{QStringLiteral("caption"), QStringLiteral("First")}});
    db.exec(call, {{QStringLiteral("caption"), QStringLiteral("Second")}});
    const QVariantMap e = db.row(QStringLiteral("select * from calendar_events where id = 92001"));
    EXPECT_EQ(db.count(QStringLiteral("select count(*) from calendar_events")), 1);
    EXPECT_EQ(e.value(QStringLiteral("CAPTION")).toString(), QStringLiteral("Second"));
    EXPECT_EQ(e.value(QStringLiteral("START")).toDateTime(), QDateTime(QDate(2024, 1, 1), QTime(9, 0)));
    EXPECT_EQ(e.value(QStringLiteral("ID_RESSOURCE")).toByteArray(), QByteArray("<r>1</r>"));
    EXPECT_EQ(e.value(QStringLiteral("LABEL_COLOR")).toInt(), 7);
    db.exec(QStringLiteral("execute procedure sp_update_ce_assignments(%1, 'other')").arg(task));
    EXPECT_EQ(
        db.scalar(QStringLiteral("select id_ressource from calendar_events where id = 92001")).toByteArray(),
        QByteArray("other"));
}

TEST(CalendarResources, WithoutStoredOrderAllAssignableByIdentifier)
{
    TSchemaDb db;
    const qint64 a = db.addResource(QStringLiteral("A"));
    db.addResource(QStringLiteral("Not assignable"), false);
    const qint64 b = db.addResource(QStringLiteral("B"));
    const qint64 gone = db.addResource(QStringLiteral("Gone"));
    db.exec(QStringLiteral("execute procedure sp_mark_resource_as_delete(%1)").arg(gone));
    QStringList rows;
    for (const QVariantList &r :
         db.rows(QStringLiteral("select id, follow, visible from sp_calendar_resources(2, 1)")))
        rows.append(QStringLiteral("%1/%2/%3")
                        .arg(r.at(0).toLongLong())
                        .arg(r.at(1).toLongLong())
                        .arg(r.at(2).toInt()));
    EXPECT_EQ(rows, QStringList({QStringLiteral("1/1/1"), QStringLiteral("2/2/1"),
                                 QStringLiteral("%1/%1/1").arg(a), QStringLiteral("%1/%1/1").arg(b)}));
}

TEST(CalendarResources, StoredOrderAndVisibility)
{
    TSchemaDb db;
    const qint64 a = db.addResource(QStringLiteral("A"));
    const qint64 b = db.addResource(QStringLiteral("B"));
    const qint64 c = db.addResource(QStringLiteral("C"));
    const QString write = QStringLiteral("execute procedure sp_calendar_resource_order_w(2, :l)");
    db.exec(write, {{QStringLiteral("l"), QStringLiteral("%1,1,%2,1,%3,1;").arg(c).arg(a).arg(b)}});
    db.exec(write, {{QStringLiteral("l"), QStringLiteral("%1,1,%2,0,5").arg(b).arg(c)}});
    QStringList stored;
    for (const QVariantList &r :
         db.rows(QStringLiteral("select id_resource, follow, visible from calendar_resource_order where "
                                "id_user = 2 order by id_resource")))
        stored.append(QStringLiteral("%1/%2/%3")
                          .arg(r.at(0).toLongLong())
                          .arg(r.at(1).toLongLong())
                          .arg(r.at(2).toInt()));
    // b first and shown, c second and hidden, a keeps its old place and is hidden; the trailing 5 is ignored.
    EXPECT_EQ(stored, QStringList({QStringLiteral("%1/2/0").arg(a), QStringLiteral("%1/1/1").arg(b),
                                   QStringLiteral("%1/2/0").arg(c)}));

    QStringList all;
    for (const QVariantList &r : db.rows(QStringLiteral("select id from sp_calendar_resources(2, 0)")))
        all.append(r.at(0).toString());
    EXPECT_EQ(all, QStringList({QStringLiteral("1"), QString::number(b), QStringLiteral("2"),
                                QString::number(a), QString::number(c)}));
    QStringList shown;
    for (const QVariantList &r : db.rows(QStringLiteral("select id from sp_calendar_resources(2, 1)")))
        shown.append(r.at(0).toString());
    EXPECT_EQ(shown, QStringList({QStringLiteral("1"), QString::number(b), QStringLiteral("2")}));
}

TEST(ErrorProcedure, RaisesErrWithTheMessage)
{
    TSchemaDb db;
    const QString message = QString(80, QLatin1Char('m')) + QStringLiteral("!.");
    ASSERT_EQ(message.size(), 82);
    const TOvError error =
        db.failure(QStringLiteral("execute procedure error(:e)"), {{QStringLiteral("e"), message}});
    EXPECT_TRUE(error.hasCode(335544517)) << error.what();
    EXPECT_EQ(errMessage(error), message);
}

TEST(Placeholders, BlobNullAndDefaultStatusGroup)
{
    TSchemaDb db;
    EXPECT_EQ(db.rows(QStringLiteral("select data from get_blob_null")).size(), 1u);
    EXPECT_FALSE(db.scalar(QStringLiteral("select data from get_blob_null")).isValid());
    db.exec(QStringLiteral("execute procedure sp_set_default_sg"));
    EXPECT_EQ(db.count(QStringLiteral("select count(*) from statuses where id_status_group = 4")), 6);
}

TEST(Attachments, WriteUpdatesAndLinksOnce)
{
    TSchemaDb db;
    const qint64 a = db.addTask(TSchemaDb::Root, 2);
    const qint64 b = db.addTask(TSchemaDb::Root, 2);
    db.exec(QStringLiteral("execute procedure sp_attachments_iu(%1, 80001, 'f.txt', 2, 'bytes', 'icon', 'n')")
                .arg(a));
    db.exec(QStringLiteral("execute procedure sp_attachments_iu(%1, 80001, 'http://x', 1, null, null, 'n2')")
                .arg(a));
    db.exec(QStringLiteral("execute procedure sp_attachments_iu(%1, 80001, 'http://x', 1, null, null, 'n2')")
                .arg(b));
    const QVariantMap row = db.row(QStringLiteral("select * from attachments where id = 80001"));
    EXPECT_EQ(row.value(QStringLiteral("KIND")).toInt(), 1);
    EXPECT_FALSE(row.value(QStringLiteral("DATA")).isValid());
    EXPECT_FALSE(row.value(QStringLiteral("ICON")).isValid());
    EXPECT_EQ(db.count(QStringLiteral("select count(*) from task_attachments where id_attachment = 80001")),
              2);
}
