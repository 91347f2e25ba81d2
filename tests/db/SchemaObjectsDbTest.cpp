// A new database holds exactly the objects of the schema and its initial rows, read back from
// the system tables; the domain checks, identities and delete rules behave as declared.
#include "tests/db/SchemaDbSupport.h"
#include "tests/support/OvGTest.h"

#include <QDateTime>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

QString rawType(int type, int length, int subType)
{
    switch (type) {
    case 7:
        return QStringLiteral("SMALLINT");
    case 8:
        return QStringLiteral("INTEGER");
    case 16:
        return QStringLiteral("BIGINT");
    case 27:
        return QStringLiteral("DOUBLE_PRECISION");
    case 35:
        return QStringLiteral("TIMESTAMP");
    case 12:
        return QStringLiteral("DATE");
    case 13:
        return QStringLiteral("TIME");
    case 37:
        return QStringLiteral("VARCHAR(%1)").arg(length);
    case 261:
        return QStringLiteral("BLOB_SUB_TYPE_%1").arg(subType);
    default:
        return QStringLiteral("TYPE%1").arg(type);
    }
}

// "TABLE COLUMN:TYPE:nn|null ..." per table, in stored column order.
QStringList describeRelations(TSchemaDb &db, bool views)
{
    QMap<QString, QStringList> columns;
    for (const QVariantList &r : db.rows(
             QStringLiteral(
                 "select trim(rf.rdb$relation_name), trim(rf.rdb$field_name), trim(rf.rdb$field_source), "
                 "f.rdb$field_type, "
                 "f.rdb$field_length, coalesce(f.rdb$field_sub_type, 0), coalesce(rf.rdb$null_flag, "
                 "f.rdb$null_flag, 0) "
                 "from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
                 "join rdb$relations r on r.rdb$relation_name = rf.rdb$relation_name "
                 "where coalesce(r.rdb$system_flag, 0) = 0 and (r.rdb$view_blr is not null) = :v "
                 "order by rf.rdb$relation_name, rf.rdb$field_position"),
             {{QStringLiteral("v"), views}})) {
        const QString source = r.at(2).toString();
        const QString type = source.startsWith(QStringLiteral("RDB$"))
                                 ? rawType(r.at(3).toInt(), r.at(4).toInt(), r.at(5).toInt())
                                 : source;
        columns[r.at(0).toString()].append(
            views ? r.at(1).toString()
                  : QStringLiteral("%1:%2:%3")
                        .arg(r.at(1).toString(), type,
                             r.at(6).toInt() ? QStringLiteral("nn") : QStringLiteral("null")));
    }
    QStringList result;
    for (auto it = columns.cbegin(); it != columns.cend(); ++it)
        result.append(it.key() + QLatin1Char(' ') + it.value().join(QLatin1Char(' ')));
    return result;
}

QStringList strings(TSchemaDb &db, const QString &sql)
{
    QStringList result;
    for (const QVariantList &r : db.rows(sql)) {
        QStringList fields;
        for (const QVariant &v : r)
            fields.append(v.toString().trimmed());
        result.append(fields.join(QLatin1Char(' ')));
    }
    result.sort();
    return result;
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

QString cfTable(const QString &type, const QString &valType)
{
    return QStringLiteral("CF_%1 ID:D_ID:nn ID_TASK:D_ID:nn ID_CF:D_ID:nn VAL:%2:null").arg(type, valType);
}

} // namespace

