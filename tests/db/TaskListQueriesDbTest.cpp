// What the task list reads fast must be what the slow forms gave: the visibility condition
// against SP_CHECK_TASK_VISIBILITY, and every column of MV_TASKS against the view as it read
// through its procedures and joins, row by row, while assignments and resources change.
#include "data/OvPermissions.h"
#include "tests/db/SchemaDbSupport.h"
#include "tests/support/OvGTest.h"

#include <gtest/gtest.h>

namespace {

// The list view as it read before: looked-up rows joined, and the procedures called per row
// (here under names of their own, with the plans they had).
const char *const OldAssignedStr = R"(
CREATE PROCEDURE OLD_ASSIGNED_STR (ID_TASK BIGINT)
RETURNS (DEPARTMENT_STR VARCHAR(512), RESULT VARCHAR(512))
AS
DECLARE NM VARCHAR(255);
DECLARE DEP VARCHAR(255);
DECLARE NAMES_FULL SMALLINT;
DECLARE DEPS_FULL SMALLINT;
BEGIN
  DEPARTMENT_STR = NULL;
  RESULT = NULL;
  NAMES_FULL = 0;
  DEPS_FULL = 0;
  FOR SELECT R.NAME, R.DEPARTMENT
        FROM ASSIGNMENTS A
        JOIN RESOURCES R ON R.ID = A.ID_RESOURCE
       WHERE A.ID_TASK = :ID_TASK AND A.ID_RESOURCE <> 1 AND R.IS_DELETE = 0
       ORDER BY A.ID
        INTO :NM, :DEP
  DO
  BEGIN
    IF (RESULT IS NULL OR RESULT = '') THEN
      RESULT = NM;
    ELSE IF (NAMES_FULL = 0) THEN
    BEGIN
      IF (OCTET_LENGTH(RESULT) + 1 + OCTET_LENGTH(NM) <= 512) THEN
        RESULT = RESULT || ',' || NM;
      ELSE
        NAMES_FULL = 1;
    END
    IF (DEPARTMENT_STR IS NULL OR DEPARTMENT_STR = '') THEN
      DEPARTMENT_STR = DEP;
    ELSE IF (DEPS_FULL = 0) THEN
    BEGIN
      IF (OCTET_LENGTH(DEPARTMENT_STR) + 1 + OCTET_LENGTH(DEP) <= 512) THEN
        DEPARTMENT_STR = DEPARTMENT_STR || ',' || DEP;
      ELSE
        DEPS_FULL = 1;
    END
  END
  SUSPEND;
END)";

const char *const OldAttachmentUrl = R"(
CREATE PROCEDURE OLD_ATTACHMENT_URL (ID_TASK BIGINT, NUMBER INTEGER)
RETURNS (ID_ATTACHMENT BIGINT, URL VARCHAR(1024))
AS
DECLARE K INTEGER;
BEGIN
  ID_ATTACHMENT = NULL;
  URL = NULL;
  K = COALESCE(NUMBER, 1);
  IF (K < 1) THEN
    K = 1;
  SELECT FIRST 1 SKIP (:K - 1) A.ID, A.NAME
    FROM TASK_ATTACHMENTS TA
    JOIN ATTACHMENTS A ON A.ID = TA.ID_ATTACHMENT
   WHERE TA.ID_TASK = :ID_TASK
   ORDER BY A.ID
    INTO :ID_ATTACHMENT, :URL;
  SUSPEND;
END)";

const char *const OldView = R"(
CREATE VIEW OLD_MV_TASKS (ID, ID_PARENT, NAME, PRIORITY, DUE_DATE, DUE_DATE_VAL, DONE, COMPLETE, NOTE, ID_OWNER,
                      BEGIN_DATE, END_DATE, BEGIN_DATE_VAL, END_DATE_VAL, ID_FL_OWNER, DISP_PARENT, DISP_OWNER,
                      DISP_FL_OWNER, DISP_STATUS, SUBTASK_COUNT, TASK_TYPE, ID_STATUS, IS_HAVE_DUEDATE,
                      IS_ALL_DAY_TASK, ID_EVENT, IS_HAVE_DATETIME, FOLLOW, IS_PRIVATE, ASSIGNED_STR, IS_DELETE,
                      IS_HAVEREMINDER, REMINDER_TYPE, REMINDER_AT, REMINDER_BEFORE, REMINDER_BEFORE_TYPE,
                      CREATED_DATE, LAST_MODIFIED_DATE, STATUS_FOLLOW, ESTIMATED_TIME, ACTUAL_TIME, GUID,
                      TASK_NUMBER, INFO_CODE, IS_DRAFT_MODE, NOTE_PLAIN, ATTACHMENT_URL, DEPARTMENT_STR,
                      IS_RECURRENCE, RECURRENCE)
