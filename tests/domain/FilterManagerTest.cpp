#include "FilterTestSupport.h"

#include "OvEvents.h"
#include "OvGTest.h"

#include <vector>

namespace {

using TKind = TOvFilterCondition_Date;

TOvFilterCondition_Array *StatusWith(TOvFilterCondition_Array *list,
                                     std::initializer_list<const char *> values)
{
    for (const char *value : values)
        list->AddValue(QString::fromLatin1(value));
    return list;
}

class FilterManagerTest : public TFilterFixture
{
};

TEST_F(FilterManagerTest, StartsWithTheWorkFilterOnly)
{
    EXPECT_EQ(manager.ItemCount(), 1);
    EXPECT_EQ(manager.WorkItem().Name(), QStringLiteral("WorkItem"));
    EXPECT_EQ(manager.PresetCount(), 0);
    EXPECT_EQ(manager.PresetAt(0), nullptr);
    EXPECT_EQ(manager.IndexOfPreset(QStringLiteral("WorkItem")), -1);
    EXPECT_FALSE(manager.RealTimeUpdateQuery());
    EXPECT_FALSE(manager.IsModified());
}

TEST_F(FilterManagerTest, ConditionsCombineInListOrder)
{
    EXPECT_EQ(manager.GetWhere(), QString());
    auto *a = Add<TOvFilterCondition_Integer>(QStringLiteral("A"), QStringLiteral("a"));
    auto *b = Add<TOvFilterCondition_Integer>(QStringLiteral("B"), QStringLiteral("b"));
    auto *c = Add<TOvFilterCondition_Integer>(QStringLiteral("C"), QStringLiteral("c"));
    int rewrites = 0;
    manager.OnWhereBuilt = [&](QString &) { ++rewrites; };
    EXPECT_EQ(manager.GetWhere(), QString()); // all empty: the rewrite hook is not called
    EXPECT_EQ(rewrites, 0);
    for (auto *condition : {a, b, c})
        condition->SetIsNull(false);
    a->SetIntValue(1);
    b->SetIntValue(2);
    c->SetIntValue(3);
    EXPECT_EQ(manager.GetWhere(), QStringLiteral("(((a=1)) and (b=2)) and (c=3)"));
    b->SetActive(false);
    EXPECT_EQ(manager.GetWhere(), QStringLiteral("((a=1)) and (c=3)"));
    EXPECT_EQ(rewrites, 2);
}

TEST_F(FilterManagerTest, ABracketAnnouncesItsChangesOnceWhenTheOutermostEnds)
{
    auto *number = Add<TOvFilterCondition_Integer>(QStringLiteral("N"));
    ResetCounters();
    manager.BeginUpdate();
    manager.BeginUpdate();
    number->SetIntValue(5);
    number->SetIsNull(false);
    manager.EndUpdate();
    EXPECT_EQ(changed, 0);
    number->SetIntValue(6);
    manager.EndUpdate();
    EXPECT_EQ(changed, 1);
    EXPECT_TRUE(manager.IsModified());

    manager.BeginUpdate();
    number->SetIntValue(6); // no change of value
    manager.EndUpdate();
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(itemsChanged, 0);
}

TEST_F(FilterManagerTest, ApplyRunsOnlyWhileModified)
{
    auto *number = Add<TOvFilterCondition_Integer>(QStringLiteral("N"));
    ResetCounters();
    number->SetIsNull(false);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(applied, 0); // not in real time
    manager.Apply();
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(lastApplied, QStringLiteral("(F=0)"));
    EXPECT_FALSE(manager.IsModified());
    manager.Apply();
    EXPECT_EQ(applied, 1);

    manager.SetRealTimeUpdateQuery(true);
    number->SetIntValue(8);
    EXPECT_EQ(applied, 2);
    EXPECT_EQ(lastApplied, QStringLiteral("(F=8)"));
    manager.BeginUpdate();
    number->SetIntValue(9);
    manager.Apply(); // inside a bracket: nothing
    EXPECT_EQ(applied, 2);
    manager.EndUpdate();
    EXPECT_EQ(applied, 3);
}

// Leaving a bracket applies the filter first; a hook that touches a condition while the WHERE is
// built opens a bracket of its own, and the presets' change must still be announced.
TEST_F(FilterManagerTest, AHookChangeWhileApplyingKeepsThePendingPresetsChange)
{
    manager.SetRealTimeUpdateQuery(true);
    auto *number = Add<TOvFilterCondition_Integer>(QStringLiteral("N"));
    auto *other = Add<TOvFilterCondition_Integer>(QStringLiteral("O"));
    manager.OnBeforeBuildWhere = [&](TOvFilterItem &) { other->SetActive(false); };
    ResetCounters();
    manager.BeginUpdate();
    number->SetIsNull(false);
    ASSERT_EQ(manager.AddPreset(QStringLiteral("P")), 0);
    manager.EndUpdate();
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(lastApplied, QStringLiteral("(F=0)"));
    EXPECT_EQ(itemsChanged, 1);
}

TEST_F(FilterManagerTest, ChangesMadeWhileBuildingDoNotReenterApply)
{
    manager.SetRealTimeUpdateQuery(true);
    auto *number = Add<TOvFilterCondition_Integer>(QStringLiteral("N"));
    number->SetIsNull(false);
    int calls = 0;
    manager.OnBeforeBuildWhere = [&](TOvFilterItem &item) {
        ++calls;
        auto *n = dynamic_cast<TOvFilterCondition_Integer *>(item.FindCondition(QStringLiteral("N")));
        n->SetIntValue(n->IntValue() + 1);
    };
    ResetCounters();
    EXPECT_EQ(manager.GetWhere(), QStringLiteral("(F=1)"));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(applied, 0);
    EXPECT_FALSE(manager.IsBuildingWhere());
    EXPECT_TRUE(manager.IsModified());

    manager.OnBeforeBuildWhere = [](TOvFilterItem &) { throw TOvError(QStringLiteral("hook failed")); };
    EXPECT_THROW(manager.GetWhere(), TOvError);
    EXPECT_FALSE(manager.IsBuildingWhere());
}

TEST_F(FilterManagerTest, ConditionsAreNamedUniquelyIgnoringCase)
{
    ASSERT_TRUE(Add<TOvFilterCondition_String>(QStringLiteral("TaskName")));
    EXPECT_FALSE(manager.WorkItem().AddCondition(QStringLiteral("taskname"),
                                                 QStringLiteral("TOvFilterCondition_Integer")));
    EXPECT_FALSE(manager.WorkItem().AddCondition(QStringLiteral("Other"), QStringLiteral("NoSuchKind")));
    auto *other = Add<TOvFilterCondition_Integer>(QStringLiteral("Other"));
    EXPECT_FALSE(other->SetName(QStringLiteral("TASKNAME")));
    EXPECT_EQ(other->Name(), QStringLiteral("Other"));
    EXPECT_TRUE(other->SetName(QStringLiteral("Renamed")));
    EXPECT_EQ(manager.WorkItem().IndexOfCondition(QStringLiteral("renamed")), 1);

    TOvFilterManager withoutFactory;
    EXPECT_FALSE(withoutFactory.WorkItem().AddCondition(QStringLiteral("A"),
                                                        QStringLiteral("TOvFilterCondition_Integer")));
    TOvFilterItem orphan;
    EXPECT_FALSE(orphan.AddCondition(QStringLiteral("A"), QStringLiteral("TOvFilterCondition_Integer")));
}

TEST_F(FilterManagerTest, CreateConditionTakesTheKindFromTheRegistryAndCallsTheHook)
{
    manager.StructManager().Add(QStringLiteral("Status"), QStringLiteral("TOvFilterCondition_Array"), 7,
                                QStringLiteral("TOvFilterVGridEditorCtrl_Array"));
    std::vector<QString> created;
    manager.OnConditionCreated = [&](TOvFilterCondition &condition) { created.push_back(condition.Name()); };
    TOvFilterItem &work = manager.WorkItem();
    auto *status = work.CreateCondition(QStringLiteral("status"));
    ASSERT_TRUE(status);
    EXPECT_EQ(status->ClassKey(), QStringLiteral("TOvFilterCondition_Array"));
    EXPECT_FALSE(work.CreateCondition(QStringLiteral("Unregistered")));
    ASSERT_TRUE(work.CreateCondition(QStringLiteral("Own"), QStringLiteral("TOvFilterCondition_String")));
    ASSERT_TRUE(work.AddCondition(QStringLiteral("Plain"), QStringLiteral("TOvFilterCondition_String")));
    EXPECT_EQ(created, (std::vector<QString>{QStringLiteral("status"), QStringLiteral("Own")}));
}

TEST_F(FilterManagerTest, RegistryRefusesSecondNameAndFindsByCode)
{
    TOvFilterStructManager &kinds = manager.StructManager();
    ASSERT_TRUE(kinds.Add(QStringLiteral("Status"), QStringLiteral("TOvFilterCondition_Array"), 7));
    EXPECT_FALSE(kinds.Add(QStringLiteral("STATUS"), QStringLiteral("TOvFilterCondition_Integer"), 8));
    ASSERT_TRUE(kinds.FindByCode(7));
    EXPECT_EQ(kinds.FindByCode(7)->Name, QStringLiteral("Status"));
    EXPECT_FALSE(kinds.FindByCode(8));
    EXPECT_EQ(kinds.Add(QStringLiteral("X"), QStringLiteral("K"))->Code, -1);
    kinds.Remove(QStringLiteral("status"));
    EXPECT_FALSE(kinds.FindByName(QStringLiteral("Status")));
}

TEST_F(FilterManagerTest, PresetsCopyTheWorkFilterWithoutHardConditions)
{
    auto *hard = Add<TOvFilterCondition_Integer>(QStringLiteral("id_parent"));
    hard->SetHard(true);
    hard->SetIsNull(false);
    hard->SetIntValue(77);
    auto *status = StatusWith(Add<TOvFilterCondition_Array>(QStringLiteral("Status")), {"10", "12"});
    ResetCounters();

    EXPECT_EQ(manager.AddPreset(QStringLiteral("Open")), 0);
    EXPECT_EQ(itemsChanged, 1);
    EXPECT_EQ(changed, 0);
    TOvFilterItem *preset = manager.PresetAt(0);
    ASSERT_TRUE(preset);
    EXPECT_EQ(preset->Name(), QStringLiteral("Open"));
    ASSERT_EQ(preset->ConditionCount(), 1);
    EXPECT_TRUE(preset->FindCondition(QStringLiteral("Status"))->SameAs(*status));
    EXPECT_TRUE(preset->SameAs(manager.WorkItem(), false));
    EXPECT_FALSE(preset->SameAs(manager.WorkItem(), true));

    // A name that exists in any case: -1 and nothing changes.
    EXPECT_EQ(manager.AddPreset(QStringLiteral("OPEN")), -1);
    EXPECT_EQ(manager.PresetCount(), 1);
    EXPECT_EQ(itemsChanged, 1);
    EXPECT_EQ(manager.IndexOfPreset(QStringLiteral("open")), 0);

    status->AddValue(QStringLiteral("14"));
    EXPECT_FALSE(preset->SameAs(manager.WorkItem(), false));
    manager.UpdatePreset(0);
    EXPECT_EQ(itemsChanged, 2);
    EXPECT_TRUE(preset->SameAs(manager.WorkItem(), false));

    // A change inside a preset marks the items, not the work filter.
    ResetCounters();
    dynamic_cast<TOvFilterCondition_Array *>(preset->ConditionAt(0))->AddValue(QStringLiteral("99"));
    EXPECT_EQ(itemsChanged, 1);
    EXPECT_EQ(changed, 0);

    manager.UpdatePreset(5);
    manager.DeletePreset(-1);
    EXPECT_EQ(itemsChanged, 1);
    manager.DeletePreset(0);
    EXPECT_EQ(manager.PresetCount(), 0);
    EXPECT_EQ(itemsChanged, 2);
}

TEST_F(FilterManagerTest, ApplyingAPresetKeepsTheHardConditionsOfTheWorkFilter)
{
    auto *hard = Add<TOvFilterCondition_Integer>(QStringLiteral("Parent"), QStringLiteral("id_parent"));
    hard->SetIsNull(false);
    hard->SetIntValue(77);
    hard->SetHard(true);
    StatusWith(Add<TOvFilterCondition_Array>(QStringLiteral("Status"), QStringLiteral("id_status")), {"10"});
    ASSERT_EQ(manager.AddPreset(QStringLiteral("Ten")), 0);

    // The work filter moves on; the preset also holds a condition whose name is hard here.
    manager.WorkItem().DeleteCondition(1);
    auto *name = Add<TOvFilterCondition_String>(QStringLiteral("TaskName"), QStringLiteral("name"));
    name->SetStrValue(QStringLiteral("x"));
    auto *clash =
        Add<TOvFilterCondition_Integer>(*manager.PresetAt(0), QStringLiteral("parent"), QStringLiteral("p"));
    clash->SetIsNull(false);

    std::vector<QString> seen;
    manager.OnBeforeApplyPreset = [&](TOvFilterItem &preset) { seen.push_back(preset.Name()); };
    ResetCounters();
    manager.ApplyPreset(0);
    EXPECT_EQ(seen, std::vector<QString>{QStringLiteral("Ten")});
    EXPECT_EQ(changed, 1);
    const TOvFilterItem &work = manager.WorkItem();
    ASSERT_EQ(work.ConditionCount(), 2);
    EXPECT_EQ(work.ConditionAt(0), hard);
    EXPECT_EQ(hard->IntValue(), 77);
    EXPECT_EQ(work.ConditionAt(1)->Name(), QStringLiteral("Status"));
    EXPECT_EQ(manager.GetWhere(),
              QStringLiteral("((id_parent=77)) and ((id_status in (10)) or (id_status is null))"));

    manager.ApplyPreset(1);
    EXPECT_EQ(changed, 1);
}

TEST_F(FilterManagerTest, ClearAndResetRespectTheHardFlag)
{
    auto *hard = Add<TOvFilterCondition_Integer>(QStringLiteral("H"));
    hard->SetIsNull(false);
    hard->SetHard(true);
    auto *soft = Add<TOvFilterCondition_Integer>(QStringLiteral("S"));
    soft->SetIsNull(false);
    TOvFilterItem &work = manager.WorkItem();
    EXPECT_EQ(work.HardCount(), 1);
    work.ResetConditions(false);
    EXPECT_TRUE(soft->IsEmpty());
    EXPECT_FALSE(hard->IsEmpty());
    work.ResetConditions(true);
    EXPECT_TRUE(hard->IsEmpty());
    work.ClearConditions(false);
    ASSERT_EQ(work.ConditionCount(), 1);
    EXPECT_EQ(work.ConditionAt(0), hard);
    work.ClearConditions(true);
    EXPECT_EQ(work.ConditionCount(), 0);
}

TEST_F(FilterManagerTest, AssignCopiesEverythingAndIsRefusedForATakenName)
{
    TOvFilterItem other(&manager);
    auto *source = Add<TOvFilterCondition_Date3>(other, QStringLiteral("Range"), QStringLiteral("due"));
    source->SetFieldName(2, QStringLiteral("end"));
    source->SetActive(false);
    source->SetHard(true);
    source->SetDateRangeKind(TKind::NextWeek);
    source->SetFilterDateApplyScope(2);
    source->SetShowTasksWithoutDates(false);

    auto *target = Add<TOvFilterCondition_Date3>(QStringLiteral("Target"), QString());
    ASSERT_TRUE(target->Assign(*source));
    EXPECT_EQ(target->Name(), QStringLiteral("Range"));
    EXPECT_TRUE(target->Hard());
    EXPECT_FALSE(target->Active());
    EXPECT_EQ(target->FieldNames(), source->FieldNames());
    EXPECT_TRUE(target->SameAs(*source));
    EXPECT_EQ(target->FilterDateApplyScope(), 2);

    auto *second = Add<TOvFilterCondition_Date3>(QStringLiteral("Second"));
    EXPECT_FALSE(second->Assign(*source));
    EXPECT_EQ(second->Name(), QStringLiteral("Second"));
}

TEST(FilterEventsProxyTest, PostsTheFilterEventCodes)
{
    std::vector<std::pair<int, qint64>> posted;
    TOvFilterEventsProxy_ToEvent proxy([&](int code, qint64 value) { posted.emplace_back(code, value); });
    TOvFilterConditionFactory_Concrete factory;
    TOvFilterManager manager;
    manager.SetFactory(&factory);
    manager.SetEventsProxy(&proxy);
    manager.SetRealTimeUpdateQuery(true);
    auto *number = dynamic_cast<TOvFilterCondition_Integer *>(
        manager.WorkItem().AddCondition(QStringLiteral("N"), QStringLiteral("TOvFilterCondition_Integer")));
    posted.clear();
    number->SetIsNull(false);
    manager.AddPreset(QStringLiteral("P"));
    const std::vector<std::pair<int, qint64>> expected = {{39, -1}, {41, -1}, {40, -1}};
    EXPECT_EQ(posted, expected);
}

TEST(FilterEventsProxyTest, PostsOnTheEventBusOneBatchPerNotification)
{
    TOvEventManager bus;
    TOvEventListener listener;
    std::vector<std::vector<TOvEvent>> batches;
    listener.onBegin = [&](TOvEventListener &) { batches.emplace_back(); };
    listener.onEvent = [&](TOvEventListener &, const TOvEvent &event) { batches.back().push_back(event); };
    bus.attach(listener);
    TOvFilterEventsProxy_ToEvent proxy(bus);
    TOvFilterConditionFactory_Concrete factory;
    TOvFilterManager manager;
    manager.SetFactory(&factory);
    manager.SetEventsProxy(&proxy);
    manager.SetRealTimeUpdateQuery(true);
    batches.clear();
    manager.WorkItem().AddCondition(QStringLiteral("N"), QStringLiteral("TOvFilterCondition_Integer"));
    const std::vector<std::vector<TOvEvent>> expected = {{TOvEvent{39, -1}}, {TOvEvent{41, -1}}};
    EXPECT_EQ(batches, expected);
}

} // namespace