TEST(SchemaObjects, TablesHoldTheirColumnsInStoredOrder)
{
    TSchemaDb db;
    const QStringList expected = sorted({
        QStringLiteral(
            "TASKS ID:D_ID:nn ID_PARENT:D_ID:null NAME:D_TASK_NAME:nn DUE_DATE:TIMESTAMP:null DONE:D_BOOL:nn "
            "COMPLETE:D_PERCENT:null NOTE:D_NOTE:null ID_OWNER:D_ID:null BEGIN_DATE:TIMESTAMP:null "
            "END_DATE:TIMESTAMP:null ID_FL_OWNER:D_ID:null ID_STATUS:D_ID:null TASK_TYPE:D_TASK_TYPE:nn "
            "IS_HAVE_DUEDATE:D_BOOL:nn IS_ALL_DAY_TASK:D_BOOL:nn IS_HAVE_DATETIME:D_BOOL:nn "
            "PRIORITY:D_PRIOR:null "
            "FOLLOW:D_ID:nn IS_PRIVATE:D_BOOL:nn IS_DELETE:D_BOOL:nn IS_HAVEREMINDER:D_BOOL:nn "
            "REMINDER_AT:TIMESTAMP:null REMINDER_BEFORE:DOUBLE_PRECISION:null "
            "REMINDER_TYPE:D_REMINDER_TYPE:null "
            "CREATED_DATE:TIMESTAMP:nn LAST_MODIFIED_DATE:TIMESTAMP:nn "
            "REMINDER_BEFORE_TYPE:D_REMINDER_BEFORE_TYPE:null ESTIMATED_TIME:D_DIFFTIME:null "
            "ACTUAL_TIME:D_DIFFTIME:null TASK_NUMBER:D_TASK_NUMBER:null GUID:D_GUID:null "
            "NOTE_PLAIN:D_NOTE:null "
            "IS_RECURRENCE:D_BOOL:nn RECURRENCE:D_DATA:null"),
        QStringLiteral("TASK_TREE_CNT ID:D_ID:nn ID_PARENT:D_ID:nn ID_SLAVE:D_ID:nn DISTANCE:SMALLINT:nn"),
        QStringLiteral("ASSIGNMENTS ID:D_ID:nn ID_TASK:D_ID:nn ID_RESOURCE:D_ID:nn"),
        QStringLiteral("TEMP_LIST_ID ID_KEY:D_ID:nn ID:D_ID:nn"),
        QStringLiteral(
            "RESOURCES ID:D_ID:nn NAME:D_NAME:nn EMAIL:VARCHAR(255):nn IS_USER:D_BOOL:nn "
            "IS_RESOURCE:D_BOOL:nn PSWD:D_LOGIN_PASSWORD:nn IS_ADMIN:D_BOOL:nn ADDRESS:VARCHAR(512):nn "
            "DEPARTMENT:D_NAME:nn JOBTITLE:D_NAME:nn PHONE:VARCHAR(32):nn GUID:D_GUID:null "
            "IS_DELETE:D_BOOL:nn"),
        QStringLiteral("ACCESS_GROUPS ID:D_ID:nn NAME:D_NAME:nn IS_DEFAULT:D_BOOL:nn"),
        QStringLiteral("RESOURCE_AG ID:D_ID:nn ID_RESOURCE:D_ID:nn ID_AG:D_ID:nn"),
        QStringLiteral("TASK_AG ID:D_ID:nn ID_TASK:D_ID:nn ID_AG:D_ID:nn ACCESS_TYPE:D_ACCESS_TYPE:nn "
                       "IS_DATA:D_BOOL:nn"),
        QStringLiteral("TASK_ACCESS_RESOURCE ID:D_ID:nn ID_TASK:D_ID:nn ID_RESOURCE:D_ID:nn "
                       "ACCESS_TYPE:D_ACCESS_TYPE:nn IS_DATA:D_BOOL:nn"),
        QStringLiteral("STATUS_GROUPS ID:D_ID:nn NAME:D_NAME:nn FOLLOW:D_ID:nn IS_ACTIVE:D_BOOL:nn"),
        QStringLiteral("STATUSES ID:D_ID:nn NAME:D_NAME:nn COMPLETE_MIN:D_COMPLETE_I:null "
                       "COMPLETE_MAX:D_COMPLETE_I:null FOLLOW:D_ID:nn IS_COMPLETE_RELATED:D_BOOL:nn "
                       "IS_ACTIVE:D_BOOL:nn IS_DRAFT_MODE:D_BOOL:nn OCXML_STATUS:D_OCXML_STATUS:nn "
                       "ID_STATUS_GROUP:D_ID:nn COLOR:D_COLOR:null BITMAP:D_DATA:null"),
        QStringLiteral("TASK_LOG ID:D_ID:nn DATE_MODIFIED:TIMESTAMP:nn ID_RESOURCE:D_ID:nn ID_TASK:D_ID:nn"),
        QStringLiteral("TASK_LOG_S ID:D_ID:nn ID_TASK_LOG:D_ID:nn FIELD_NAME:D_FIELD_NAME:nn "
                       "DESCRIPTION:VARCHAR(1024):nn"),
        QStringLiteral("TASK_COMMENTS ID:D_ID:nn ID_TASK_LOG_S:D_ID:nn COMMENT_TEXT:D_NOTE:nn"),
        QStringLiteral(
            "TASKS_LOG ID:D_ID:nn ID_TASK:D_ID:nn FIELD_NAME:D_NAME:nn DESCRIPTION:VARCHAR(1024):nn "
            "MODIFIED_STAMP:TIMESTAMP:nn ID_SESSION:D_ID:nn"),
        QStringLiteral("EVENT_TYPES ID:D_ID:nn NAME:D_NAME:nn TASK_LOG_FN:VARCHAR(50):null"),
        QStringLiteral("EVENTS ID:D_ID:nn NAME:D_NAME:nn DESCRIPTION:D_DESC:nn ID_TASK:D_ID:null "
                       "CREATE_STAMP:TIMESTAMP:nn ID_OWNER:D_ID:null"),
        QStringLiteral("EVENTS_EVENT_TYPES ID:D_ID:nn ID_EVENT:D_ID:nn ID_EVENT_TYPE:D_ID:nn"),
        QStringLiteral(
            "EVENTS_RESOURCES ID:D_ID:nn ID_EVENT:D_ID:nn ID_RESOURCE:D_ID:nn IS_READING:D_BOOL:nn "
            "IS_NEW:D_BOOL:nn"),
        QStringLiteral("RESOURCES_EVENT_TYPES ID:D_ID:nn ID_RESOURCE:D_ID:nn ID_EVENT_TYPE:D_ID:nn"),
        QStringLiteral("TASK_WATCH ID:D_ID:nn ID_TASK:D_ID:nn ID_RESOURCE_WATCH:D_ID:nn"),
        QStringLiteral("RESOURCE_WATCH ID:D_ID:nn ID_RESOURCE:D_ID:nn ID_RESOURCE_WATCH:D_ID:nn"),
        QStringLiteral("TASK_REMINDER_RESOURCE ID:D_ID:nn ID_TASK:D_ID:nn ID_RESOURCE:D_ID:nn "
                       "REMINDER_TIME:TIMESTAMP:nn IS_ACTIVE:D_BOOL:nn"),
        QStringLiteral("ATTACHMENTS ID:D_ID:nn NAME:D_URL:nn KIND:D_ATTACHMENTS_KIND:nn DATA:D_DATA:null "
                       "ICON:D_DATA:null NOTE:D_DESC:nn"),
        QStringLiteral("TASK_ATTACHMENTS ID:D_ID:nn ID_TASK:D_ID:nn ID_ATTACHMENT:D_ID:nn"),
        QStringLiteral("TASK_ASSIGNED_STR ID_TASK:D_ID:nn ASSIGNED_STR:VARCHAR(512):null "
                       "DEPARTMENT_STR:VARCHAR(512):null"),
        QStringLiteral(
            "CALENDAR_EVENTS ID:D_ID:nn ID_PATTERN:D_ID:null E_TYPE:INTEGER:null "
            "ACTUAL_FINISH:INTEGER:null ACTUAL_START:INTEGER:null START:TIMESTAMP:null "
            "FINISH:TIMESTAMP:null OPTIONS:INTEGER:null CAPTION:D_NAME:nn RECURRENCE_INDEX:INTEGER:null "
            "RECURRENCE_INFO:BLOB_SUB_TYPE_0:null ID_RESSOURCE:BLOB_SUB_TYPE_0:null "
            "LOCATION:VARCHAR(255):null E_MESSAGE:VARCHAR(255):null REMINDER_DATE:TIMESTAMP:null "
            "REMINDER_MINUTES:INTEGER:null STATE:INTEGER:null LABEL_COLOR:INTEGER:null ID_TASK:D_ID:nn"),
        QStringLiteral("CALENDAR_RESOURCE_ORDER ID:D_ID:nn ID_USER:D_ID:null ID_RESOURCE:D_ID:null "
                       "FOLLOW:D_ID:null VISIBLE:D_BOOL:nn"),
        QStringLiteral("CUSTOM_FIELDS ID:D_ID:nn DATA:BLOB_SUB_TYPE_1:nn NAME:D_NAME:nn"),
        cfTable(QStringLiteral("ARRAY"), QStringLiteral("INTEGER")),
        cfTable(QStringLiteral("CURRENCY"), QStringLiteral("DOUBLE_PRECISION")),
        cfTable(QStringLiteral("DATE"), QStringLiteral("DATE")),
        cfTable(QStringLiteral("DATETIME"), QStringLiteral("TIMESTAMP")),
        cfTable(QStringLiteral("INTEGER"), QStringLiteral("INTEGER")),
        cfTable(QStringLiteral("STRING"), QStringLiteral("VARCHAR(255)")),
        cfTable(QStringLiteral("TIME"), QStringLiteral("TIME")),
        QStringLiteral("FILTERS ID:D_ID:nn ID_RESOURCE:D_ID:nn NAME:D_NAME:nn VIEW_CODE:SMALLINT:nn "
                       "DATA:BLOB_SUB_TYPE_0:null IS_ACTIVE:D_BOOL:nn IS_WORK:D_BOOL:nn"),
        QStringLiteral("DB_PROP NAME:VARCHAR(128):nn DATA:VARCHAR(512):nn"),
    });
    EXPECT_EQ(describeRelations(db, false), expected);
}

TEST(SchemaObjects, DomainsGeneratorsAndTheException)
{
    TSchemaDb db;
    // name, type, NOT NULL, default, check
    const QStringList domains = strings(
        db, QStringLiteral(
                "select trim(f.rdb$field_name), f.rdb$field_type, coalesce(f.rdb$field_sub_type, 0), "
                "f.rdb$field_length, coalesce(f.rdb$null_flag, 0), coalesce(f.rdb$default_source, '-'), "
                "coalesce(f.rdb$validation_source, '-') from rdb$fields f "
                "where f.rdb$field_name not starting with 'RDB$' and f.rdb$field_name not starting with "
                "'MON$' and f.rdb$field_name not starting with 'SEC$'"));
    const QStringList expected = sorted({
        QStringLiteral("D_ACCESS_TYPE 7 0 2 1 - -"),
        QStringLiteral("D_ATTACHMENTS_KIND 7 0 2 1 DEFAULT 1 CHECK (VALUE IN (1, 2))"),
        QStringLiteral("D_BOOL 7 0 2 1 DEFAULT 0 CHECK (VALUE IN (0, 1))"),
        QStringLiteral("D_COLOR 8 0 4 0 - -"),
        QStringLiteral("D_COMPLETE_I 7 0 2 0 - -"),
        QStringLiteral("D_DATA 261 0 8 0 - -"),
        QStringLiteral("D_DESC 37 0 2048 1 DEFAULT '' -"),
        QStringLiteral("D_DIFFTIME 27 0 8 0 - -"),
        QStringLiteral("D_FIELD_NAME 37 0 50 1 - -"),
        QStringLiteral("D_GUID 37 0 40 0 - -"),
        QStringLiteral("D_ID 16 0 8 0 - -"),
        QStringLiteral("D_LOGIN_PASSWORD 37 0 20 0 - -"),
        QStringLiteral("D_NAME 37 0 255 1 DEFAULT '' -"),
        QStringLiteral("D_NOTE 261 -15 8 0 - -"),
        QStringLiteral("D_OCXML_STATUS 7 0 2 0 - -"),
        QStringLiteral("D_PERCENT 27 0 8 0 - -"),
        QStringLiteral("D_PRIOR 7 0 2 0 - -"),
        QStringLiteral("D_REMINDER_BEFORE_TYPE 7 0 2 0 - -"),
        QStringLiteral("D_REMINDER_TYPE 7 0 2 0 - -"),
        QStringLiteral("D_TASK_NAME 37 0 512 1 DEFAULT '' -"),
        QStringLiteral("D_TASK_NUMBER 8 0 4 0 - -"),
        QStringLiteral("D_TASK_TYPE 7 0 2 1 DEFAULT 1 CHECK (VALUE IN (1, 2, 3, 4))"),
        QStringLiteral("D_URL 37 0 1024 1 DEFAULT '' -"),
    });
    EXPECT_EQ(domains, expected);

    EXPECT_EQ(strings(db, QStringLiteral("select trim(rdb$generator_name) from rdb$generators "
                                         "where coalesce(rdb$system_flag, 0) = 0")),
              QStringList({QStringLiteral("GEN_MAIN_ID"), QStringLiteral("GEN_TASK_NUMBER")}));
    EXPECT_EQ(db.count(QStringLiteral("select gen_id(gen_main_id, 0) from rdb$database")), 1000);
    EXPECT_EQ(db.count(QStringLiteral("select gen_id(gen_task_number, 0) from rdb$database")), 0);
    EXPECT_EQ(strings(db, QStringLiteral("select trim(rdb$exception_name), '[' || rdb$message || ']' "
                                         "from rdb$exceptions where coalesce(rdb$system_flag, 0) = 0")),
              QStringList({QStringLiteral("ERR []")}));
}

