// The read-side views and their derived values.
#include "tests/db/SchemaDbSupport.h"
#include "tests/support/OvGTest.h"

#include <gtest/gtest.h>

TEST(MvTasks, FoldersShowNoTaskColumns)
{
    TSchemaDb db;
    const qint64 folder = db.addTask(TSchemaDb::Root, 1);
    db.exec(QStringLiteral(
                "update tasks set done = 1, complete = 50, estimated_time = 1, actual_time = 1 where id = %1")
                .arg(folder));
    const QVariantMap f = db.row(QStringLiteral("select * from mv_tasks where id = %1").arg(folder));
    for (const char *column :
         {"DONE", "COMPLETE", "ESTIMATED_TIME", "ACTUAL_TIME", "TASK_NUMBER", "INFO_CODE"})
        EXPECT_FALSE(f.value(QLatin1String(column)).isValid()) << column;
    EXPECT_EQ(f.value(QStringLiteral("LAST_MODIFIED_DATE")),
              db.scalar(QStringLiteral("select last_modified_date from tasks where id = %1").arg(folder)));
    EXPECT_EQ(f.value(QStringLiteral("DISP_PARENT")).toString(),
              QLatin1String(TOvTestDatabase::DatabaseName));
    EXPECT_EQ(f.value(QStringLiteral("DISP_OWNER")).toString(), QStringLiteral("Administrator"));

    const qint64 task = db.addTask(folder, 2);
    const QVariantMap t = db.row(QStringLiteral("select * from mv_tasks where id = %1").arg(task));
    EXPECT_FALSE(t.value(QStringLiteral("LAST_MODIFIED_DATE")).isValid());
    EXPECT_EQ(t.value(QStringLiteral("INFO_CODE")).toInt(), 0);
    EXPECT_TRUE(t.value(QStringLiteral("TASK_NUMBER")).isValid());
    db.exec(
        QStringLiteral(
            "insert into task_log (date_modified, id_resource, id_task) values ('2024-05-01 10:00', 2, %1)")
            .arg(task));
    db.exec(
        QStringLiteral(
            "insert into task_log (date_modified, id_resource, id_task) values ('2024-06-01 10:00', 2, %1)")
            .arg(task));
    EXPECT_EQ(db.scalar(QStringLiteral("select last_modified_date from mv_tasks where id = %1").arg(task))
                  .toDateTime(),
              QDateTime(QDate(2024, 6, 1), QTime(10, 0)));
    // Children that are not marked deleted are counted.
    const qint64 second = db.addTask(folder, 2);
    db.exec(QStringLiteral("execute procedure sp_mark_task_as_delete(%1)").arg(second));
    EXPECT_EQ(db.count(QStringLiteral("select subtask_count from mv_tasks where id = %1").arg(folder)), 1);
    EXPECT_EQ(db.count(QStringLiteral(
                  "select subtask_count from mv_calendar_events where id_parent = 101 and name = 'Item'")),
              2);
}

TEST(MvTasks, InfoCodeSumsTheMarkers)
{
    TSchemaDb db;
    const qint64 task = db.addTask(TSchemaDb::Root, 2);
    const auto code = [&] {
        return db.count(QStringLiteral("select info_code from mv_tasks where id = %1").arg(task));
    };
    db.exec(QStringLiteral("update tasks set note = :n where id = %1").arg(task),
            {{QStringLiteral("n"), QByteArray("n")}});
    EXPECT_EQ(code(), 1);
    db.exec(QStringLiteral("update tasks set is_havereminder = 1 where id = %1").arg(task));
    EXPECT_EQ(code(), 3);
    db.exec(
        QStringLiteral("execute procedure sp_attachments_iu(%1, 80001, 'b', 1, null, null, '')").arg(task));
    db.exec(
        QStringLiteral("execute procedure sp_attachments_iu(%1, 80002, 'a', 1, null, null, '')").arg(task));
    EXPECT_EQ(code(), 7);
    db.exec(
        QStringLiteral("insert into task_log (id, id_resource, id_task) values (81000, 2, %1)").arg(task));
    db.exec(QStringLiteral(
        "insert into task_log_s (id_task_log, field_name, description) values (81000, 'comment', 'c')"));
    EXPECT_EQ(code(), 15);
    db.exec(QStringLiteral("update tasks set is_recurrence = 1 where id = %1").arg(task));
    EXPECT_EQ(code(), 31);
    // The first attachment by identifier, and the n-th.
    EXPECT_EQ(
        db.scalar(QStringLiteral("select attachment_url from mv_tasks where id = %1").arg(task)).toString(),
        QStringLiteral("b"));
    EXPECT_EQ(db.scalar(QStringLiteral("select url from get_attachment_url(%1, 2)").arg(task)).toString(),
              QStringLiteral("a"));
    EXPECT_EQ(db.scalar(QStringLiteral("select url from get_attachment_url(%1, 0)").arg(task)).toString(),
              QStringLiteral("b"));
    EXPECT_FALSE(db.scalar(QStringLiteral("select url from get_attachment_url(%1, 3)").arg(task)).isValid());
}

