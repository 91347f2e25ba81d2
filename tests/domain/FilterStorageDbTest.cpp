#include "OvFilterDbStorage.h"

#include "FbQuery.h"
#include "FilterTestSupport.h"
#include "OvError.h"
#include "OvGTest.h"
#include "OvTestDatabase.h"
#include "SQLQueryData.h"

#include <gtest/gtest.h>

namespace {

class FilterStorageDbTest : public ::testing::Test
{
protected:
    int RowsOf(qint64 userId)
    {
        TFbTransaction check(database.db(), TFbTransaction::readParams());
        check.start();
        return TFbQuery::scalar(check, QStringLiteral("select count(*) from filters where id_resource = :r"),
                                {{QStringLiteral("r"), userId}})
            .toInt();
    }
    QVariant Column(qint64 userId, const char *column)
    {
        TFbTransaction check(database.db(), TFbTransaction::readParams());
        check.start();
        return TFbQuery::scalar(
            check,
            QStringLiteral("select %1 from filters where id_resource = :r and view_code = 1000")
                .arg(QLatin1String(column)),
            {{QStringLiteral("r"), userId}});
    }

    TOvTestDatabase database;
    TOvFilterDbStorage storage{database.db(), database.read()};
};

TEST_F(FilterStorageDbTest, OneDocumentPerUserKeepsItsFirstName)
{
    EXPECT_TRUE(storage.Load(2).isEmpty());
    storage.Save(2, QStringLiteral("Filters_2"), QByteArrayLiteral("<first/>"));
    storage.Save(2, QStringLiteral("Other name"), QByteArrayLiteral("<second/>"));
    storage.Save(7, QStringLiteral("Filters_7"), QByteArrayLiteral("<seven/>"));
    EXPECT_EQ(storage.Load(2), QByteArrayLiteral("<second/>"));
    EXPECT_EQ(storage.Load(7), QByteArrayLiteral("<seven/>"));
    EXPECT_EQ(RowsOf(2), 1);
    EXPECT_EQ(Column(2, "name").toString(), QStringLiteral("Filters_2"));

    storage.Save(2, QStringLiteral("Filters_2"), QByteArray());
    EXPECT_FALSE(Column(2, "data").isValid()); // null, not an empty blob
    EXPECT_TRUE(storage.Load(2).isEmpty());
}

TEST_F(FilterStorageDbTest, AFailingWriteRollsBackAndRaises)
{
    storage.Save(2, QStringLiteral("Filters_2"), QByteArrayLiteral("<kept/>"));
    // A name longer than the column makes the procedure fail.
    EXPECT_THROW(storage.Save(9, QString(300, QLatin1Char('x')), QByteArrayLiteral("<lost/>")), TOvError);
    EXPECT_EQ(RowsOf(9), 0);
    EXPECT_EQ(storage.Load(2), QByteArrayLiteral("<kept/>"));
}

TEST_F(FilterStorageDbTest, TheWholeFilterTravelsThroughTheDatabase)
{
    TOvFixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(12, 0)));
    TOvFilterConditionFactory_Concrete factory;
    const auto makeManager = [&](TOvFilterManager &manager, TOvFilterStandardConfig &config) {
        manager.SetFactory(&factory);
        config.Install(manager);
        config.SetConnectedView(QStringLiteral("mv_tasks"));
        config.SetStorage(&storage);
        config.SetCurrentUserId(2);
    };
    TOvFilterManager first;
    TOvFilterStandardConfig firstConfig;
    makeManager(first, firstConfig);
    auto *status =
        dynamic_cast<TOvFilterCondition_Array *>(first.WorkItem().CreateCondition(QStringLiteral("Status")));
    status->AddValue(QStringLiteral("10"));
    auto *range = dynamic_cast<TOvFilterCondition_Date3 *>(
        first.WorkItem().CreateCondition(QStringLiteral("DateRange")));
    range->SetDateRangeKind(TOvFilterCondition_Date::NextMonth);
    ASSERT_EQ(first.AddPreset(QStringLiteral("Open tasks")), 0);
    first.SaveToXml();

    TOvFilterManager second;
    TOvFilterStandardConfig secondConfig;
    makeManager(second, secondConfig);
    second.LoadFromXml();
    ASSERT_EQ(second.PresetCount(), 1);
    EXPECT_EQ(second.PresetAt(0)->Name(), QStringLiteral("Open tasks"));
    EXPECT_FALSE(second.GetWhere().isEmpty());
    EXPECT_EQ(second.GetWhere(), first.GetWhere());

    EXPECT_EQ(second.GetWhere(), first.GetWhere());
}