TEST(SchemaObjects, KeysUniqueConstraintsAndIndexes)
{
    TSchemaDb db;
    const QStringList keys = strings(
        db, QStringLiteral(
                "select trim(c.rdb$constraint_type), trim(c.rdb$constraint_name), trim(c.rdb$relation_name), "
                "(select list(trim(s.rdb$field_name), ',') from (select s2.rdb$field_name from "
                "rdb$index_segments s2 where s2.rdb$index_name = c.rdb$index_name order by "
                "s2.rdb$field_position) s) from rdb$relation_constraints c "
                "where c.rdb$constraint_type in ('PRIMARY KEY', 'UNIQUE') "
                "and c.rdb$relation_name not starting with 'RDB$' and c.rdb$relation_name not starting with "
                "'MON$' and c.rdb$relation_name not starting with 'SEC$'"));
    QStringList expected;
    for (const char *table : {"TASKS",
                              "TASK_TREE_CNT",
                              "ASSIGNMENTS",
                              "RESOURCES",
                              "ACCESS_GROUPS",
                              "RESOURCE_AG",
                              "TASK_AG",
                              "TASK_ACCESS_RESOURCE",
                              "STATUS_GROUPS",
                              "STATUSES",
                              "TASK_LOG",
                              "TASK_LOG_S",
                              "TASK_COMMENTS",
                              "TASKS_LOG",
                              "EVENT_TYPES",
                              "EVENTS",
                              "EVENTS_EVENT_TYPES",
                              "EVENTS_RESOURCES",
                              "RESOURCES_EVENT_TYPES",
                              "TASK_WATCH",
                              "RESOURCE_WATCH",
                              "TASK_REMINDER_RESOURCE",
                              "ATTACHMENTS",
                              "TASK_ATTACHMENTS",
                              "CALENDAR_EVENTS",
                              "CALENDAR_RESOURCE_ORDER",
                              "CUSTOM_FIELDS",
                              "CF_ARRAY",
                              "CF_CURRENCY",
                              "CF_DATE",
                              "CF_DATETIME",
                              "CF_INTEGER",
                              "CF_STRING",
                              "CF_TIME",
                              "FILTERS"})
        expected.append(QStringLiteral("PRIMARY KEY PK_%1 %1 ID").arg(QLatin1String(table)));
    expected << QStringLiteral("PRIMARY KEY PK_DB_PROP DB_PROP NAME")
             << QStringLiteral("PRIMARY KEY PK_TEMP_LIST_ID TEMP_LIST_ID ID_KEY,ID")
             << QStringLiteral("PRIMARY KEY PK_TASK_ASSIGNED_STR TASK_ASSIGNED_STR ID_TASK")
             << QStringLiteral("UNIQUE UNQ1_ASSIGNMENTS ASSIGNMENTS ID_TASK,ID_RESOURCE")
             << QStringLiteral("UNIQUE UNQ1_CALENDAR_EVENTS_TASK CALENDAR_EVENTS ID_TASK")
             << QStringLiteral("UNIQUE UNQ1_EVENTS_EVENT_TYPES EVENTS_EVENT_TYPES ID_EVENT,ID_EVENT_TYPE")
             << QStringLiteral(
                    "UNIQUE UNQ1_TASK_ACCESS_RESOURCE TASK_ACCESS_RESOURCE ID_TASK,ID_RESOURCE,ACCESS_TYPE")
             << QStringLiteral("UNIQUE UNQ1_TASK_AG TASK_AG ID_TASK,ID_AG,ACCESS_TYPE")
             << QStringLiteral("UNIQUE UNQ1_TASK_ATTACHMENTS TASK_ATTACHMENTS ID_TASK,ID_ATTACHMENT")
             << QStringLiteral("UNIQUE UNQ1_TASK_LOG_S TASK_LOG_S ID_TASK_LOG,FIELD_NAME")
             << QStringLiteral(
                    "UNIQUE UNQ1_TASK_REMINDER_RESOURCE TASK_REMINDER_RESOURCE ID_TASK,ID_RESOURCE")
             << QStringLiteral("UNIQUE UNQ1_TASK_TREE_CNT TASK_TREE_CNT ID_PARENT,ID_SLAVE,DISTANCE");
    EXPECT_EQ(keys, sorted(expected));

    // Indexes that belong to no constraint: name, table, columns, unique, descending.
    const QStringList indexes = strings(
        db, QStringLiteral(
                "select trim(i.rdb$index_name), trim(i.rdb$relation_name), "
                "(select list(trim(s.rdb$field_name), ',') from (select s2.rdb$field_name from "
                "rdb$index_segments s2 where s2.rdb$index_name = i.rdb$index_name order by "
                "s2.rdb$field_position) s), coalesce(i.rdb$unique_flag, 0), coalesce(i.rdb$index_type, 0) "
                "from rdb$indices i where coalesce(i.rdb$system_flag, 0) = 0 and not exists (select 1 "
                "from rdb$relation_constraints c where c.rdb$index_name = i.rdb$index_name)"));
    EXPECT_EQ(
        indexes,
        sorted({
            QStringLiteral("ACCESS_GROUPS_IDX1 ACCESS_GROUPS IS_DEFAULT 0 0"),
            QStringLiteral("CALENDAR_RESOURCE_ORDER_IDX1 CALENDAR_RESOURCE_ORDER ID_USER,ID_RESOURCE 1 0"),
            QStringLiteral("EVENTS_RESOURCES_IDX1 EVENTS_RESOURCES ID_RESOURCE,IS_READING,IS_NEW 0 0"),
            QStringLiteral("RESOURCES_GUID RESOURCES GUID 0 0"),
            // The checklist import finds items by GUID.
            QStringLiteral("TASKS_GUID TASKS GUID 0 0"),
            QStringLiteral("TASKS_IDX1 TASKS IS_DELETE,TASK_TYPE,ID_STATUS 0 1"),
            QStringLiteral("TASKS_IDX2 TASKS FOLLOW 0 0"),
            QStringLiteral("TASKS_LOG_IDX1 TASKS_LOG ID_TASK,MODIFIED_STAMP 0 0"),
        }));
}