TEST(MvTasks, AssignedNamesAndDepartments)
{
    TSchemaDb db;
    const qint64 task = db.addTask(TSchemaDb::Root, 2);
    db.exec(QStringLiteral("execute procedure sp_check_unassigned(%1)").arg(task));
    EXPECT_FALSE(
        db.scalar(QStringLiteral("select assigned_str from mv_tasks where id = %1").arg(task)).isValid());
    const qint64 a = db.addResource(QStringLiteral("A"));
    const qint64 b = db.addResource(QStringLiteral("B"));
    db.exec(QStringLiteral("update resources set department = 'X' where id = %1").arg(a));
    db.exec(QStringLiteral("execute procedure sp_process_assigne_resource(%1, %2, 1)").arg(task).arg(a));
    db.exec(QStringLiteral("execute procedure sp_process_assigne_resource(%1, %2, 1)").arg(task).arg(b));
    const QVariantMap r =
        db.row(QStringLiteral("select assigned_str, department_str from mv_tasks where id = %1").arg(task));
    EXPECT_EQ(r.value(QStringLiteral("ASSIGNED_STR")).toString(), QStringLiteral("A,B"));
    EXPECT_EQ(r.value(QStringLiteral("DEPARTMENT_STR")).toString(), QStringLiteral("X,"));
    // Many long names never break the view.
    for (int i = 0; i < 4; ++i) {
        const qint64 r2 = db.addResource(QString(200, QLatin1Char('a' + i)));
        db.exec(QStringLiteral("execute procedure sp_process_assigne_resource(%1, %2, 1)").arg(task).arg(r2));
    }
    EXPECT_LE(db.scalar(QStringLiteral("select assigned_str from mv_tasks where id = %1").arg(task))
                  .toString()
                  .size(),
              512);
    // A full list takes no later entry, however short: it stays the assignees in order, cut at the end.
    const qint64 late = db.addResource(QStringLiteral("E"));
    db.exec(QStringLiteral("update resources set department = 'Y' where id = %1").arg(late));
    db.exec(QStringLiteral("execute procedure sp_process_assigne_resource(%1, %2, 1)").arg(task).arg(late));
    const QVariantMap full =
        db.row(QStringLiteral("select assigned_str, department_str from mv_tasks where id = %1").arg(task));
    const QString firstFour = QStringLiteral("A,B,") + QString(200, QLatin1Char('a')) + QLatin1Char(',') +
                              QString(200, QLatin1Char('b'));
    EXPECT_EQ(full.value(QStringLiteral("ASSIGNED_STR")).toString(), firstFour);
    EXPECT_EQ(full.value(QStringLiteral("DEPARTMENT_STR")).toString(), QStringLiteral("X,,,,,,Y"));
}

TEST(MvStatuses, CompleteRangeText)
{
    TSchemaDb db;
    QStringList texts;
    for (const QVariantList &r : db.rows(QStringLiteral(
             "select name, disp_complete, disp_status_group from mv_statuses order by follow")))
        texts.append(r.at(0).toString() + QLatin1Char('=') + r.at(1).toString() + QLatin1Char('@') +
                     r.at(2).toString());
    EXPECT_EQ(
        texts,
        QStringList({QStringLiteral("Draft=@Default"), QStringLiteral("Created=0%@Default"),
                     QStringLiteral("In Progress=1% - 99%@Default"), QStringLiteral("Cancelled=@Default"),
                     QStringLiteral("Completed=100%@Default"), QStringLiteral("Verified=@Default")}));
}

TEST(MvCalendarEvents, EveryItemWithItsEntryIfAny)
{
    TSchemaDb db;
    const qint64 plain = db.addTask(TSchemaDb::Root, 2);
    const qint64 event = db.addTask(TSchemaDb::Root, 3);
    db.exec(QStringLiteral("insert into calendar_events (id, id_task, caption) values (93001, %1, 'Meet')")
                .arg(event));
    EXPECT_EQ(db.count(QStringLiteral("select count(*) from mv_calendar_events")), 3);
    const QVariantMap p =
        db.row(QStringLiteral("select * from mv_calendar_events where name = 'Item' and id is null"));
    EXPECT_FALSE(p.value(QStringLiteral("ID_TASK")).isValid());
    EXPECT_EQ(p.value(QStringLiteral("TASK_NUMBER")).toLongLong(),
              db.count(QStringLiteral("select task_number from tasks where id = %1").arg(plain)));
    const QVariantMap e = db.row(QStringLiteral("select * from mv_calendar_events where id = 93001"));
    EXPECT_EQ(e.value(QStringLiteral("ID_TASK")).toLongLong(), event);
    EXPECT_EQ(e.value(QStringLiteral("CAPTION")).toString(), QStringLiteral("Meet"));
    EXPECT_EQ(db.count(QStringLiteral("select id_event from mv_tasks where id = %1").arg(event)), 93001);
}

