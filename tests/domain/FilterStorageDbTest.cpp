#include "domain/filter/OvFilterDbStorage.h"

#include "domain/sql/SQLQueryData.h"
#include "fb/FbQuery.h"
#include "shared/OvError.h"
#include "tests/domain/FilterTestSupport.h"
#include "tests/support/OvGTest.h"
#include "tests/support/OvTestDatabase.h"

#include <gtest/gtest.h>

namespace {

class FilterStorageDbTest : public ::testing::Test
{
protected:
    int rowsOf(qint64 userId)
    {
        TFbTransaction check(database.db(), TFbTransaction::readParams());
        check.start();
        return TFbQuery::scalar(check, QStringLiteral("select count(*) from filters where id_resource = :r"),
                                {{QStringLiteral("r"), userId}})
            .toInt();
    }
    QVariant column(qint64 userId, const char *column)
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
    EXPECT_TRUE(storage.load(2).isEmpty());
    storage.save(2, QStringLiteral("Filters_2"), QByteArrayLiteral("<first/>"));
    storage.save(2, QStringLiteral("Other name"), QByteArrayLiteral("<second/>"));
    storage.save(7, QStringLiteral("Filters_7"), QByteArrayLiteral("<seven/>"));
    EXPECT_EQ(storage.load(2), QByteArrayLiteral("<second/>"));
    EXPECT_EQ(storage.load(7), QByteArrayLiteral("<seven/>"));
    EXPECT_EQ(rowsOf(2), 1);
    EXPECT_EQ(column(2, "name").toString(), QStringLiteral("Filters_2"));

    storage.save(2, QStringLiteral("Filters_2"), QByteArray());
    EXPECT_FALSE(column(2, "data").isValid()); // null, not an empty blob
    EXPECT_TRUE(storage.load(2).isEmpty());
}

TEST_F(FilterStorageDbTest, AFailingWriteRollsBackAndRaises)
{
    storage.save(2, QStringLiteral("Filters_2"), QByteArrayLiteral("<kept/>"));
    // A name longer than the column makes the procedure fail.
    EXPECT_THROW(storage.save(9, QString(300, QLatin1Char('x')), QByteArrayLiteral("<lost/>")), TOvError);
    EXPECT_EQ(rowsOf(9), 0);
    EXPECT_EQ(storage.load(2), QByteArrayLiteral("<kept/>"));
}

TEST_F(FilterStorageDbTest, TheWholeFilterTravelsThroughTheDatabase)
{
    TOvFixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(12, 0)));
    TOvFilterConditionFactory_Concrete factory;
    const auto makeManager = [&](TOvFilterManager &manager, TOvFilterStandardConfig &config) {
        manager.setFactory(&factory);
        config.install(manager);
        config.setConnectedView(QStringLiteral("mv_tasks"));
        config.setStorage(&storage);
        config.setCurrentUserId(2);
    };
    TOvFilterManager first;
    TOvFilterStandardConfig firstConfig;
    makeManager(first, firstConfig);
    auto *status =
        dynamic_cast<TOvFilterCondition_Array *>(first.workItem().createCondition(QStringLiteral("Status")));
    status->addValue(QStringLiteral("10"));
    auto *range = dynamic_cast<TOvFilterCondition_Date3 *>(
        first.workItem().createCondition(QStringLiteral("DateRange")));
    range->setDateRangeKind(TOvFilterCondition_Date::NextMonth);
    ASSERT_EQ(first.addPreset(QStringLiteral("Open tasks")), 0);
    first.saveToXml();

    TOvFilterManager second;
    TOvFilterStandardConfig secondConfig;
    makeManager(second, secondConfig);
    second.loadFromXml();
    ASSERT_EQ(second.presetCount(), 1);
    EXPECT_EQ(second.presetAt(0)->name(), QStringLiteral("Open tasks"));
    EXPECT_FALSE(second.getWhere().isEmpty());
    EXPECT_EQ(second.getWhere(), first.getWhere());

    EXPECT_EQ(second.getWhere(), first.getWhere());
}