TEST(SchemaObjects, ForeignKeysWithTheirDeleteActions)
{
    TSchemaDb db;
    const QStringList fks = strings(
        db, QStringLiteral(
                "select trim(c.rdb$constraint_name), trim(c.rdb$relation_name), trim(s.rdb$field_name), "
                "trim(p.rdb$relation_name), trim(r.rdb$delete_rule), trim(r.rdb$update_rule) "
                "from rdb$relation_constraints c "
                "join rdb$ref_constraints r on r.rdb$constraint_name = c.rdb$constraint_name "
                "join rdb$relation_constraints p on p.rdb$constraint_name = r.rdb$const_name_uq "
                "join rdb$index_segments s on s.rdb$index_name = c.rdb$index_name "
                "where c.rdb$constraint_type = 'FOREIGN KEY'"));
    QStringList expected = {
        QStringLiteral("FK_ASSIGNMENTS_1 ASSIGNMENTS ID_TASK TASKS CASCADE"),
        QStringLiteral("FK_ASSIGNMENTS_2 ASSIGNMENTS ID_RESOURCE RESOURCES CASCADE"),
        QStringLiteral("FK_TASK_ASSIGNED_STR_1 TASK_ASSIGNED_STR ID_TASK TASKS CASCADE"),
        QStringLiteral("FK_CALENDAR_EVENTS_1 CALENDAR_EVENTS ID_PATTERN CALENDAR_EVENTS CASCADE"),
        QStringLiteral("FK_CALENDAR_EVENTS_2 CALENDAR_EVENTS ID_TASK TASKS CASCADE"),
        QStringLiteral("FK_CALENDAR_RESOURCE_ORDER_1 CALENDAR_RESOURCE_ORDER ID_USER RESOURCES CASCADE"),
        QStringLiteral("FK_CALENDAR_RESOURCE_ORDER_2 CALENDAR_RESOURCE_ORDER ID_RESOURCE RESOURCES CASCADE"),
        QStringLiteral("FK_EVENTS_1 EVENTS ID_TASK TASKS SET NULL"),
        QStringLiteral("FK_EVENTS_2 EVENTS ID_OWNER RESOURCES SET NULL"),
        QStringLiteral("FK_EVENTS_EVENT_TYPES_1 EVENTS_EVENT_TYPES ID_EVENT EVENTS CASCADE"),
        QStringLiteral("FK_EVENTS_EVENT_TYPES_2 EVENTS_EVENT_TYPES ID_EVENT_TYPE EVENT_TYPES CASCADE"),
        QStringLiteral("FK_EVENTS_RESOURCES_1 EVENTS_RESOURCES ID_EVENT EVENTS CASCADE"),
        QStringLiteral("FK_EVENTS_RESOURCES_2 EVENTS_RESOURCES ID_RESOURCE RESOURCES CASCADE"),
        QStringLiteral("FK_RESOURCE_AG_1 RESOURCE_AG ID_RESOURCE RESOURCES CASCADE"),
        QStringLiteral("FK_RESOURCE_AG_2 RESOURCE_AG ID_AG ACCESS_GROUPS CASCADE"),
        QStringLiteral("FK_RESOURCE_WATCH_1 RESOURCE_WATCH ID_RESOURCE RESOURCES CASCADE"),
        QStringLiteral("FK_RESOURCE_WATCH_2 RESOURCE_WATCH ID_RESOURCE_WATCH RESOURCES CASCADE"),
        QStringLiteral("FK_STATUSES_1 STATUSES ID_STATUS_GROUP STATUS_GROUPS CASCADE"),
        QStringLiteral("FK_TASKS_1 TASKS ID_PARENT TASKS CASCADE"),
        QStringLiteral("FK_TASKS_2 TASKS ID_STATUS STATUSES RESTRICT"),
        QStringLiteral("FK_TASKS_3 TASKS ID_OWNER RESOURCES RESTRICT"),
        QStringLiteral("FK_TASKS_4 TASKS ID_FL_OWNER RESOURCES RESTRICT"),
        QStringLiteral("FK_TASKS_LOG_1 TASKS_LOG ID_TASK TASKS CASCADE"),
        QStringLiteral("FK_TASK_ACCESS_RESOURCE_1 TASK_ACCESS_RESOURCE ID_TASK TASKS CASCADE"),
        QStringLiteral("FK_TASK_ACCESS_RESOURCE_2 TASK_ACCESS_RESOURCE ID_RESOURCE RESOURCES CASCADE"),
        QStringLiteral("FK_TASK_AG_1 TASK_AG ID_TASK TASKS CASCADE"),
        QStringLiteral("FK_TASK_AG_2 TASK_AG ID_AG ACCESS_GROUPS CASCADE"),
        QStringLiteral("FK_TASK_ATTACHMENTS_1 TASK_ATTACHMENTS ID_TASK TASKS CASCADE"),
        QStringLiteral("FK_TASK_ATTACHMENTS_2 TASK_ATTACHMENTS ID_ATTACHMENT ATTACHMENTS CASCADE"),
        QStringLiteral("FK_TASK_COMMENTS_1 TASK_COMMENTS ID_TASK_LOG_S TASK_LOG_S CASCADE"),
        QStringLiteral("FK_TASK_LOG_1 TASK_LOG ID_RESOURCE RESOURCES CASCADE"),
        QStringLiteral("FK_TASK_LOG_2 TASK_LOG ID_TASK TASKS CASCADE"),
        QStringLiteral("FK_TASK_LOG_S_1 TASK_LOG_S ID_TASK_LOG TASK_LOG CASCADE"),
        QStringLiteral("FK_TASK_REMINDER_RESOURCE_1 TASK_REMINDER_RESOURCE ID_TASK TASKS CASCADE"),
        QStringLiteral("FK_TASK_REMINDER_RESOURCE_2 TASK_REMINDER_RESOURCE ID_RESOURCE RESOURCES CASCADE"),
        QStringLiteral("FK_TASK_TREE_CNT_1 TASK_TREE_CNT ID_PARENT TASKS CASCADE"),
        QStringLiteral("FK_TASK_TREE_CNT_2 TASK_TREE_CNT ID_SLAVE TASKS CASCADE"),
        QStringLiteral("FK_TASK_WATCH_1 TASK_WATCH ID_TASK TASKS CASCADE"),
        QStringLiteral("FK_TASK_WATCH_2 TASK_WATCH ID_RESOURCE_WATCH RESOURCES CASCADE"),
    };
    for (const char *type : {"ARRAY", "CURRENCY", "DATE", "DATETIME", "INTEGER", "STRING", "TIME"}) {
        expected << QStringLiteral("FK_CF_%1_1 CF_%1 ID_TASK TASKS CASCADE").arg(QLatin1String(type))
                 << QStringLiteral("FK_CF_%1_2 CF_%1 ID_CF CUSTOM_FIELDS CASCADE").arg(QLatin1String(type));
    }
    // No foreign key has an update action.
    for (QString &line : expected)
        line += QStringLiteral(" RESTRICT");
    EXPECT_EQ(fks, sorted(expected));
}

TEST(SchemaObjects, TriggersAreTheIdentityAndRuleTriggers)
{
    TSchemaDb db;
    // name, table, type code, position, inactive
    const QStringList triggers = strings(
        db, QStringLiteral("select trim(rdb$trigger_name), trim(rdb$relation_name), rdb$trigger_type, "
                           "rdb$trigger_sequence, coalesce(rdb$trigger_inactive, 0) from rdb$triggers "
                           "where coalesce(rdb$system_flag, 0) = 0"));
    QStringList expected;
    for (const char *table : {"TASKS",
                              "TASK_TREE_CNT",
                              "ASSIGNMENTS",
                              "RESOURCES",
                              "ACCESS_GROUPS",
                              "RESOURCE_AG",
                              "TASK_AG",
                              "TASK_ACCESS_RESOURCE",
                              "STATUS_GROUPS",
                              "STATUSES",
                              "TASK_LOG",
                              "TASK_LOG_S",
                              "TASK_COMMENTS",
                              "TASKS_LOG",
                              "EVENT_TYPES",
                              "EVENTS",
                              "EVENTS_EVENT_TYPES",
                              "EVENTS_RESOURCES",
                              "RESOURCES_EVENT_TYPES",
                              "TASK_WATCH",
                              "RESOURCE_WATCH",
                              "TASK_REMINDER_RESOURCE",
                              "ATTACHMENTS",
                              "TASK_ATTACHMENTS",
                              "CALENDAR_EVENTS",
                              "CALENDAR_RESOURCE_ORDER",
                              "CUSTOM_FIELDS",
                              "CF_ARRAY",
                              "CF_CURRENCY",
                              "CF_DATE",
                              "CF_DATETIME",
                              "CF_INTEGER",
                              "CF_STRING",
                              "CF_TIME",
                              "FILTERS"})
        expected.append(QStringLiteral("%1_BI %1 1 0 0").arg(QLatin1String(table)));
    // Type codes: 1 before insert, 2 after insert, 3 before update, 5 before delete, 6 after delete,
    // 17 before insert or update, 18 after insert or update, 28 after update or delete,
    // 114 after insert, update or delete.
    expected << QStringLiteral("TASKS_BIU0 TASKS 17 1 0") << QStringLiteral("TASKS_AIU_TREE_CNT TASKS 18 0 0")
             << QStringLiteral("TASKS_AU0_MOD_DATE TASKS 3 0 0")
             << QStringLiteral("TASKS_BD_ROOT TASKS 5 0 0")
             << QStringLiteral("TASKS_BD_DELETEATTACHMENT TASKS 5 0 0")
             << QStringLiteral("TASKS_BD0_DELETESUBTASK TASKS 5 1 0")
             << QStringLiteral("ASSIGNMENTS_AI_UR ASSIGNMENTS 2 0 0")
             << QStringLiteral("ASSIGNMENTS_AD_UR ASSIGNMENTS 6 0 0")
             << QStringLiteral("ASSIGNMENTS_AIUD_STR ASSIGNMENTS 114 10 0")
             << QStringLiteral("RESOURCES_AU_STR RESOURCES 4 10 0")
             << QStringLiteral("ACCESS_GROUPS_BD0 ACCESS_GROUPS 5 0 0")
             << QStringLiteral("RESOURCES_AIU_AG RESOURCES 18 0 0")
             << QStringLiteral("RESOURCES_BD0_DEL_AG RESOURCES 5 0 0")
             << QStringLiteral("RESOURCE_AG_TAR RESOURCE_AG 114 0 0")
             << QStringLiteral("TASK_AG_AI_TAR TASK_AG 2 0 0")
             << QStringLiteral("TASK_AG_AUD_TAR TASK_AG 28 0 0")
             << QStringLiteral("EVENTS_NOTIFY_AI EVENTS 2 0 0")
             << QStringLiteral("CHECK_REMINDER_EVENT_AIU0 TASK_REMINDER_RESOURCE 18 0 0")
             << QStringLiteral("CF_EVENTTYPE_IUD CUSTOM_FIELDS 114 0 0");
    EXPECT_EQ(triggers, sorted(expected));
}