AS
SELECT T.ID, T.ID_PARENT, T.NAME, T.PRIORITY,
       IIF(T.IS_HAVE_DUEDATE = 1, T.DUE_DATE, NULL), T.DUE_DATE,
       IIF(T.TASK_TYPE = 2, T.DONE, NULL), IIF(T.TASK_TYPE = 2, T.COMPLETE, NULL),
       T.NOTE, T.ID_OWNER,
       IIF(T.IS_HAVE_DATETIME = 1, T.BEGIN_DATE, NULL), IIF(T.IS_HAVE_DATETIME = 1, T.END_DATE, NULL),
       T.BEGIN_DATE, T.END_DATE, T.ID_FL_OWNER,
       TP.NAME, RO.NAME, RF.NAME, S.NAME,
       (SELECT COUNT(*) FROM TASKS C WHERE C.ID_PARENT = T.ID AND C.IS_DELETE = 0),
       T.TASK_TYPE, T.ID_STATUS, T.IS_HAVE_DUEDATE, T.IS_ALL_DAY_TASK, CE.ID, T.IS_HAVE_DATETIME, T.FOLLOW,
       T.IS_PRIVATE,
       (SELECT A.RESULT FROM OLD_ASSIGNED_STR(T.ID) A),
       T.IS_DELETE, T.IS_HAVEREMINDER, T.REMINDER_TYPE, T.REMINDER_AT, T.REMINDER_BEFORE, T.REMINDER_BEFORE_TYPE,
       T.CREATED_DATE,
       CASE T.TASK_TYPE
         WHEN 1 THEN T.LAST_MODIFIED_DATE
         WHEN 2 THEN (SELECT MAX(L.DATE_MODIFIED) FROM TASK_LOG L WHERE L.ID_TASK = T.ID)
         ELSE NULL
       END,
       CAST(S.FOLLOW AS INTEGER),
       IIF(T.TASK_TYPE = 2, T.ESTIMATED_TIME, NULL), IIF(T.TASK_TYPE = 2, T.ACTUAL_TIME, NULL),
       T.GUID, IIF(T.TASK_TYPE = 2, T.TASK_NUMBER, NULL),
       (SELECT I.RESULT FROM GET_TASK_INFO_CODE(T.TASK_TYPE, IIF(T.NOTE IS NULL, 0, 1), T.IS_HAVEREMINDER, T.ID) I),
       S.IS_DRAFT_MODE, T.NOTE_PLAIN,
       (SELECT U.URL FROM OLD_ATTACHMENT_URL(T.ID, 1) U),
       (SELECT A.DEPARTMENT_STR FROM OLD_ASSIGNED_STR(T.ID) A),
       T.IS_RECURRENCE, T.RECURRENCE
  FROM TASKS T
  LEFT JOIN STATUSES S ON S.ID = T.ID_STATUS
  LEFT JOIN TASKS TP ON TP.ID = T.ID_PARENT
  LEFT JOIN RESOURCES RO ON RO.ID = T.ID_OWNER
  LEFT JOIN RESOURCES RF ON RF.ID = T.ID_FL_OWNER
  LEFT JOIN CALENDAR_EVENTS CE ON CE.ID_TASK = T.ID)";

const QStringList &viewColumns()
{
    static const QStringList columns =
        QStringLiteral("ID ID_PARENT NAME PRIORITY DUE_DATE DUE_DATE_VAL DONE COMPLETE NOTE "
                       "ID_OWNER BEGIN_DATE END_DATE BEGIN_DATE_VAL END_DATE_VAL ID_FL_OWNER "
                       "DISP_PARENT DISP_OWNER DISP_FL_OWNER DISP_STATUS SUBTASK_COUNT "
                       "TASK_TYPE ID_STATUS IS_HAVE_DUEDATE IS_ALL_DAY_TASK ID_EVENT "
                       "IS_HAVE_DATETIME FOLLOW IS_PRIVATE ASSIGNED_STR IS_DELETE "
                       "IS_HAVEREMINDER REMINDER_TYPE REMINDER_AT REMINDER_BEFORE "
                       "REMINDER_BEFORE_TYPE CREATED_DATE LAST_MODIFIED_DATE STATUS_FOLLOW "
                       "ESTIMATED_TIME ACTUAL_TIME GUID TASK_NUMBER INFO_CODE IS_DRAFT_MODE "
                       "NOTE_PLAIN ATTACHMENT_URL DEPARTMENT_STR IS_RECURRENCE RECURRENCE")
            .split(QLatin1Char(' '));
    return columns;
}