// The text of every condition kind runs in the task query as the task views build it.
TEST_F(FilterStorageDbTest, EveryConditionKindIsValidSqlForTheTaskQuery)
{
    TOvFixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(12, 0)));
    TOvFilterConditionFactory_Concrete factory;
    TOvFilterManager manager;
    manager.setFactory(&factory);
    TOvFilterStandardConfig config;
    TFakeCustomFields fields;
    const char *tables[] = {"CF_INTEGER",  "CF_STRING", "CF_DATE",    "CF_TIME",
                            "CF_DATETIME", "CF_ARRAY",  "CF_CURRENCY"};
    for (int kind = 0; kind < 7; ++kind)
        fields.list.append({QString::number(100 + kind), kind, true, true});
    config.install(manager);
    config.setCustomFields(&fields);
    config.setConnectedView(QStringLiteral("mv_tasks"));

    TOvFilterItem &work = manager.workItem();
    const auto create = [&](const QString &name) {
        TOvFilterCondition *condition = work.createCondition(name);
        EXPECT_TRUE(condition) << name.toStdString();
        return condition;
    };
    dynamic_cast<TOvFilterCondition_String *>(create(QStringLiteral("TaskName")))
        ->setStrValue(QStringLiteral("o'x"));
    dynamic_cast<TOvFilterCondition_Integer *>(create(QStringLiteral("TaskNumber")))->setIsNull(false);
    for (const char *name : {"Status", "Priority", "Assignment", "Owner"})
        dynamic_cast<TOvFilterCondition_Array *>(create(QString::fromLatin1(name)))
            ->addValue(QStringLiteral("2"));
    dynamic_cast<TOvFilterCondition_Array *>(create(QStringLiteral("Department")))
        ->addValue(QStringLiteral("R'D"));
    dynamic_cast<TOvFilterCondition_Date3 *>(create(QStringLiteral("DateRange")))
        ->setDateRangeKind(TOvFilterCondition_Date::NotEqual);
    dynamic_cast<TOvFilterCondition_Date *>(create(QStringLiteral("DateCreated")))
        ->setDateRangeKind(TOvFilterCondition_Date::LastWeek);
    dynamic_cast<TOvFilterCondition_Date *>(create(QStringLiteral("DateModified")))
        ->setDateRangeKind(TOvFilterCondition_Date::CustomRange);
    dynamic_cast<TOvFilterCondition_Integer *>(create(QStringLiteral("Condition_CFID_100")))
        ->setIsNull(false);
    dynamic_cast<TOvFilterCondition_String *>(create(QStringLiteral("Condition_CFID_101")))
        ->setStrValue(QStringLiteral("v"));
    dynamic_cast<TOvFilterCondition_DateOnly *>(create(QStringLiteral("Condition_CFID_102")))
        ->setDateRangeKind(TOvFilterCondition_Date::ThisYear);
    auto *time = dynamic_cast<TOvFilterCondition_Time *>(create(QStringLiteral("Condition_CFID_103")));
    time->setTimeValue(QTime(9, 45));
    time->setIsNull(false);
    dynamic_cast<TOvFilterCondition_Date *>(create(QStringLiteral("Condition_CFID_104")))
        ->setDateRangeKind(TOvFilterCondition_Date::Less);
    dynamic_cast<TOvFilterCondition_Array *>(create(QStringLiteral("Condition_CFID_105")))
        ->addValue(QStringLiteral("3"));
    auto *number = dynamic_cast<TOvFilterCondition_Float *>(create(QStringLiteral("Condition_CFID_106")));
    number->setFloatValue(-0.25);
    number->setIsNull(false);

    TSQLQueryData query;
    query.setTable(QStringLiteral("tasks"));
    query.setView(QStringLiteral("mv_tasks"));
    for (int kind = 0; kind < 7; ++kind) {
        const QString id = QString::number(100 + kind);
        query.setJoin(QStringLiteral("CFT_") + id,
                      QStringLiteral("left join %1 CFT_%2 on CFT_%2.id_task=mv_tasks.id and CFT_%2.id_cf=%2")
                          .arg(QLatin1String(tables[kind]), id));
        query.setField(QStringLiteral("CF_") + id, QStringLiteral("CFT_") + id + QStringLiteral(".val"));
    }
    const QString where = manager.getWhere();
    ASSERT_EQ(work.conditionCount(), 17);
    for (int i = 0; i < work.conditionCount(); ++i)
        EXPECT_FALSE(work.conditionAt(i)->getSQL().isEmpty()) << work.conditionAt(i)->name().toStdString();
    query.whereItems().setValue(QStringLiteral("Filter"), where);
    query.hardWhereItems().setValue(QStringLiteral("is_delete"), QStringLiteral("is_delete=0"));

    TFbTransaction read(database.db(), TFbTransaction::readParams());
    read.start();
    TFbQuery statement(read);
    EXPECT_NO_THROW(statement.execute(query.text())) << query.text().toStdString();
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
    manager.setFactory(&factory);
    TOvFilterStandardConfig config;
    config.install(manager);
    config.setConnectedView(QStringLiteral("mv_tasks"));
    auto *name = dynamic_cast<TOvFilterCondition_String *>(
        manager.workItem().createCondition(QStringLiteral("TaskName")));
    ASSERT_TRUE(name);

    TSQLBuilder insert;
    insert.setTableName(QStringLiteral("tasks"));
    insert.setInteger(QStringLiteral("id_parent"), 101);
    insert.setString(QStringLiteral("name"), QStringLiteral("Müller Straße"));
    insert.setInteger(QStringLiteral("task_type"), 2);
    TOvTestDatabase::execWrite(database.write(), insert.buildInsert());
    database.write().commit();

    const struct
    {
        const char *search;
        int tasks;
    } cases[] = {{"müller", 1}, {"MüLLER STRAßE", 1}, {"straße", 1}, {"Mueller", 0}};
    for (const auto &c : cases) {
        name->setStrValue(QString::fromUtf8(c.search));
        TFbTransaction read(database.db(), TFbTransaction::readParams());
        read.start();
        const int found =
            TFbQuery::scalar(read, QStringLiteral("select count(*) from mv_tasks where task_type = 2 and ") +
                                       manager.getWhere())
                .toInt();
        EXPECT_EQ(found, c.tasks) << c.search;
    }
}

} // namespace
