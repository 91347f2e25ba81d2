#include "FilterTestSupport.h"

#include "OvError.h"
#include "OvGTest.h"

namespace {

using TKind = TOvFilterCondition_Date;

class FilterStandardTest : public TFilterFixture
{
protected:
    FilterStandardTest()
    {
        customFields.fields = {
            {QStringLiteral("11"), 0, true, true},  {QStringLiteral("12"), 2, true, true},
            {QStringLiteral("13"), 3, true, true},  {QStringLiteral("14"), 6, true, true},
            {QStringLiteral("15"), 5, false, true}, {QStringLiteral("16"), 1, true, false},
        };
        config.Install(manager);
        config.SetCustomFields(&customFields);
        config.SetConnectedView(QStringLiteral("mv_tasks"));
        config.SetStorage(&storage);
        config.SetCurrentUserId(5);
    }

    template <typename T> T *Create(const QString &name)
    {
        auto *condition = dynamic_cast<T *>(manager.WorkItem().CreateCondition(name));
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
    const TOvFilterStructManager &kinds = manager.StructManager();
    EXPECT_EQ(kinds.Count(), int(std::size(rows)));
    for (const KindRow &row : rows) {
        const TOvFilterStructItem *kind = kinds.FindByName(QString::fromLatin1(row.name));
        ASSERT_TRUE(kind) << row.name;
        EXPECT_EQ(kind->ClassKey, QString::fromLatin1(row.classKey)) << row.name;
        EXPECT_EQ(kind->Code, row.code) << row.name;
        EXPECT_EQ(kind->EditorClass, QString::fromLatin1(row.editor)) << row.name;
    }
    EXPECT_FALSE(kinds.FindByName(QStringLiteral("Condition_CFID_15"))); // not filterable
    EXPECT_FALSE(kinds.FindByCode(1));

    // Re-registering follows the custom fields.
    customFields.fields = {{QStringLiteral("21"), 4, true, true}};
    config.RegisterCustomFieldKinds();
    EXPECT_FALSE(kinds.FindByName(QStringLiteral("Condition_CFID_11")));
    ASSERT_TRUE(kinds.FindByName(QStringLiteral("Condition_CFID_21")));
    EXPECT_EQ(kinds.FindByName(QStringLiteral("Condition_CFID_21"))->ClassKey,
              QStringLiteral("TOvFilterCondition_Date"));
    EXPECT_TRUE(kinds.FindByName(QStringLiteral("TaskName")));
}

TEST_F(FilterStandardTest, StatusWithEmptyOnesAsTheOnlyCondition)
{
    auto *status = Create<TOvFilterCondition_Array>(QStringLiteral("Status"));
    status->AddValue(QStringLiteral("10"));
    status->AddValue(QStringLiteral("12"));
    EXPECT_EQ(status->GetSQL(), QStringLiteral("(id_status in (10,12)) or (id_status is null)"));
    EXPECT_EQ(manager.GetWhere(),
              QStringLiteral("((task_type = 1) or (((id_status in (10,12)) or (id_status is null))))"));
}

TEST_F(FilterStandardTest, EmptyWorkFilterGivesNoWhereAtAll)
{
    Create<TOvFilterCondition_Array>(QStringLiteral("Status"));
    Create<TOvFilterCondition_String>(QStringLiteral("TaskName"));
    EXPECT_EQ(manager.GetWhere(), QString());
}

TEST_F(FilterStandardTest, TwoConditionsCombineBeforeTheTaskGroupPass)
{
    auto *name = Create<TOvFilterCondition_String>(QStringLiteral("TaskName"));
    name->SetStrValue(QStringLiteral("plan"));
    auto *number = Create<TOvFilterCondition_Integer>(QStringLiteral("TaskNumber"));
    number->SetIntValue(7);
    number->SetIsNull(false);
    EXPECT_EQ(manager.GetWhere(),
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
        manager.WorkItem().ClearConditions(true);
        config.SetConnectedView(QString::fromLatin1(c.view));
        auto *list = Create<TOvFilterCondition_Array>(QString::fromLatin1(c.name));
        for (const QString &value : c.values)
            list->AddValue(value);
        EXPECT_EQ(list->GetSQL(), QString::fromLatin1(c.expected)) << c.name << " " << c.view;
    }
}

TEST_F(FilterStandardTest, DateKindsOnTheirColumns)
{
    auto *created = Create<TOvFilterCondition_Date>(QStringLiteral("DateCreated"));
    EXPECT_FALSE(created->ShowTasksWithoutDates());
    created->SetDateRangeKind(TKind::Today);
    EXPECT_EQ(created->GetSQL(),
              QStringLiteral("CREATED_DATE between '2024-03-05 00:00:00' and '2024-03-05 23:59:59'"));

    auto *custom = Create<TOvFilterCondition_DateOnly>(QStringLiteral("Condition_CFID_12"));
    custom->SetShowTasksWithoutDates(false);
    custom->SetDateRangeKind(TKind::Today);
    EXPECT_EQ(custom->GetSQL(), QStringLiteral("CFT_12.val between '2024-03-05' and '2024-03-05'"));

    auto *modified = Create<TOvFilterCondition_Date>(QStringLiteral("DateModified"));
    modified->SetCustomDateOne(QDateTime(QDate(2024, 3, 5), QTime(14, 30)));
    modified->SetDateRangeKind(TKind::LessOrEqual);
    EXPECT_EQ(modified->GetSQL(), QStringLiteral("LAST_MODIFIED_DATE<'2024-03-06 00:00:00'"));

    auto *range = Create<TOvFilterCondition_Date3>(QStringLiteral("DateRange"));
    EXPECT_EQ(range->FieldName(1), QStringLiteral("begin_date"));
    EXPECT_EQ(range->FieldName(2), QStringLiteral("end_date"));
    EXPECT_TRUE(range->ShowTasksWithoutDates());
}

TEST_F(FilterStandardTest, TimeAndNumberCustomFieldsCanBeFiltered)
{
    auto *time = Create<TOvFilterCondition_Time>(QStringLiteral("Condition_CFID_13"));
    time->SetTimeValue(QTime(8, 30));
    time->SetIsNull(false);
    auto *real = Create<TOvFilterCondition_Float>(QStringLiteral("Condition_CFID_14"));
    real->SetFloatValue(12.75);
    real->SetIsNull(false);
    EXPECT_EQ(manager.GetWhere(),
              QStringLiteral("((task_type = 1) or (((CFT_13.val='08:30:00')) and (CFT_14.val=12.75)))"));
}

TEST_F(FilterStandardTest, CustomFieldConditionsFollowTheirFields)
{
    auto *integer = Create<TOvFilterCondition_Integer>(QStringLiteral("Condition_CFID_11"));
    integer->SetIsNull(false);
    auto *text = Create<TOvFilterCondition_String>(QStringLiteral("Condition_CFID_16"));
    text->SetStrValue(QStringLiteral("x"));
    auto *list = Create<TOvFilterCondition_Array>(QStringLiteral("Status"));
    list->AddValue(QStringLiteral("1"));
    // A condition of a field that is gone, and one of a field no longer filterable.
    ASSERT_TRUE(manager.WorkItem().AddCondition(QStringLiteral("Condition_CFID_99"),
                                                QStringLiteral("TOvFilterCondition_Integer")));
    ASSERT_TRUE(manager.WorkItem().AddCondition(QStringLiteral("Condition_CFID_15"),
                                                QStringLiteral("TOvFilterCondition_Array")));

    EXPECT_EQ(manager.GetWhere(),
              QStringLiteral(
                  "((task_type = 1) or (((CFT_11.val=0)) and ((id_status in (1)) or (id_status is null))))"));
    const TOvFilterItem &work = manager.WorkItem();
    EXPECT_EQ(work.ConditionCount(), 3);
    EXPECT_FALSE(work.FindCondition(QStringLiteral("Condition_CFID_99")));
    EXPECT_FALSE(work.FindCondition(QStringLiteral("Condition_CFID_15")));
    EXPECT_FALSE(text->Active()); // its field is not active

    // Without custom fields the conditions stay, but out of the SQL.
    config.SetCustomFields(nullptr);
    EXPECT_EQ(manager.GetWhere(),
              QStringLiteral("((task_type = 1) or (((id_status in (1)) or (id_status is null))))"));
    EXPECT_EQ(work.ConditionCount(), 3);
}

TEST_F(FilterStandardTest, ApplyingAPresetDropsItsConditionsOfUnfilterableFields)
{
    auto *integer = Create<TOvFilterCondition_Integer>(QStringLiteral("Condition_CFID_11"));
    integer->SetIsNull(false);
    ASSERT_TRUE(manager.WorkItem().AddCondition(QStringLiteral("Condition_CFID_15"),
                                                QStringLiteral("TOvFilterCondition_Array")));
    ASSERT_EQ(manager.AddPreset(QStringLiteral("P")), 0);
    ASSERT_EQ(manager.PresetAt(0)->ConditionCount(), 2);
    customFields.fields[0].Filtering = false;
    manager.ApplyPreset(0);
    EXPECT_EQ(manager.PresetAt(0)->ConditionCount(), 0);
    EXPECT_EQ(manager.WorkItem().ConditionCount(), 0);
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
    auto *status = Create<TOvFilterCondition_Array>(QStringLiteral("Status"));
    status->AddValue(QStringLiteral("10"));
    auto *owner = Create<TOvFilterCondition_Array>(QStringLiteral("Owner"));
    owner->AddValue(QStringLiteral("2"));
    owner->SetShowNull(false);
    auto *range = Create<TOvFilterCondition_Date3>(QStringLiteral("DateRange"));
    range->SetDateRangeKind(TKind::Today);
    range->SetShowTasksWithoutDates(false);
    range->SetFilterDateApplyScope(TOvFilterCondition_Date3::DueDateOnly);
    auto *number = Create<TOvFilterCondition_Integer>(QStringLiteral("Condition_CFID_11"));
    number->SetIntValue(3);
    number->SetIsNull(false);
    manager.SaveToXml();
    const QByteArray good = storage.documents.value(5);
    ASSERT_FALSE(good.isEmpty());
    const QString untouched = manager.GetWhere();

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
        manager.LoadFromXml();
        const QString where = manager.GetWhere();
        EXPECT_FALSE(where.contains(QStringLiteral("1=1")) || where.contains(QStringLiteral("pswd")))
            << where.toStdString();
        // Only the tampered condition is gone; the others still filter.
        EXPECT_FALSE(where.isEmpty()) << c.to;
        EXPECT_NE(where, untouched) << c.to;
    }
    storage.documents.insert(5, good);
    manager.LoadFromXml();
    EXPECT_EQ(manager.GetWhere(), untouched);
}

TEST_F(FilterStandardTest, StorageIsPerLoggedInUser)
{
    auto *name = Create<TOvFilterCondition_String>(QStringLiteral("TaskName"));
    name->SetStrValue(QStringLiteral("x"));
    manager.SaveToXml();
    EXPECT_EQ(storage.saves, 1);
    EXPECT_EQ(storage.lastName, QStringLiteral("Filters_5"));
    EXPECT_EQ(storage.documents.value(5), manager.Stream());

    name->SetStrValue(QStringLiteral("changed"));
    manager.LoadFromXml();
    EXPECT_EQ(storage.loads, 1);
    EXPECT_EQ(dynamic_cast<TOvFilterCondition_String *>(
                  manager.WorkItem().FindCondition(QStringLiteral("TaskName")))
                  ->StrValue(),
              QStringLiteral("x"));

    config.SetCurrentUserId(0);
    manager.SaveToXml();
    manager.LoadFromXml();
    EXPECT_EQ(storage.saves, 1);
    EXPECT_EQ(storage.loads, 1);
    EXPECT_EQ(manager.WorkItem().ConditionCount(), 1); // nothing loaded: an empty filter
}

// Loading switches off the condition of an inactive custom field while it applies the filter;
// the presets read from the document are still announced, so the preset list shows them.
TEST_F(FilterStandardTest, LoadingAnnouncesThePresetsWhenACustomFieldConditionIsSwitchedOff)
{
    customFields.fields[5].Active = true;
    manager.SetRealTimeUpdateQuery(true);
    auto *text = Create<TOvFilterCondition_String>(QStringLiteral("Condition_CFID_16"));
    text->SetStrValue(QStringLiteral("x"));
    ASSERT_EQ(manager.AddPreset(QStringLiteral("P")), 0);
    manager.SaveToXml();
    customFields.fields[5].Active = false; // switched off before the next start
    ResetCounters();
    manager.LoadFromXml();
    EXPECT_EQ(manager.PresetCount(), 1);
    EXPECT_FALSE(manager.WorkItem().FindCondition(QStringLiteral("Condition_CFID_16"))->Active());
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(itemsChanged, 1);
}

TEST_F(FilterStandardTest, AStorageErrorReachesTheCallerAndKeepsTheFilter)
{
    auto *name = Create<TOvFilterCondition_String>(QStringLiteral("TaskName"));
    name->SetStrValue(QStringLiteral("kept"));
    storage.failSaving = true;
    EXPECT_THROW(manager.SaveToXml(), TOvError);
    EXPECT_EQ(name->StrValue(), QStringLiteral("kept"));
}

TEST(FilterStandardColumnsTest, OnlyTheColumnsOfTheKind)
{
    EXPECT_EQ(TOvFilterStandardConfig::StandardColumns(QStringLiteral("daterange")),
              (QMap<int, QString>{{0, QStringLiteral("due_date")},
                                  {1, QStringLiteral("begin_date")},
                                  {2, QStringLiteral("end_date")}}));
    EXPECT_EQ(TOvFilterStandardConfig::StandardColumns(QStringLiteral("id_parent")),
              (QMap<int, QString>{{0, QStringLiteral("id_parent")}}));
    EXPECT_EQ(TOvFilterStandardConfig::StandardColumns(QStringLiteral("Condition_CFID_42")),
              (QMap<int, QString>{{0, QStringLiteral("CFT_42.val")}}));
    EXPECT_TRUE(TOvFilterStandardConfig::StandardColumns(QStringLiteral("Condition_CFID_{A-B}")).isEmpty());
    EXPECT_TRUE(TOvFilterStandardConfig::StandardColumns(QStringLiteral("Condition_CFID_")).isEmpty());
    EXPECT_TRUE(TOvFilterStandardConfig::StandardColumns(QStringLiteral("Nothing")).isEmpty());
}

} // namespace