TEST(SchemaObjects, ProceduresWithTheirParametersInOrder)
{
    TSchemaDb db;
    QStringList procedures;
    for (const QVariantList &p : db.rows(QStringLiteral(
             "select trim(rdb$procedure_name) from rdb$procedures where coalesce(rdb$system_flag, 0) = 0"))) {
        const QString name = p.at(0).toString();
        QStringList in;
        QStringList out;
        for (const QVariantList &r :
             db.rows(QStringLiteral("select trim(rdb$parameter_name), rdb$parameter_type from "
                                    "rdb$procedure_parameters where rdb$procedure_name = :p "
                                    "order by rdb$parameter_type, rdb$parameter_number"),
                     {{QStringLiteral("p"), name}}))
            (r.at(1).toInt() == 0 ? in : out).append(r.at(0).toString());
        procedures.append(name + QLatin1Char('(') + in.join(QLatin1Char(',')) +
                          (out.isEmpty() ? QString() : QStringLiteral(" -> ") + out.join(QLatin1Char(','))) +
                          QLatin1Char(')'));
    }
    QStringList expected = {
        QStringLiteral(
            "CALENDAR_EVENTS_U(ID,ID_PATTERN,E_TYPE,ACTUAL_FINISH,ACTUAL_START,START,FINISH,OPTIONS,"
            "CAPTION,RECURRENCE_INDEX,RECURRENCE_INFO,ID_RESSOURCE,LOCATION,E_MESSAGE,REMINDER_DATE,"
            "REMINDER_MINUTES,STATE,LABEL_COLOR,ID_TASK)"),
        QStringLiteral("CUSTOM_FIELDS_D(ID)"),
        QStringLiteral("CUSTOM_FIELDS_IU(ID,NAME,DATA)"),
        QStringLiteral("ERROR(E)"),
        QStringLiteral("FILTERS_D(ID)"),
        QStringLiteral("FILTERS_IU(ID,ID_RESOURCE,NAME,VIEW_CODE,DATA,IS_ACTIVE,IS_WORK)"),
        QStringLiteral("FILTERS_IU_2(ID_RESOURCE,NAME,DATA)"),
        QStringLiteral("FILTERS_SETACTIVE(ID)"),
        QStringLiteral("FREE_LIST_ID(ID_KEY)"),
        QStringLiteral("GET_ADMIN_AG( -> RESULT)"),
        QStringLiteral("GET_ASSIGNED_STR_FOR_TASK(ID_TASK -> DEPARTMENT_STR,RESULT)"),
        QStringLiteral("GET_ATTACHMENT_URL(ID_TASK,NUMBER -> ID_ATTACHMENT,URL)"),
        QStringLiteral("GET_BLOB_NULL( -> DATA)"),
        QStringLiteral("GET_RESOURCE_FOR_NOTIFY(ID_TASK,ID_USER -> ID_RESOURCE,NAME)"),
        QStringLiteral("GET_RESOURCE_WATCH(ID_TASK,ID_USER -> ID_RESOURCE,NAME)"),
        QStringLiteral("GET_ROOTTASK_ID( -> ID_ROOT)"),
        QStringLiteral("GET_SUBTASKLIST(ID_KEY,ID_PARENT,WITH_PARENT -> ID_KEY_OUT)"),
        QStringLiteral("GET_SUBTASKLIST_OUT(ID_PARENT,WITH_PARENT -> ID)"),
        QStringLiteral("GET_TASK_INFO_CODE(TASK_TYPE,IS_HAVE_NOTE,IS_HAVE_REMINDER,ID_TASK -> RESULT)"),
        QStringLiteral("SP_ATTACHMENTS_IU(ID_TASK,ID,NAME,KIND,DATA,ICON,NOTE)"),
        QStringLiteral("SP_CALC_ACCESS_GROUPS(ID_AG,ID_TASK,ACCESS_TYPE -> RESULT)"),
        QStringLiteral(
            "SP_CALC_ACCESS_RESOURCE(ID_RESOURCE,ID_TASK,ACCESS_TYPE -> IS_DATA,ID_GRANT_TASK,AG_COUNT)"),
        QStringLiteral(
            "SP_CALENDAR_RESOURCES(ID_USER,IS_CHECKING_VISIBLE -> ID,NAME,EMAIL,IS_USER,IS_RESOURCE,PSWD,"
            "IS_ADMIN,ADDRESS,DEPARTMENT,JOBTITLE,PHONE,GUID,IS_DELETE,FOLLOW,VISIBLE)"),
        QStringLiteral("SP_CALENDAR_RESOURCE_ORDER_W(ID_USER,RESOURCES_LIST)"),
        QStringLiteral(
            "SP_CHANGE_STATUS(ID_TASK,ID_STATUS -> DRAFT_MODE_OLD,DRAFT_MODE_NEW,COMPLETE_OLD,COMPLETE_NEW,"
            "ID_STATUS_OLD,DISP_OLD,DISP_NEW,IS_RECURRENCE,RECURRENCE_DATA,BEGIN_DATE,END_DATE)"),
        QStringLiteral("SP_CHECK_ACCESS(ID_TASK,ID_RESOURCE,ACCESS_TYPE -> RESULT)"),
        QStringLiteral("SP_CHECK_CREATE(ID_TASK,ID_RESOURCE -> RESULT)"),
        QStringLiteral("SP_CHECK_DELETE(ID_TASK,ID_RESOURCE -> RESULT)"),
        QStringLiteral("SP_CHECK_EDITABLE(ID_TASK,ID_RESOURCE -> RESULT)"),
        QStringLiteral("SP_CHECK_EDITGRANT(ID_TASK,ID_RESOURCE -> RESULT)"),
        QStringLiteral("SP_CHECK_PARENT_FOR_TASK(ID_TASK,ID_PARENT -> RESULT)"),
        QStringLiteral("SP_CHECK_TASK_VISIBILITY(ID_RESOURCE,ID_TASK -> RESULT)"),
        QStringLiteral("SP_CHECK_UNASSIGNED(ID_TASK)"),
        QStringLiteral("SP_CONVERT_TASKS_LOG()"),
        QStringLiteral("SP_CREATE_PERSONAL_FOLDER(ID_RESOURCE)"),
        QStringLiteral(
            "SP_DUPLICATE_RECURRENCE_TASK(ID_TASK,BEGIN_DATE,END_DATE,RECURRENCE_DATA,IS_RECURRENCE,"
            "ACTUAL_START,ACTUAL_FINISH,RECURRENCE_INFO,ID_USER -> ID_TASK_NEW)"),
        QStringLiteral("SP_GETID_FROM_LIST(STR -> ID)"),
        QStringLiteral("SP_GET_STATUS_COMPLETE_STR(IS_RELATED,COMPLETE_MIN,COMPLETE_MAX -> RESULT)"),
        QStringLiteral("SP_MAKE_INSERT_TASK_CNT(ID_PARENT,ID_TASK)"),
        QStringLiteral("SP_MAKE_INSERT_TASK_TREE_CNT_R(ID_PARENT,ID_TASK)"),
        QStringLiteral("SP_MARK_RESOURCE_AS_DELETE(ID)"),
        QStringLiteral("SP_MARK_TASK_AS_DELETE(ID)"),
        QStringLiteral("SP_NEXTID( -> ID)"),
        // The checklist import.
        QStringLiteral("SP_OCXML_ASSIGNMENT(GUID_RESOURCE,GUID_TASK -> ID)"),
        QStringLiteral("SP_OCXML_CATEGORY(GUID,NAME,ID_PARENT,ID_OWNER -> ID)"),
        QStringLiteral("SP_OCXML_RESOURCE(GUID,NAME,DEPARTMENT,EMAIL,ADDRESS,PHONE,JOBTITLE -> ID)"),
        QStringLiteral("SP_OCXML_TASK(GUID,NAME,PRIORITY,DUE_DATE,CATEGORY_GUID,COMPLETE,OCXML_STATUS,URL,"
                       "ESTIMATED_TIME,ACTUAL_TIME,NOTE,NOTE_PLAIN,ID_OWNER -> ID)"),
        QStringLiteral("SP_POST_IB_EVENT(EVENT_TEXT)"),
        QStringLiteral("SP_PROCESS_ASSIGNE_RESOURCE(ID_TASK,ID_RESOURCE,IS_ASSIGNE)"),
        QStringLiteral("SP_PROCESS_LINK_RR(ID_RESOURCE,ID_AG,IS_LINK)"),
        QStringLiteral("SP_SET_ACCESS_FOR_TASK(ID_TASK,ID_AG,IS_DATA)"),
        QStringLiteral("SP_SET_ACCESS_TO_ROOT(ID_AG)"),
        QStringLiteral("SP_SET_ACCESS_TO_ROOT_FOR_ADMIN()"),
        QStringLiteral("SP_SET_DEFAULT_SG()"),
        QStringLiteral("SP_SWAPSTATUSESFOLLOW(ID1,ID2)"),
        QStringLiteral("SP_SWAPTASKFOLLOW(ID1,ID2)"),
        QStringLiteral("SP_TASKS_LOG_I(ID_TASK,FIELD_NAME,DESCRIPTION,MODIFIED_STAMP,ID_SESSION)"),
        QStringLiteral("SP_TASK_COMMENT_ADD(ID_TASK,ID_TASK_LOG,FIELD_NAME,COMMENT_TEXT)"),
        QStringLiteral("SP_UPDATE_ACCESS_RESOURCE(ID_TASK_ROOT,ID_RESOURCE,ACCESS_TYPE,IS_CLEAR)"),
        QStringLiteral("SP_UPDATE_ACCESS_RESOURCE_R(ID_RESOURCE,IS_CLEAR)"),
        QStringLiteral("SP_UPDATE_ACCESS_RESOURCE_RG(ID_RESOURCE,ID_AG,IS_CLEAR)"),
        QStringLiteral("SP_UPDATE_ACCESS_RESOURCE_RTA(ID_RESOURCE,ID_TASK,ACCESS_TYPE,IS_CLEAR)"),
        QStringLiteral("SP_UPDATE_ACCESS_RESOURCE_T(ID_TASK,IS_CLEAR)"),
        QStringLiteral("SP_UPDATE_CE_ASSIGNMENTS(ID_TASK,ID_RESSOURCE)"),
        QStringLiteral("SP_UPDATE_DEFAULT_AG(ID_RESOURCE)"),
        QStringLiteral("SP_UPDATE_ASSIGNED_STR(ID_TASK)"),
        QStringLiteral("SP_W_EVENTS_EVENT_TYPES(ID_EVENT,TASK_LOG_FN -> ID_EVENT_TYPE)"),
        QStringLiteral("SP_W_EVENTS_RESOURCES(ID_EVENT,ID_RESOURCE,IS_READING)"),
    };
    for (const char *type : {"ARRAY", "CURRENCY", "DATE", "DATETIME", "INTEGER", "STRING", "TIME"})
        expected << QStringLiteral("CF_%1_IU(ID_TASK,ID_CF,VAL)").arg(QLatin1String(type));
    EXPECT_EQ(sorted(procedures), sorted(expected));
}