// The text of every condition kind runs in the task query as the task views build it.
TEST_F(FilterStorageDbTest, EveryConditionKindIsValidSqlForTheTaskQuery)
{
    TOvFixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(12, 0)));
    TOvFilterConditionFactory_Concrete factory;
    TOvFilterManager manager;
    manager.SetFactory(&factory);
    TOvFilterStandardConfig config;
    TFakeCustomFields fields;
    const char *tables[] = {"CF_INTEGER",  "CF_STRING", "CF_DATE",    "CF_TIME",
                            "CF_DATETIME", "CF_ARRAY",  "CF_CURRENCY"};
    for (int kind = 0; kind < 7; ++kind)
        fields.fields.append({QString::number(100 + kind), kind, true, true});
    config.Install(manager);
    config.SetCustomFields(&fields);
    config.SetConnectedView(QStringLiteral("mv_tasks"));

    TOvFilterItem &work = manager.WorkItem();
    const auto create = [&](const QString &name) {
        TOvFilterCondition *condition = work.CreateCondition(name);
        EXPECT_TRUE(condition) << name.toStdString();
        return condition;
    };
    dynamic_cast<TOvFilterCondition_String *>(create(QStringLiteral("TaskName")))
        ->SetStrValue(QStringLiteral("o'x"));
    dynamic_cast<TOvFilterCondition_Integer *>(create(QStringLiteral("TaskNumber")))->SetIsNull(false);
    for (const char *name : {"Status", "Priority", "Assignment", "Owner"})
        dynamic_cast<TOvFilterCondition_Array *>(create(QString::fromLatin1(name)))
            ->AddValue(QStringLiteral("2"));
    dynamic_cast<TOvFilterCondition_Array *>(create(QStringLiteral("Department")))
        ->AddValue(QStringLiteral("R'D"));
    dynamic_cast<TOvFilterCondition_Date3 *>(create(QStringLiteral("DateRange")))
        ->SetDateRangeKind(TOvFilterCondition_Date::NotEqual);
    dynamic_cast<TOvFilterCondition_Date *>(create(QStringLiteral("DateCreated")))
        ->SetDateRangeKind(TOvFilterCondition_Date::LastWeek);
    dynamic_cast<TOvFilterCondition_Date *>(create(QStringLiteral("DateModified")))
        ->SetDateRangeKind(TOvFilterCondition_Date::CustomRange);
    dynamic_cast<TOvFilterCondition_Integer *>(create(QStringLiteral("Condition_CFID_100")))
        ->SetIsNull(false);
    dynamic_cast<TOvFilterCondition_String *>(create(QStringLiteral("Condition_CFID_101")))
        ->SetStrValue(QStringLiteral("v"));
    dynamic_cast<TOvFilterCondition_DateOnly *>(create(QStringLiteral("Condition_CFID_102")))
        ->SetDateRangeKind(TOvFilterCondition_Date::ThisYear);
    auto *time = dynamic_cast<TOvFilterCondition_Time *>(create(QStringLiteral("Condition_CFID_103")));
    time->SetTimeValue(QTime(9, 45));
    time->SetIsNull(false);
    dynamic_cast<TOvFilterCondition_Date *>(create(QStringLiteral("Condition_CFID_104")))
        ->SetDateRangeKind(TOvFilterCondition_Date::Less);
    dynamic_cast<TOvFilterCondition_Array *>(create(QStringLiteral("Condition_CFID_105")))
        ->AddValue(QStringLiteral("3"));
    auto *number = dynamic_cast<TOvFilterCondition_Float *>(create(QStringLiteral("Condition_CFID_106")));
    number->SetFloatValue(-0.25);
    number->SetIsNull(false);

    TSQLQueryData query;
    query.SetTable(QStringLiteral("tasks"));
    query.SetView(QStringLiteral("mv_tasks"));
    for (int kind = 0; kind < 7; ++kind) {
        const QString id = QString::number(100 + kind);
        query.SetJoin(QStringLiteral("CFT_") + id,
                      QStringLiteral("left join %1 CFT_%2 on CFT_%2.id_task=mv_tasks.id and CFT_%2.id_cf=%2")
                          .arg(QLatin1String(tables[kind]), id));
        query.SetField(QStringLiteral("CF_") + id, QStringLiteral("CFT_") + id + QStringLiteral(".val"));
    }
    const QString where = manager.GetWhere();
    ASSERT_EQ(work.ConditionCount(), 17);
    for (int i = 0; i < work.ConditionCount(); ++i)
        EXPECT_FALSE(work.ConditionAt(i)->GetSQL().isEmpty()) << work.ConditionAt(i)->Name().toStdString();
    query.WhereItems().SetValue(QStringLiteral("Filter"), where);
    query.HardWhereItems().SetValue(QStringLiteral("is_delete"), QStringLiteral("is_delete=0"));

    TFbTransaction read(database.db(), TFbTransaction::readParams());
    read.start();
    TFbQuery statement(read);
    EXPECT_NO_THROW(statement.execute(query.Text())) << query.Text().toStdString();
    // A new database has no such task; only task groups (the root) pass.
    int rows = 0;
    while (statement.next()) {
        ++rows;
        EXPECT_EQ(statement.value(QStringLiteral("TASK_TYPE")).toInt(), 1);
    }
    EXPECT_GE(rows, 1);
}