class TaskListColumns : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db.exec(QString::fromLatin1(OldAssignedStr));
        db.exec(QString::fromLatin1(OldAttachmentUrl));
        db.commit();
        db.exec(QString::fromLatin1(OldView));
        db.commit();
    }

    // Every column of every item that differs between the two views, as "id COLUMN".
    QStringList differences()
    {
        QStringList found;
        for (const QString &column : viewColumns()) {
            const bool blob = column == QLatin1String("NOTE") || column == QLatin1String("NOTE_PLAIN") ||
                              column == QLatin1String("RECURRENCE");
            if (blob) {
                // Blobs are compared as the client reads them.
                for (const QVariantList &r :
                     db.rows(QStringLiteral("select N.ID, N.%1, O.%1 from MV_TASKS N join OLD_MV_TASKS O on "
                                            "O.ID = N.ID")
                                 .arg(column))) {
                    if (r.at(1) != r.at(2) || r.at(1).isNull() != r.at(2).isNull())
                        found.append(r.at(0).toString() + QLatin1Char(' ') + column);
                }
                continue;
            }
            for (const QVariantList &r :
                 db.rows(QStringLiteral("select N.ID from MV_TASKS N join OLD_MV_TASKS O on O.ID = N.ID "
                                        "where N.%1 is distinct from O.%1")
                             .arg(column)))
                found.append(r.at(0).toString() + QLatin1Char(' ') + column);
        }
        if (db.count(QStringLiteral("select count(*) from MV_TASKS")) !=
            db.count(QStringLiteral("select count(*) from OLD_MV_TASKS")))
            found.append(QStringLiteral("row count"));
        return found;
    }

    qint64 assign(qint64 task, qint64 resource)
    {
        const qint64 id = db.count(QStringLiteral("select id from sp_nextid"));
        db.exec(QStringLiteral("insert into assignments (id, id_task, id_resource) values (:id, :t, :r)"),
                {{QStringLiteral("id"), id}, {QStringLiteral("t"), task}, {QStringLiteral("r"), resource}});
        return id;
    }
    void setDepartment(qint64 resource, const QString &department)
    {
        db.exec(QStringLiteral("update resources set department = :d where id = :id"),
                {{QStringLiteral("d"), department}, {QStringLiteral("id"), resource}});
    }

    TSchemaDb db;
};

} // namespace