TEST(SchemaObjects, ViewsWithTheirColumnsInOrder)
{
    TSchemaDb db;
    const QStringList expected = sorted({
        QStringLiteral(
            "MV_TASKS ID ID_PARENT NAME PRIORITY DUE_DATE DUE_DATE_VAL DONE COMPLETE NOTE ID_OWNER "
            "BEGIN_DATE "
            "END_DATE BEGIN_DATE_VAL END_DATE_VAL ID_FL_OWNER DISP_PARENT DISP_OWNER DISP_FL_OWNER "
            "DISP_STATUS "
            "SUBTASK_COUNT TASK_TYPE ID_STATUS IS_HAVE_DUEDATE IS_ALL_DAY_TASK ID_EVENT IS_HAVE_DATETIME "
            "FOLLOW "
            "IS_PRIVATE ASSIGNED_STR IS_DELETE IS_HAVEREMINDER REMINDER_TYPE REMINDER_AT REMINDER_BEFORE "
            "REMINDER_BEFORE_TYPE CREATED_DATE LAST_MODIFIED_DATE STATUS_FOLLOW ESTIMATED_TIME ACTUAL_TIME "
            "GUID "
            "TASK_NUMBER INFO_CODE IS_DRAFT_MODE NOTE_PLAIN ATTACHMENT_URL DEPARTMENT_STR IS_RECURRENCE "
            "RECURRENCE"),
        QStringLiteral(
            "MV_CALENDAR_EVENTS ID ID_PATTERN E_TYPE ACTUAL_FINISH ACTUAL_START START FINISH OPTIONS CAPTION "
            "RECURRENCE_INDEX RECURRENCE_INFO ID_RESSOURCE LOCATION E_MESSAGE REMINDER_DATE REMINDER_MINUTES "
            "STATE "
            "LABEL_COLOR ID_TASK ID_PARENT NAME PRIORITY DUE_DATE DUE_DATE_VAL DONE COMPLETE NOTE ID_OWNER "
            "BEGIN_DATE END_DATE BEGIN_DATE_VAL END_DATE_VAL ID_FL_OWNER DISP_PARENT DISP_OWNER "
            "DISP_FL_OWNER "
            "DISP_STATUS SUBTASK_COUNT TASK_TYPE ID_STATUS IS_HAVE_DUEDATE IS_ALL_DAY_TASK IS_HAVE_DATETIME "
            "FOLLOW "
            "IS_PRIVATE IS_DELETE INFO_CODE TASK_NUMBER LAST_MODIFIED_DATE CREATED_DATE IS_RECURRENCE "
            "RECURRENCE"),
        QStringLiteral(
            "MV_RESOURCES ID NAME EMAIL IS_USER IS_RESOURCE IS_ADMIN DEPARTMENT JOBTITLE ADDRESS PHONE "
            "GUID IS_DELETE PSWD"),
        QStringLiteral("MV_ACCESS_GROUPS ID NAME IS_DEFAULT"),
        QStringLiteral("MV_STATUS_GROUPS ID NAME FOLLOW IS_ACTIVE"),
        QStringLiteral(
            "MV_STATUSES ID NAME COMPLETE_MIN COMPLETE_MAX FOLLOW IS_COMPLETE_RELATED IS_ACTIVE "
            "DISP_COMPLETE IS_DRAFT_MODE OCXML_STATUS COLOR BITMAP ID_STATUS_GROUP DISP_STATUS_GROUP"),
        QStringLiteral("MV_ATTACHMENTS ID NAME KIND ID_TASK ICON NOTE"),
        QStringLiteral("MV_EVENTS ID NAME DESCRIPTION ID_TASK CREATE_STAMP ID_OWNER DISP_TASK DISP_OWNER "
                       "DISP_TASKPARENT"),
        QStringLiteral(
            "MV_EVENTS_RESOURCES ID ID_EVENT ID_RESOURCE IS_READING DISP_EVENT DESCRIPTION ID_TASK "
            "DISP_TASK ID_OWNER DISP_EVENT_OWNER CREATE_STAMP DISP_RESOURCE DISP_TASKPARENT"),
        QStringLiteral(
            "MV_TASK_LOG ID ID_TASK_LOG DATE_MODIFIED ID_RESOURCE ID_TASK DISP_RESOURCE FIELD_NAME "
            "DESCRIPTION COMMENT_TEXT"),
        QStringLiteral("MV_TASK_COMMENTS ID ID_TASK DISP_RESOURCE DATE_MODIFIED COMMENT_TEXT"),
        QStringLiteral("MV_TASK_REMINDER_RESOURCE ID ID_TASK ID_RESOURCE REMINDER_TIME IS_ACTIVE DISP_TASK "
                       "DISP_RESOURCE IS_DELETE IS_PRIVATE TASK_TYPE BEGIN_DATE END_DATE DUE_DATE PRIORITY"),
    });
    EXPECT_EQ(describeRelations(db, true), expected);
}