TEST(MvNotificationsAndHistory, JoinTheirNames)
{
    TSchemaDb db;
    const qint64 folder = db.addTask(TSchemaDb::Root, 1, TSchemaDb::Admin, QStringLiteral("Folder"));
    const qint64 task = db.addTask(folder, 2, TSchemaDb::Admin, QStringLiteral("Task"));
    db.exec(
        QStringLiteral(
            "insert into events (id, name, description, id_task, id_owner) values (94001, 'N', 'D', %1, 2)")
            .arg(task));
    db.exec(QStringLiteral(
        "insert into events_resources (id, id_event, id_resource, is_new) values (94002, 94001, 2, 1)"));
    const QVariantMap er = db.row(QStringLiteral("select * from mv_events_resources where id = 94002"));
    EXPECT_EQ(er.value(QStringLiteral("DISP_EVENT")).toString(), QStringLiteral("N"));
    EXPECT_EQ(er.value(QStringLiteral("DISP_TASK")).toString(), QStringLiteral("Task"));
    EXPECT_EQ(er.value(QStringLiteral("DISP_TASKPARENT")).toString(), QStringLiteral("Folder"));
    EXPECT_EQ(er.value(QStringLiteral("DISP_EVENT_OWNER")).toString(), QStringLiteral("Administrator"));
    EXPECT_EQ(er.value(QStringLiteral("DISP_RESOURCE")).toString(), QStringLiteral("Administrator"));
    EXPECT_EQ(db.scalar(QStringLiteral("select disp_taskparent from mv_events where id = 94001")).toString(),
              QStringLiteral("Folder"));

    db.exec(
        QStringLiteral("insert into task_log (id, id_resource, id_task) values (95001, 2, %1)").arg(task));
    db.exec(
        QStringLiteral("insert into task_log (id, id_resource, id_task) values (95002, 2, %1)").arg(task));
    db.exec(QStringLiteral("insert into task_log_s (id, id_task_log, field_name, description) values (95003, "
                           "95001, 'comment', 'c')"));
    db.exec(QStringLiteral("insert into task_log_s (id, id_task_log, field_name, description) values (95004, "
                           "95001, 'name', 'n')"));
    db.exec(QStringLiteral("insert into task_comments (id_task_log_s, comment_text) values (95003, :t)"),
            {{QStringLiteral("t"), QByteArray("hello")}});
    EXPECT_EQ(db.count(QStringLiteral("select count(*) from mv_task_log where id_task = %1").arg(task)), 3);
    EXPECT_EQ(
        db.count(QStringLiteral("select count(*) from mv_task_log where id_task_log = 95002 and id is null")),
        1);
    const QVariantMap c =
        db.row(QStringLiteral("select * from mv_task_comments where id_task = %1").arg(task));
    EXPECT_EQ(c.value(QStringLiteral("ID")).toLongLong(), 95001);
    EXPECT_EQ(c.value(QStringLiteral("COMMENT_TEXT")).toByteArray(), QByteArray("hello"));
    EXPECT_EQ(db.count(QStringLiteral("select count(*) from mv_task_comments")), 1);
}

TEST(MvReminders, ShowDatesOnlyWhenTheItemHasThem)
{
    TSchemaDb db;
    const qint64 task = db.addTask(TSchemaDb::Root, 2, TSchemaDb::Admin, QStringLiteral("Call"));
    db.exec(QStringLiteral(
                "update tasks set begin_date = '2024-01-01', due_date = '2024-01-03', is_have_duedate = 1, "
                "priority = 700 where id = %1")
                .arg(task));
    db.exec(QStringLiteral("insert into task_reminder_resource (id_task, id_resource, reminder_time, "
                           "is_active) values (%1, 2, "
                           "'2024-01-01', 1)")
                .arg(task));
    const QVariantMap r =
        db.row(QStringLiteral("select * from mv_task_reminder_resource where id_task = %1").arg(task));
    EXPECT_EQ(r.value(QStringLiteral("DISP_TASK")).toString(), QStringLiteral("Call"));
    EXPECT_FALSE(r.value(QStringLiteral("BEGIN_DATE")).isValid());
    EXPECT_TRUE(r.value(QStringLiteral("DUE_DATE")).isValid());
    EXPECT_EQ(r.value(QStringLiteral("PRIORITY")).toInt(), 700);
    EXPECT_EQ(r.value(QStringLiteral("TASK_TYPE")).toInt(), 2);
}