// A name search finds names with letters beyond ASCII, written as the editors write them.
TEST_F(FilterStorageDbTest, ANameSearchFindsNamesBeyondAscii)
{
    TOvFilterConditionFactory_Concrete factory;
    TOvFilterManager manager;
    manager.SetFactory(&factory);
    TOvFilterStandardConfig config;
    config.Install(manager);
    config.SetConnectedView(QStringLiteral("mv_tasks"));
    auto *name = dynamic_cast<TOvFilterCondition_String *>(
        manager.WorkItem().CreateCondition(QStringLiteral("TaskName")));
    ASSERT_TRUE(name);

    TSQLBuilder insert;
    insert.SetTableName(QStringLiteral("tasks"));
    insert.SetInteger(QStringLiteral("id_parent"), 101);
    insert.SetString(QStringLiteral("name"), QStringLiteral("Müller Straße"));
    insert.SetInteger(QStringLiteral("task_type"), 2);
    TOvTestDatabase::execWrite(database.write(), insert.BuildInsert());
    database.write().commit();

    const struct
    {
        const char *search;
        int tasks;
    } cases[] = {{"müller", 1}, {"MüLLER STRAßE", 1}, {"straße", 1}, {"Mueller", 0}};
    for (const auto &c : cases) {
        name->SetStrValue(QString::fromUtf8(c.search));
        TFbTransaction read(database.db(), TFbTransaction::readParams());
        read.start();
        const int found =
            TFbQuery::scalar(read, QStringLiteral("select count(*) from mv_tasks where task_type = 2 and ") +
                                       manager.GetWhere())
                .toInt();
        EXPECT_EQ(found, c.tasks) << c.search;
    }
}

} // namespace