TEST_F(TaskListColumns, EveryColumnKeepsItsValueThroughChanges)
{
    const qint64 folder = db.addTask(TSchemaDb::Root, 1);
    const qint64 sub = db.addTask(folder, 1);
    const qint64 full = db.addTask(sub, 2);
    const qint64 bare = db.addTask(folder, 2);
    const qint64 todo = db.addTask(folder, 4);
    const qint64 event = db.addTask(folder, 3);
    const qint64 crowded = db.addTask(folder, 2);
    const qint64 a = db.addResource(QStringLiteral("A"));
    const qint64 b = db.addResource(QStringLiteral("B"));
    const qint64 c = db.addResource(QStringLiteral("C"));
    setDepartment(a, QStringLiteral("X"));
    setDepartment(c, QStringLiteral("Y"));

    // Note, reminder, two attachments, a comment, a recurrence, a status, dates, a calendar entry.
    db.exec(
        QStringLiteral("update tasks set note = :n, note_plain = :p, is_havereminder = 1, is_recurrence = 1, "
                       "recurrence = :r, is_have_duedate = 1, due_date = '2024-03-05 10:00', "
                       "is_have_datetime = 1, begin_date = '2024-03-01', end_date = '2024-03-09', "
                       "id_status = (select first 1 id from statuses order by follow desc), complete = 40, "
                       "estimated_time = 1.5 where id = :id"),
        {{QStringLiteral("n"), QByteArray("{\\rtf1 note}")},
         {QStringLiteral("p"), QByteArray("note")},
         {QStringLiteral("r"), QByteArray("pattern")},
         {QStringLiteral("id"), full}});
    db.exec(QStringLiteral("execute procedure sp_attachments_iu(%1, 90002, 'second', 1, null, null, '')")
                .arg(full));
    db.exec(QStringLiteral("execute procedure sp_attachments_iu(%1, 90001, 'first', 1, null, null, '')")
                .arg(full));
    db.exec(QStringLiteral("insert into task_log (id, date_modified, id_resource, id_task) values "
                           "(90100, '2024-04-01 08:00', 2, %1)")
                .arg(full));
    db.exec(QStringLiteral(
        "insert into task_log_s (id_task_log, field_name, description) values (90100, 'comment', 'c')"));
    db.exec(QStringLiteral("update tasks set id_status = (select first 1 id from statuses order by follow) "
                           "where id = %1")
                .arg(todo));
    db.exec(QStringLiteral("insert into calendar_events (id_task, caption) values (%1, 'E')").arg(event));
    db.exec(QStringLiteral("update tasks set id_fl_owner = %1 where id = %2").arg(a).arg(sub));
    db.exec(QStringLiteral("execute procedure sp_mark_task_as_delete(%1)").arg(db.addTask(folder, 2)));

    // Assignment order decides the lists; an empty department at the front is dropped and one
    // further on leaves two commas.
    assign(full, b);
    assign(full, a);
    assign(full, c);
    assign(bare, 1);
    // Long names fill the 512 bytes of the lists.
    for (int i = 0; i < 12; ++i) {
        const qint64 r = db.addResource(QString(50, QLatin1Char('a' + i)));
        setDepartment(r, QString(45, QLatin1Char('A' + i)));
        assign(crowded, r);
    }
    const qint64 wrong = assign(todo, b);
    EXPECT_EQ(differences(), QStringList());
    EXPECT_EQ(
        db.scalar(QStringLiteral("select assigned_str from mv_tasks where id = %1").arg(full)).toString(),
        QStringLiteral("B,A,C"));
    EXPECT_EQ(
        db.scalar(QStringLiteral("select department_str from mv_tasks where id = %1").arg(full)).toString(),
        QStringLiteral("X,Y"));
    EXPECT_EQ(db.count(QStringLiteral("select info_code from mv_tasks where id = %1").arg(full)), 31);

    // Every change that reaches the lists, one after the other.
    const struct Step
    {
        const char *what;
        QString sql;
    } steps[] = {
        {"rename", QStringLiteral("update resources set name = 'Anna' where id = %1").arg(a)},
        {"department", QStringLiteral("update resources set department = 'Z' where id = %1").arg(b)},
        {"empty department", QStringLiteral("update resources set department = '' where id = %1").arg(a)},
        {"mark deleted", QStringLiteral("execute procedure sp_mark_resource_as_delete(%1)").arg(c)},
        {"move assignment",
         QStringLiteral("update assignments set id_task = %1 where id = %2").arg(bare).arg(wrong)},
        {"other resource", QStringLiteral("update assignments set id_resource = %1 where id_task = %2 and "
                                          "id_resource = %3")
                               .arg(a)
                               .arg(bare)
                               .arg(b)},
        {"unassign",
         QStringLiteral("delete from assignments where id_task = %1 and id_resource = %2").arg(full).arg(b)},
        {"delete resource", QStringLiteral("delete from resources where id = %1").arg(a)},
        {"detach attachment",
         QStringLiteral("delete from task_attachments where id_task = %1 and id_attachment = "
                        "90001")
             .arg(full)},
        {"delete task", QStringLiteral("delete from tasks where id = %1").arg(crowded)},
    };
    for (const Step &step : steps) {
        db.exec(step.sql);
        EXPECT_EQ(differences(), QStringList()) << step.what;
    }
    // Nothing is kept for items without a real assignee, nor for items that are gone.
    EXPECT_EQ(
        db.count(QStringLiteral("select count(*) from task_assigned_str x where not exists(select 1 from "
                                "assignments a join resources r on r.id = a.id_resource where "
                                "a.id_task = x.id_task and a.id_resource <> 1 and r.is_delete = 0)")),
        0);
}

// Visibility --------------------------------------------------------------------------------------