TEST(SchemaObjects, GrantsToPublic)
{
    TSchemaDb db;
    EXPECT_EQ(strings(db, QStringLiteral(
                              "select distinct trim(rdb$relation_name) from rdb$user_privileges "
                              "where rdb$user = 'PUBLIC' and rdb$privilege = 'X' and rdb$object_type = 5")),
              sorted({QStringLiteral("CF_ARRAY_IU"), QStringLiteral("CUSTOM_FIELDS_D"),
                      QStringLiteral("CUSTOM_FIELDS_IU"), QStringLiteral("FILTERS_IU"),
                      QStringLiteral("SP_ATTACHMENTS_IU"), QStringLiteral("SP_TASKS_LOG_I")}));
    EXPECT_GE(db.count(QStringLiteral("select count(*) from rdb$user_privileges where rdb$user = 'PUBLIC' "
                                      "and rdb$privilege = 'S' and rdb$relation_name = 'RDB$ROLES'")),
              1);
}

TEST(InitialData, RowsOfANewDatabase)
{
    TSchemaDb db;
    EXPECT_EQ(strings(db, QStringLiteral("select name, data from db_prop")),
              QStringList({QStringLiteral("meta_version 22")}));
    EXPECT_EQ(
        strings(db,
                QStringLiteral("select id, coalesce(id_parent, -1), name, task_type, coalesce(id_owner, -1), "
                               "coalesce(id_fl_owner, -1), follow from tasks")),
        QStringList(
            {QStringLiteral("101 -1 %1 1 -1 -1 101").arg(QLatin1String(TOvTestDatabase::DatabaseName))}));
    EXPECT_EQ(strings(db, QStringLiteral("select id_parent, id_slave, distance from task_tree_cnt")),
              QStringList({QStringLiteral("101 101 0")}));
    EXPECT_EQ(
        strings(db, QStringLiteral("select id, name, email, is_user, is_resource, is_admin, pswd, is_delete "
                                   "from resources")),
        sorted({QStringLiteral("1 Unassigned  0 0 0  0"),
                QStringLiteral("2 Administrator  1 1 1 %1 0")
                    .arg(QLatin1String(TOvTestDatabase::AdminPasswordHash))}));
    const qint64 adminGroup = db.scalar(QStringLiteral("select result from get_admin_ag")).toLongLong();
    EXPECT_GT(adminGroup, 100);
    EXPECT_LT(adminGroup, 1000);
    EXPECT_EQ(strings(db, QStringLiteral("select name, is_default from access_groups")),
              sorted({QStringLiteral("Administrator 1"), QStringLiteral("Unlimited 0")}));
    EXPECT_EQ(db.count(QStringLiteral("select id from access_groups where name = 'Unlimited'")), 3);
    EXPECT_EQ(strings(db, QStringLiteral("select id_resource, id_ag from resource_ag")),
              QStringList({QStringLiteral("2 %1").arg(adminGroup)}));
    // Both groups hold all five rights on the root; the administrator has them in effect.
    EXPECT_EQ(
        strings(db, QStringLiteral(
                        "select id_ag, list(access_type || ':' || is_data, ' ') from "
                        "(select * from task_ag where id_task = 101 order by access_type) group by id_ag")),
        sorted({QStringLiteral("3 1:1 2:1 3:1 4:1 5:1"),
                QStringLiteral("%1 1:1 2:1 3:1 4:1 5:1").arg(adminGroup)}));
    EXPECT_EQ(strings(db, QStringLiteral(
                              "select id_task, id_resource, access_type, is_data from task_access_resource")),
              sorted({QStringLiteral("101 2 1 1"), QStringLiteral("101 2 2 1"), QStringLiteral("101 2 3 1"),
                      QStringLiteral("101 2 4 1"), QStringLiteral("101 2 5 1")}));
    EXPECT_EQ(strings(db, QStringLiteral("select id, name, follow, is_active from status_groups")),
              QStringList({QStringLiteral("4 Default 4 1")}));

    // Statuses in their display order, FOLLOW equal to ID.
    std::vector<QVariantList> statuses = db.rows(QStringLiteral(
        "select id, follow, name, complete_min, complete_max, is_complete_related, is_draft_mode, is_active, "
        "ocxml_status, id_status_group from statuses order by follow"));
    const QStringList expectedStatuses = {
        QStringLiteral("Draft 0 0 0 1 1 -1 4"),        QStringLiteral("Created 0 0 1 0 1 0 4"),
        QStringLiteral("In Progress 1 99 1 0 1 1 4"),  QStringLiteral("Cancelled 100 100 0 0 1 4 4"),
        QStringLiteral("Completed 100 100 1 0 1 5 4"), QStringLiteral("Verified 100 100 0 0 1 -1 4")};
    ASSERT_EQ(statuses.size(), 6u);
    for (std::size_t i = 0; i < statuses.size(); ++i) {
        const QVariantList &s = statuses[i];
        EXPECT_EQ(s.at(0), s.at(1));
        if (i > 0) {
            EXPECT_GT(s.at(0).toLongLong(), statuses[i - 1].at(0).toLongLong());
        }
        QStringList fields;
        for (int c = 2; c < s.size(); ++c)
            fields.append(s.at(c).toString());
        EXPECT_EQ(fields.join(QLatin1Char(' ')), expectedStatuses.at(static_cast<int>(i)));
    }

    QStringList eventTypes;
    qint64 previous = 0;
    for (const QVariantList &r :
         db.rows(QStringLiteral("select id, name, task_log_fn from event_types order by id"))) {
        EXPECT_GT(r.at(0).toLongLong(), previous);
        EXPECT_LT(r.at(0).toLongLong(), 1000);
        previous = r.at(0).toLongLong();
        eventTypes.append(r.at(1).toString() + QLatin1Char('=') + r.at(2).toString());
    }
    EXPECT_EQ(eventTypes, QStringList({
                              QStringLiteral("Task (Create/Delete)=_global_"),
                              QStringLiteral("Task (Change \"Name\")=name"),
                              QStringLiteral("Task (Change \"Priority\")=priority"),
                              QStringLiteral("Task (Change \"Parent\")=id_parent"),
                              QStringLiteral("Task (Change \"Status\")=id_status"),
                              QStringLiteral("Task (Change \"Complete\")=complete"),
                              QStringLiteral("Task (Change \"Due Date\")=due_date"),
                              QStringLiteral("Task (Change \"Estimated time\")=estimated_time"),
                              QStringLiteral("Task (Change \"Actual time\")=actual_time"),
                              QStringLiteral("Task (Change \"Start time\")=begin_date"),
                              QStringLiteral("Task (Change \"Finish time\")=end_date"),
                              QStringLiteral("Task (Change \"Note\")=note"),
                              QStringLiteral("Task (Change \"Attachments\")=attachment"),
                              QStringLiteral("Task (Resource Assigned)=assigned"),
                              QStringLiteral("Task (Resource UnAssigned)=unassigned"),
                              QStringLiteral("Task (Change \"Comments\")=comment"),
                          }));
    // Every built-in row lies below 1000; user data starts above it.
    EXPECT_EQ(db.count(QStringLiteral("select id from sp_nextid")), 1001);
}

TEST(InitialData, ViewsListTheAdministratorAndTwoGroups)
{
    TSchemaDb db;
    EXPECT_EQ(strings(db, QStringLiteral("select id, name from mv_resources")),
              QStringList({QStringLiteral("2 Administrator")}));
    EXPECT_EQ(strings(db, QStringLiteral("select name, is_default from mv_access_groups")),
              sorted({QStringLiteral("Administrator 1"), QStringLiteral("Unlimited 0")}));
}

// ---------------------------------------------------------------------------------------------
// Declared behaviour: domain checks, identities, numbering, delete rules, modification time.

struct TRefusedInsert
{
    const char *what;
    const char *sql;
};

class DomainChecks : public ::testing::TestWithParam<TRefusedInsert>
{
};

TEST_P(DomainChecks, AreRefused)
{
    TSchemaDb db;
    const TOvError error = db.failure(QString::fromLatin1(GetParam().sql));
    EXPECT_TRUE(error.message().contains(QStringLiteral("validation error"))) << error.what();
}

INSTANTIATE_TEST_SUITE_P(
    Schema, DomainChecks,
    ::testing::Values(
        TRefusedInsert{"task type 0", "insert into tasks (id_parent, name, task_type) values (101, 'x', 0)"},
        TRefusedInsert{"task type 5", "insert into tasks (id_parent, name, task_type) values (101, 'x', 5)"},
        TRefusedInsert{"attachment kind 3", "insert into attachments (name, kind) values ('x', 3)"},
        TRefusedInsert{"flag 2", "insert into tasks (id_parent, name, is_private) values (101, 'x', 2)"},
        TRefusedInsert{"flag -1", "insert into resources (name, is_admin) values ('x', -1)"}),
    [](const auto &info) {
        QString name = QString::fromLatin1(info.param.what);
        name.replace(QLatin1Char(' '), QLatin1Char('_')).replace(QLatin1Char('-'), QLatin1Char('m'));
        return name.toStdString();
    });

