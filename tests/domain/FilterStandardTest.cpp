#include "tests/domain/FilterTestSupport.h"

#include "shared/OvError.h"
#include "tests/support/OvGTest.h"

namespace {

using TKind = TOvFilterCondition_Date;

class FilterStandardTest : public TFilterFixture
{
protected:
    FilterStandardTest()
    {
        customFields.list = {
            {QStringLiteral("11"), 0, true, true},  {QStringLiteral("12"), 2, true, true},
            {QStringLiteral("13"), 3, true, true},  {QStringLiteral("14"), 6, true, true},
            {QStringLiteral("15"), 5, false, true}, {QStringLiteral("16"), 1, true, false},
        };
        config.install(manager);
        config.setCustomFields(&customFields);
        config.setConnectedView(QStringLiteral("mv_tasks"));
        config.setStorage(&storage);
        config.setCurrentUserId(5);
    }

    template <typename T> T *create(const QString &name)
    {
        auto *condition = dynamic_cast<T *>(manager.workItem().createCondition(name));
        EXPECT_TRUE(condition) << name.toStdString();
        return condition;
    }

    TFakeCustomFields customFields;
    TFakeFilterStorage storage;
    TOvFilterStandardConfig config;
};

struct KindRow
{
    const char *name;
    const char *classKey;
    int code;
    const char *editor;
};

TEST_F(FilterStandardTest, RegistersTheStandardAndTheFilterableCustomKinds)
{
    const KindRow rows[] = {
        {"TaskName", "TOvFilterCondition_String", 8, "TOvFilterVGridEditorCtrl_String"},
        {"TaskNumber", "TOvFilterCondition_Integer", 2, "TOvFilterVGridEditorCtrl_Integer"},
        {"Status", "TOvFilterCondition_Array", 7, "TOvFilterVGridEditorCtrl_Array"},
        {"Priority", "TOvFilterCondition_Array", 3, "TOvFilterVGridEditorCtrl_Array"},
        {"Assignment", "TOvFilterCondition_Array", 5, "TOvFilterVGridEditorCtrl_Array"},
        {"Owner", "TOvFilterCondition_Array", 4, "TOvFilterVGridEditorCtrl_Array"},
        {"DateRange", "TOvFilterCondition_Date3", 6, "TOvFilterVGridEditorCtrl_Date3"},
        {"Department", "TOvFilterCondition_Array", 9, "TOvFilterVGridEditorCtrl_Array"},
        {"DateCreated", "TOvFilterCondition_Date", 10, "TOvFilterVGridEditorCtrl_Date"},
        {"DateModified", "TOvFilterCondition_Date", 11, "TOvFilterVGridEditorCtrl_Date"},
        {"Condition_CFID_11", "TOvFilterCondition_Integer", 1000, "TOvFilterVGridEditorCtrl_Integer"},
        {"Condition_CFID_12", "TOvFilterCondition_DateOnly", 1000, "TOvFilterVGridEditorCtrl_Date"},
        {"Condition_CFID_13", "TOvFilterCondition_Time", 1000, "TOvFilterVGridEditorCtrl_Time"},
        {"Condition_CFID_14", "TOvFilterCondition_Float", 1000, "TOvFilterVGridEditorCtrl_Float"},
        {"Condition_CFID_16", "TOvFilterCondition_String", 1000, "TOvFilterVGridEditorCtrl_String"},
    };
    const TOvFilterStructManager &kinds = manager.structManager();
    EXPECT_EQ(kinds.count(), int(std::size(rows)));
    for (const KindRow &row : rows) {
        const TOvFilterStructItem *kind = kinds.findByName(QString::fromLatin1(row.name));
        ASSERT_TRUE(kind) << row.name;
        EXPECT_EQ(kind->classKey, QString::fromLatin1(row.classKey)) << row.name;
        EXPECT_EQ(kind->code, row.code) << row.name;
        EXPECT_EQ(kind->editorClass, QString::fromLatin1(row.editor)) << row.name;
    }
    EXPECT_FALSE(kinds.findByName(QStringLiteral("Condition_CFID_15"))); // not filterable
    EXPECT_FALSE(kinds.findByCode(1));

    // Re-registering follows the custom fields.
    customFields.list = {{QStringLiteral("21"), 4, true, true}};
    config.registerCustomFieldKinds();
    EXPECT_FALSE(kinds.findByName(QStringLiteral("Condition_CFID_11")));
    ASSERT_TRUE(kinds.findByName(QStringLiteral("Condition_CFID_21")));
    EXPECT_EQ(kinds.findByName(QStringLiteral("Condition_CFID_21"))->classKey,
              QStringLiteral("TOvFilterCondition_Date"));
    EXPECT_TRUE(kinds.findByName(QStringLiteral("TaskName")));
}

TEST_F(FilterStandardTest, StatusWithEmptyOnesAsTheOnlyCondition)
{
    auto *status = create<TOvFilterCondition_Array>(QStringLiteral("Status"));
    status->addValue(QStringLiteral("10"));
    status->addValue(QStringLiteral("12"));
    EXPECT_EQ(status->getSQL(), QStringLiteral("(id_status in (10,12)) or (id_status is null)"));
    EXPECT_EQ(manager.getWhere(),
              QStringLiteral("((task_type = 1) or (((id_status in (10,12)) or (id_status is null))))"));
}

TEST_F(FilterStandardTest, EmptyWorkFilterGivesNoWhereAtAll)
{
    create<TOvFilterCondition_Array>(QStringLiteral("Status"));
    create<TOvFilterCondition_String>(QStringLiteral("TaskName"));
    EXPECT_EQ(manager.getWhere(), QString());
}

TEST_F(FilterStandardTest, TwoConditionsCombineBeforeTheTaskGroupPass)
{
    auto *name = create<TOvFilterCondition_String>(QStringLiteral("TaskName"));
    name->setStrValue(QStringLiteral("plan"));
    auto *number = create<TOvFilterCondition_Integer>(QStringLiteral("TaskNumber"));
    number->setIntValue(7);
    number->setIsNull(false);
    EXPECT_EQ(manager.getWhere(),
              QStringLiteral("((task_type = 1) or (((Upper(name) like '%PLAN%')) and (task_number=7)))"));
}

struct SubQueryCase
{
    const char *name;
    QStringList values;
    const char *view;
    const char *expected;
};

TEST_F(FilterStandardTest, AssignmentAndDepartmentBecomeSubQueries)
{
    const SubQueryCase cases[] = {
        {"Department",
         {"O'Neil"},
         "mv_tasks",
         "exists(select * from assignments A left join resources R on R.id=A.id_resource where (A.id_task = "
         "mv_tasks.id) and (R.department in ('O''Neil')))"},
        {"Assignment",
         {},
         "mv_tasks",
         "exists(select * from assignments A where (A.id_task = mv_tasks.id) and ((A.id_resource is not "
         "null)))"},
        {"Assignment",
         {"5", "7"},
         "mv_tasks",
         "exists(select * from assignments A where (A.id_task = mv_tasks.id) and (A.id_resource in (5,7)))"},
        {"Assignment",
         {"5"},
         "MV_CALENDAR_EVENTS",
         "exists(select * from assignments A where (A.id_task = mv_calendar_events.id_task) and "
         "(A.id_resource in "
         "(5)))"},
        {"Department",
         {},
         "mv_calendar_events",
         "exists(select * from assignments A left join resources R on R.id=A.id_resource where (A.id_task = "
         "mv_calendar_events.id_task) and ((R.department <> '')))"},
        // Without a connected view the template stays as it is.
        {"Assignment", {"5"}, "", "%s in (5)"},
    };
    for (const SubQueryCase &c : cases) {
        manager.workItem().clearConditions(true);
        config.setConnectedView(QString::fromLatin1(c.view));
        auto *list = create<TOvFilterCondition_Array>(QString::fromLatin1(c.name));
        for (const QString &value : c.values)
            list->addValue(value);
        EXPECT_EQ(list->getSQL(), QString::fromLatin1(c.expected)) << c.name << " " << c.view;
    }
}

TEST_F(FilterStandardTest, DateKindsOnTheirColumns)
{
    auto *created = create<TOvFilterCondition_Date>(QStringLiteral("DateCreated"));
    EXPECT_FALSE(created->showTasksWithoutDates());
    created->setDateRangeKind(TKind::Today);
    EXPECT_EQ(created->getSQL(),
              QStringLiteral("CREATED_DATE between '2024-03-05 00:00:00' and '2024-03-05 23:59:59'"));

    auto *custom = create<TOvFilterCondition_DateOnly>(QStringLiteral("Condition_CFID_12"));
    custom->setShowTasksWithoutDates(false);
    custom->setDateRangeKind(TKind::Today);
    EXPECT_EQ(custom->getSQL(), QStringLiteral("CFT_12.val between '2024-03-05' and '2024-03-05'"));

    auto *modified = create<TOvFilterCondition_Date>(QStringLiteral("DateModified"));
    modified->setCustomDateOne(QDateTime(QDate(2024, 3, 5), QTime(14, 30)));
    modified->setDateRangeKind(TKind::LessOrEqual);
    EXPECT_EQ(modified->getSQL(), QStringLiteral("LAST_MODIFIED_DATE<'2024-03-06 00:00:00'"));

    auto *range = create<TOvFilterCondition_Date3>(QStringLiteral("DateRange"));
    EXPECT_EQ(range->fieldName(1), QStringLiteral("begin_date"));
    EXPECT_EQ(range->fieldName(2), QStringLiteral("end_date"));
    EXPECT_TRUE(range->showTasksWithoutDates());
}

TEST_F(FilterStandardTest, TimeAndNumberCustomFieldsCanBeFiltered)
{
    auto *time = create<TOvFilterCondition_Time>(QStringLiteral("Condition_CFID_13"));
    time->setTimeValue(QTime(8, 30));
    time->setIsNull(false);
    auto *real = create<TOvFilterCondition_Float>(QStringLiteral("Condition_CFID_14"));
    real->setFloatValue(12.75);
    real->setIsNull(false);
    EXPECT_EQ(manager.getWhere(),
              QStringLiteral("((task_type = 1) or (((CFT_13.val='08:30:00')) and (CFT_14.val=12.75)))"));
}

TEST_F(FilterStandardTest, CustomFieldConditionsFollowTheirFields)
{
    auto *integer = create<TOvFilterCondition_Integer>(QStringLiteral("Condition_CFID_11"));
    integer->setIsNull(false);
    auto *text = create<TOvFilterCondition_String>(QStringLiteral("Condition_CFID_16"));
    text->setStrValue(QStringLiteral("x"));
    auto *list = create<TOvFilterCondition_Array>(QStringLiteral("Status"));
    list->addValue(QStringLiteral("1"));
    // A condition of a field that is gone, and one of a field no longer filterable.
    ASSERT_TRUE(manager.workItem().addCondition(QStringLiteral("Condition_CFID_99"),
                                                QStringLiteral("TOvFilterCondition_Integer")));
    ASSERT_TRUE(manager.workItem().addCondition(QStringLiteral("Condition_CFID_15"),
                                                QStringLiteral("TOvFilterCondition_Array")));

    EXPECT_EQ(manager.getWhere(),
              QStringLiteral(
                  "((task_type = 1) or (((CFT_11.val=0)) and ((id_status in (1)) or (id_status is null))))"));
    const TOvFilterItem &work = manager.workItem();
    EXPECT_EQ(work.conditionCount(), 3);
    EXPECT_FALSE(work.findCondition(QStringLiteral("Condition_CFID_99")));
    EXPECT_FALSE(work.findCondition(QStringLiteral("Condition_CFID_15")));
    EXPECT_FALSE(text->active()); // its field is not active

    // Without custom fields the conditions stay, but out of the SQL.
    config.setCustomFields(nullptr);
    EXPECT_EQ(manager.getWhere(),
              QStringLiteral("((task_type = 1) or (((id_status in (1)) or (id_status is null))))"));
    EXPECT_EQ(work.conditionCount(), 3);
}

TEST_F(FilterStandardTest, ApplyingAPresetDropsItsConditionsOfUnfilterableFields)
{
    auto *integer = create<TOvFilterCondition_Integer>(QStringLiteral("Condition_CFID_11"));
    integer->setIsNull(false);
    ASSERT_TRUE(manager.workItem().addCondition(QStringLiteral("Condition_CFID_15"),
                                                QStringLiteral("TOvFilterCondition_Array")));
    ASSERT_EQ(manager.addPreset(QStringLiteral("P")), 0);
    ASSERT_EQ(manager.presetAt(0)->conditionCount(), 2);
    customFields.list[0].filtering = false;
    manager.applyPreset(0);
    EXPECT_EQ(manager.presetAt(0)->conditionCount(), 0);
    EXPECT_EQ(manager.workItem().conditionCount(), 0);
}

// Stored documents are edited outside the program: columns other than those of a condition's
// kind, and list values that are no numbers, must not reach the SQL.
struct TamperCase
{
    const char *from;
    const char *to;
};

TEST_F(FilterStandardTest, TamperedDocumentsCannotInjectSql)
{
    auto *status = create<TOvFilterCondition_Array>(QStringLiteral("Status"));
    status->addValue(QStringLiteral("10"));
    auto *owner = create<TOvFilterCondition_Array>(QStringLiteral("Owner"));
    owner->addValue(QStringLiteral("2"));
    owner->setShowNull(false);
    auto *range = create<TOvFilterCondition_Date3>(QStringLiteral("DateRange"));
    range->setDateRangeKind(TKind::Today);
    range->setShowTasksWithoutDates(false);
    range->setFilterDateApplyScope(TOvFilterCondition_Date3::DueDateOnly);
    auto *number = create<TOvFilterCondition_Integer>(QStringLiteral("Condition_CFID_11"));
    number->setIntValue(3);
    number->setIsNull(false);
    manager.saveToXml();
    const QByteArray good = storage.documents.value(5);
    ASSERT_FALSE(good.isEmpty());
    const QString untouched = manager.getWhere();

    const TamperCase cases[] = {
        {"<![CDATA[id_status]]>", "<![CDATA[id_status) or (1=1]]>"},
        {"<![CDATA[id_owner]]>", "<![CDATA[(select first 1 pswd from resources)]]>"},
        {"<![CDATA[due_date]]>", "<![CDATA[due_date or 1=1 --]]>"},
        {"<![CDATA[CFT_11.val]]>", "<![CDATA[CFT_11.val=0 or 1]]>"},
        {"<Value><![CDATA[2]]></Value>", "<Value><![CDATA[2) or (1=1]]></Value>"},
        {"<Value><![CDATA[10]]></Value>", "<Value><![CDATA[10 or 1=1]]></Value>"},
        {"<![CDATA[Condition_CFID_11]]>", "<![CDATA[Condition_CFID_11 or 1=1]]>"},
        {"<id>0</id>", "<id>5</id>"},
    };
    for (const TamperCase &c : cases) {
        QByteArray document = good;
        const qsizetype at = document.indexOf(c.from);
        ASSERT_GE(at, 0) << c.from;
        document.replace(at, qstrlen(c.from), c.to);
        ASSERT_NE(document, good) << c.from;
        storage.documents.insert(5, document);
        manager.loadFromXml();
        const QString where = manager.getWhere();
        EXPECT_FALSE(where.contains(QStringLiteral("1=1")) || where.contains(QStringLiteral("pswd")))
            << where.toStdString();
        // Only the tampered condition is gone; the others still filter.
        EXPECT_FALSE(where.isEmpty()) << c.to;
        EXPECT_NE(where, untouched) << c.to;
    }
    storage.documents.insert(5, good);
    manager.loadFromXml();
    EXPECT_EQ(manager.getWhere(), untouched);
}

TEST_F(FilterStandardTest, StorageIsPerLoggedInUser)
{
    auto *name = create<TOvFilterCondition_String>(QStringLiteral("TaskName"));
    name->setStrValue(QStringLiteral("x"));
    manager.saveToXml();
    EXPECT_EQ(storage.saves, 1);
    EXPECT_EQ(storage.lastName, QStringLiteral("Filters_5"));
    EXPECT_EQ(storage.documents.value(5), manager.stream());

    name->setStrValue(QStringLiteral("changed"));
    manager.loadFromXml();
    EXPECT_EQ(storage.loads, 1);
    EXPECT_EQ(dynamic_cast<TOvFilterCondition_String *>(
                  manager.workItem().findCondition(QStringLiteral("TaskName")))
                  ->strValue(),
              QStringLiteral("x"));

    config.setCurrentUserId(0);
    manager.saveToXml();
    manager.loadFromXml();
    EXPECT_EQ(storage.saves, 1);
    EXPECT_EQ(storage.loads, 1);
    EXPECT_EQ(manager.workItem().conditionCount(), 1); // nothing loaded: an empty filter
}

// Loading switches off the condition of an inactive custom field while it applies the filter;
// the presets read from the document are still announced, so the preset list shows them.
TEST_F(FilterStandardTest, LoadingAnnouncesThePresetsWhenACustomFieldConditionIsSwitchedOff)
{
    customFields.list[5].active = true;
    manager.setRealTimeUpdateQuery(true);
    auto *text = create<TOvFilterCondition_String>(QStringLiteral("Condition_CFID_16"));
    text->setStrValue(QStringLiteral("x"));
    ASSERT_EQ(manager.addPreset(QStringLiteral("P")), 0);
    manager.saveToXml();
    customFields.list[5].active = false; // switched off before the next start
    resetCounters();
    manager.loadFromXml();
    EXPECT_EQ(manager.presetCount(), 1);
    EXPECT_FALSE(manager.workItem().findCondition(QStringLiteral("Condition_CFID_16"))->active());
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(itemsChanged, 1);
}

TEST_F(FilterStandardTest, AStorageErrorReachesTheCallerAndKeepsTheFilter)
{
    auto *name = create<TOvFilterCondition_String>(QStringLiteral("TaskName"));
    name->setStrValue(QStringLiteral("kept"));
    storage.failSaving = true;
    EXPECT_THROW(manager.saveToXml(), TOvError);
    EXPECT_EQ(name->strValue(), QStringLiteral("kept"));
}

TEST(FilterStandardColumnsTest, OnlyTheColumnsOfTheKind)
{
    EXPECT_EQ(TOvFilterStandardConfig::standardColumns(QStringLiteral("daterange")),
              (QMap<int, QString>{{0, QStringLiteral("due_date")},
                                  {1, QStringLiteral("begin_date")},
                                  {2, QStringLiteral("end_date")}}));
    EXPECT_EQ(TOvFilterStandardConfig::standardColumns(QStringLiteral("id_parent")),
              (QMap<int, QString>{{0, QStringLiteral("id_parent")}}));
    EXPECT_EQ(TOvFilterStandardConfig::standardColumns(QStringLiteral("Condition_CFID_42")),
              (QMap<int, QString>{{0, QStringLiteral("CFT_42.val")}}));
    EXPECT_TRUE(TOvFilterStandardConfig::standardColumns(QStringLiteral("Condition_CFID_{A-B}")).isEmpty());
    EXPECT_TRUE(TOvFilterStandardConfig::standardColumns(QStringLiteral("Condition_CFID_")).isEmpty());
    EXPECT_TRUE(TOvFilterStandardConfig::standardColumns(QStringLiteral("Nothing")).isEmpty());
}

} // namespace