namespace {
struct TVisibilityCase
{
    const char *label;
    bool knownRoot; // the root's id is given, or looked up by the condition
};

class TaskListVisibility : public ::testing::TestWithParam<TVisibilityCase>
{
protected:
    TSchemaDb db;
};
} // namespace

TEST_P(TaskListVisibility, EqualsTheProcedureForEveryUserAndItem)
{
    // Root > F (G allows) > C (G denies) > X (G allows again) > task; F > T; root > D (denied),
    // root > N (no setting), and items at every depth below them.
    const qint64 f = db.addTask(TSchemaDb::Root, 1);
    const qint64 cItem = db.addTask(f, 1);
    const qint64 x = db.addTask(cItem, 1);
    db.addTask(x, 2);
    db.addTask(cItem, 2);
    db.addTask(f, 2);
    const qint64 d = db.addTask(TSchemaDb::Root, 1);
    db.addTask(db.addTask(d, 1), 2);
    const qint64 n = db.addTask(TSchemaDb::Root, 1);
    db.addTask(n, 2);
    const qint64 loose = db.addTask(TSchemaDb::Root, 2);
    db.addTask(loose, 2);

    const qint64 member = db.addResource(QStringLiteral("Member"));
    const qint64 both = db.addResource(QStringLiteral("Both"));
    const qint64 nobody = db.addResource(QStringLiteral("Nobody"));
    const qint64 g = db.addGroup(QStringLiteral("G"));
    const qint64 h = db.addGroup(QStringLiteral("H"));
    db.link(member, g);
    db.link(both, g);
    db.link(both, h);
    db.setRight(f, g, 5, true);
    db.setRight(cItem, g, 5, false);
    db.setRight(x, g, 5, true);
    db.setRight(d, g, 5, false);
    db.setRight(TSchemaDb::Root, h, 5, true);
    db.setRight(d, db.personalGroup(both), 5, false);

    const qint64 root = GetParam().knownRoot ? TSchemaDb::Root : -1;
    int visibleSomewhere = 0;
    for (const qint64 user : {TSchemaDb::Admin, member, both, nobody}) {
        const QString condition = TOvPermissions::visibilityCondition(user, root, QStringLiteral("T.ID"),
                                                                      QStringLiteral("T.ID_PARENT"));
        const auto rows =
            db.rows(QStringLiteral("select T.ID, (select result from sp_check_task_visibility(%1, T.ID)), "
                                   "iif(%2, 1, 0) from tasks T order by T.ID")
                        .arg(user)
                        .arg(condition));
        ASSERT_GT(rows.size(), 10u);
        for (const QVariantList &r : rows) {
            EXPECT_EQ(r.at(2).toInt(), r.at(1).toInt())
                << "user " << user << ", item " << r.at(0).toLongLong();
            visibleSomewhere += r.at(1).toInt();
        }
    }
    // The split form for many rows: the item's own right and a visible parent.
    for (const qint64 user : {TSchemaDb::Admin, member, both, nobody}) {
        QList<qint64> byProcedure;
        for (const QVariantList &r : db.rows(
                 QStringLiteral("select T.ID from tasks T where T.ID_PARENT is not null and "
                                "(select result from sp_check_task_visibility(%1, T.ID)) = 1 order by T.ID")
                     .arg(user)))
            byProcedure.append(r.at(0).toLongLong());
        QList<qint64> split;
        for (const QVariantList &r :
             db.rows(QStringLiteral("select T.ID from tasks T %1 where %2 order by T.ID")
                         .arg(TOvPermissions::visibleParentsJoin(user, root, QStringLiteral("T.ID_PARENT")),
                              TOvPermissions::ownViewRight(user, QStringLiteral("T.ID")))))
            split.append(r.at(0).toLongLong());
        EXPECT_EQ(split, byProcedure) << "user " << user;
    }
    // The fixture shows both answers.
    EXPECT_GT(visibleSomewhere, 4);
    EXPECT_FALSE(db.visible(x, member)) << "an allowed item under a denied one stays hidden";
    EXPECT_TRUE(db.visible(cItem, both)) << "allow wins across groups";
}

INSTANTIATE_TEST_SUITE_P(Roots, TaskListVisibility,
                         ::testing::Values(TVisibilityCase{"GivenRoot", true},
                                           TVisibilityCase{"LookedUpRoot", false}),
                         [](const auto &info) { return std::string(info.param.label); });