TEST(SchemaRules, ExplicitIdentifiersStayAndMissingOnesComeFromTheGenerator)
{
    TSchemaDb db;
    db.exec(QStringLiteral("insert into access_groups (id, name) values (50000, 'explicit')"));
    EXPECT_EQ(db.count(QStringLiteral("select count(*) from access_groups where id = 50000")), 1);
    const qint64 before = db.count(QStringLiteral("select gen_id(gen_main_id, 0) from rdb$database"));
    db.exec(QStringLiteral("insert into access_groups (name) values ('drawn')"));
    EXPECT_EQ(db.count(QStringLiteral("select id from access_groups where name = 'drawn'")), before + 1);
    // One generator for every table.
    db.exec(QStringLiteral("insert into event_types (name) values ('drawn too')"));
    EXPECT_EQ(db.count(QStringLiteral("select id from event_types where name = 'drawn too'")), before + 2);
}

TEST(SchemaRules, OnlyTasksAreNumberedAndSuppliedNumbersStay)
{
    TSchemaDb db;
    const qint64 task = db.addTask(TSchemaDb::Root, 2);
    const qint64 folder = db.addTask(TSchemaDb::Root, 1);
    EXPECT_EQ(db.count(QStringLiteral("select task_number from tasks where id = %1").arg(task)), 1);
    EXPECT_FALSE(
        db.scalar(QStringLiteral("select task_number from tasks where id = %1").arg(folder)).isValid());
    db.exec(QStringLiteral(
        "insert into tasks (id_parent, name, task_type, task_number) values (101, 'n', 2, 777)"));
    EXPECT_EQ(db.count(QStringLiteral("select count(*) from tasks where task_number = 777")), 1);
    EXPECT_EQ(db.count(QStringLiteral("select gen_id(gen_task_number, 0) from rdb$database")), 1);
    // A new item sorts last among its siblings.
    EXPECT_EQ(db.count(QStringLiteral("select follow from tasks where id = %1").arg(folder)), folder);
}

TEST(SchemaRules, DeletingAResourceCascadesAndSetsNull)
{
    TSchemaDb db;
    const qint64 bob = db.addResource(QStringLiteral("Bob"));
    const qint64 item = db.addTask(TSchemaDb::Root, 2);
    const qint64 group = db.addGroup(QStringLiteral("Role"));
    db.link(bob, group);
    db.exec(
        QStringLiteral("insert into assignments (id_task, id_resource) values (%1, %2)").arg(item).arg(bob));
    db.exec(QStringLiteral("insert into resource_watch (id_resource, id_resource_watch) values (2, %1)")
                .arg(bob));
    db.exec(QStringLiteral("insert into task_watch (id_task, id_resource_watch) values (%1, %2)")
                .arg(item)
                .arg(bob));
    db.exec(QStringLiteral("insert into task_reminder_resource (id_task, id_resource, reminder_time) "
                           "values (%1, %2, current_timestamp)")
                .arg(item)
                .arg(bob));
    db.exec(QStringLiteral("insert into task_log (id_resource, id_task) values (%1, %2)").arg(bob).arg(item));
    db.exec(
        QStringLiteral("insert into calendar_resource_order (id_user, id_resource, follow) values (2, %1, 1)")
            .arg(bob));
    db.exec(QStringLiteral("insert into events (id, name, id_task, id_owner) values (60000, 'e', %1, %2)")
                .arg(item)
                .arg(bob));

    db.exec(QStringLiteral("delete from resources where id = %1").arg(bob));
    for (const QString &sql :
         {QStringLiteral("select count(*) from assignments where id_resource = %1"),
          QStringLiteral("select count(*) from resource_ag where id_resource = %1"),
          QStringLiteral("select count(*) from resource_watch where id_resource_watch = %1"),
          QStringLiteral("select count(*) from task_watch where id_resource_watch = %1"),
          QStringLiteral("select count(*) from task_reminder_resource where id_resource = %1"),
          QStringLiteral("select count(*) from task_log where id_resource = %1"),
          QStringLiteral("select count(*) from calendar_resource_order where id_resource = %1")})
        EXPECT_EQ(db.count(sql.arg(bob)), 0) << sql.toStdString();
    EXPECT_EQ(
        db.count(QStringLiteral("select count(*) from access_groups where is_default = 1 and name = 'Bob'")),
        0);
    EXPECT_FALSE(db.scalar(QStringLiteral("select id_owner from events where id = 60000")).isValid());
    EXPECT_EQ(db.count(QStringLiteral("select count(*) from access_groups where id = %1").arg(group)), 1);
    // The item lost its last real assignment and went back to resource 1.
    EXPECT_EQ(db.count(QStringLiteral("select id_resource from assignments where id_task = %1").arg(item)),
              1);
}

TEST(SchemaRules, AResourceThatOwnsAnItemCannotBeDeleted)
{
    TSchemaDb db;
    const qint64 owner = db.addResource(QStringLiteral("Owner"));
    const qint64 flOwner = db.addResource(QStringLiteral("FL owner"));
    const qint64 folder = db.addTask(TSchemaDb::Root, 1, TSchemaDb::Admin);
    db.addTask(folder, 2, owner);
    // flOwner's top folder makes it the first-level owner of the task inside.
    const qint64 top = db.addTask(TSchemaDb::Root, 1, flOwner);
    const qint64 inside = db.addTask(top, 2, TSchemaDb::Admin);
    ASSERT_EQ(db.count(QStringLiteral("select id_fl_owner from tasks where id = %1").arg(inside)), flOwner);
    for (qint64 id : {owner, flOwner}) {
        const TOvError error = db.failure(QStringLiteral("delete from resources where id = %1").arg(id));
        EXPECT_TRUE(error.message().contains(QStringLiteral("FOREIGN KEY"))) << error.what();
        // The failed delete left the resource and its personal group in place.
        EXPECT_EQ(db.count(QStringLiteral("select count(*) from resources where id = %1").arg(id)), 1);
        EXPECT_GT(db.personalGroup(id), 0);
    }
}

TEST(SchemaRules, StatusesInUseCannotGoAndTheirGroupCascades)
{
    TSchemaDb db;
    const qint64 group = db.scalar(QStringLiteral("select id from sp_nextid")).toLongLong();
    db.exec(QStringLiteral("insert into status_groups (id, name) values (%1, 'Flow')").arg(group));
    db.exec(QStringLiteral("insert into statuses (name, id_status_group) values ('Used', %1)").arg(group));
    db.exec(QStringLiteral("insert into statuses (name, id_status_group) values ('Free', %1)").arg(group));
    const qint64 used = db.count(QStringLiteral("select id from statuses where name = 'Used'"));
    const qint64 item = db.addTask(TSchemaDb::Root, 2);
    db.exec(QStringLiteral("update tasks set id_status = %1 where id = %2").arg(used).arg(item));

    EXPECT_TRUE(db.failure(QStringLiteral("delete from statuses where id = %1").arg(used))
                    .message()
                    .contains(QStringLiteral("FOREIGN KEY")));
    EXPECT_TRUE(db.failure(QStringLiteral("delete from status_groups where id = %1").arg(group))
                    .message()
                    .contains(QStringLiteral("FOREIGN KEY")));
    EXPECT_EQ(db.count(QStringLiteral("select count(*) from statuses where id_status_group = %1").arg(group)),
              2);
    db.exec(QStringLiteral("update tasks set id_status = null where id = %1").arg(item));
    db.exec(QStringLiteral("delete from status_groups where id = %1").arg(group));
    EXPECT_EQ(db.count(QStringLiteral("select count(*) from statuses where id_status_group = %1").arg(group)),
              0);
}

TEST(SchemaRules, EveryUpdateOfATaskSetsItsModificationTime)
{
    TSchemaDb db;
    const qint64 item = db.addTask(TSchemaDb::Root, 2);
    db.exec(QStringLiteral("update tasks set last_modified_date = '2001-01-01' where id = %1").arg(item));
    const QDateTime stamp =
        db.scalar(QStringLiteral("select last_modified_date from tasks where id = %1").arg(item))
            .toDateTime();
    EXPECT_GT(stamp.date().year(), 2020);
    db.exec(QStringLiteral("update tasks set priority = 500 where id = %1").arg(item));
    EXPECT_GE(db.scalar(QStringLiteral("select last_modified_date from tasks where id = %1").arg(item))
                  .toDateTime(),
              stamp);
}
