#include "tests/domain/FilterTestSupport.h"

#include "data/OvEvents.h"
#include "tests/support/OvGTest.h"

#include <vector>

namespace {

using TKind = TOvFilterCondition_Date;

TOvFilterCondition_Array *statusWith(TOvFilterCondition_Array *list,
                                     std::initializer_list<const char *> values)
{
    for (const char *value : values)
        list->addValue(QString::fromLatin1(value));
    return list;
}

class FilterManagerTest : public TFilterFixture
{
};

TEST_F(FilterManagerTest, StartsWithTheWorkFilterOnly)
{
    EXPECT_EQ(manager.itemCount(), 1);
    EXPECT_EQ(manager.workItem().name(), QStringLiteral("WorkItem"));
    EXPECT_EQ(manager.presetCount(), 0);
    EXPECT_EQ(manager.presetAt(0), nullptr);
    EXPECT_EQ(manager.indexOfPreset(QStringLiteral("WorkItem")), -1);
    EXPECT_FALSE(manager.realTimeUpdateQuery());
    EXPECT_FALSE(manager.isModified());
}

TEST_F(FilterManagerTest, ConditionsCombineInListOrder)
{
    EXPECT_EQ(manager.getWhere(), QString());
    auto *a = add<TOvFilterCondition_Integer>(QStringLiteral("A"), QStringLiteral("a"));
    auto *b = add<TOvFilterCondition_Integer>(QStringLiteral("B"), QStringLiteral("b"));
    auto *c = add<TOvFilterCondition_Integer>(QStringLiteral("C"), QStringLiteral("c"));
    int rewrites = 0;
    manager.onWhereBuilt = [&](QString &) { ++rewrites; };
    EXPECT_EQ(manager.getWhere(), QString()); // all empty: the rewrite hook is not called
    EXPECT_EQ(rewrites, 0);
    for (auto *condition : {a, b, c})
        condition->setIsNull(false);
    a->setIntValue(1);
    b->setIntValue(2);
    c->setIntValue(3);
    EXPECT_EQ(manager.getWhere(), QStringLiteral("(((a=1)) and (b=2)) and (c=3)"));
    b->setActive(false);
    EXPECT_EQ(manager.getWhere(), QStringLiteral("((a=1)) and (c=3)"));
    EXPECT_EQ(rewrites, 2);
}

TEST_F(FilterManagerTest, ABracketAnnouncesItsChangesOnceWhenTheOutermostEnds)
{
    auto *number = add<TOvFilterCondition_Integer>(QStringLiteral("N"));
    resetCounters();
    manager.beginUpdate();
    manager.beginUpdate();
    number->setIntValue(5);
    number->setIsNull(false);
    manager.endUpdate();
    EXPECT_EQ(changed, 0);
    number->setIntValue(6);
    manager.endUpdate();
    EXPECT_EQ(changed, 1);
    EXPECT_TRUE(manager.isModified());

    manager.beginUpdate();
    number->setIntValue(6); // no change of value
    manager.endUpdate();
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(itemsChanged, 0);
}

TEST_F(FilterManagerTest, ApplyRunsOnlyWhileModified)
{
    auto *number = add<TOvFilterCondition_Integer>(QStringLiteral("N"));
    resetCounters();
    number->setIsNull(false);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(applied, 0); // not in real time
    manager.apply();
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(lastApplied, QStringLiteral("(F=0)"));
    EXPECT_FALSE(manager.isModified());
    manager.apply();
    EXPECT_EQ(applied, 1);

    manager.setRealTimeUpdateQuery(true);
    number->setIntValue(8);
    EXPECT_EQ(applied, 2);
    EXPECT_EQ(lastApplied, QStringLiteral("(F=8)"));
    manager.beginUpdate();
    number->setIntValue(9);
    manager.apply(); // inside a bracket: nothing
    EXPECT_EQ(applied, 2);
    manager.endUpdate();
    EXPECT_EQ(applied, 3);
}

// Leaving a bracket applies the filter first; a hook that touches a condition while the WHERE is
// built opens a bracket of its own, and the presets' change must still be announced.
TEST_F(FilterManagerTest, AHookChangeWhileApplyingKeepsThePendingPresetsChange)
{
    manager.setRealTimeUpdateQuery(true);
    auto *number = add<TOvFilterCondition_Integer>(QStringLiteral("N"));
    auto *other = add<TOvFilterCondition_Integer>(QStringLiteral("O"));
    manager.onBeforeBuildWhere = [&](TOvFilterItem &) { other->setActive(false); };
    resetCounters();
    manager.beginUpdate();
    number->setIsNull(false);
    ASSERT_EQ(manager.addPreset(QStringLiteral("P")), 0);
    manager.endUpdate();
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(lastApplied, QStringLiteral("(F=0)"));
    EXPECT_EQ(itemsChanged, 1);
}

TEST_F(FilterManagerTest, ChangesMadeWhileBuildingDoNotReenterApply)
{
    manager.setRealTimeUpdateQuery(true);
    auto *number = add<TOvFilterCondition_Integer>(QStringLiteral("N"));
    number->setIsNull(false);
    int calls = 0;
    manager.onBeforeBuildWhere = [&](TOvFilterItem &item) {
        ++calls;
        auto *n = dynamic_cast<TOvFilterCondition_Integer *>(item.findCondition(QStringLiteral("N")));
        n->setIntValue(n->intValue() + 1);
    };
    resetCounters();
    EXPECT_EQ(manager.getWhere(), QStringLiteral("(F=1)"));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(applied, 0);
    EXPECT_FALSE(manager.isBuildingWhere());
    EXPECT_TRUE(manager.isModified());

    manager.onBeforeBuildWhere = [](TOvFilterItem &) { throw TOvError(QStringLiteral("hook failed")); };
    EXPECT_THROW(manager.getWhere(), TOvError);
    EXPECT_FALSE(manager.isBuildingWhere());
}

TEST_F(FilterManagerTest, ConditionsAreNamedUniquelyIgnoringCase)
{
    ASSERT_TRUE(add<TOvFilterCondition_String>(QStringLiteral("TaskName")));
    EXPECT_FALSE(manager.workItem().addCondition(QStringLiteral("taskname"),
                                                 QStringLiteral("TOvFilterCondition_Integer")));
    EXPECT_FALSE(manager.workItem().addCondition(QStringLiteral("Other"), QStringLiteral("NoSuchKind")));
    auto *other = add<TOvFilterCondition_Integer>(QStringLiteral("Other"));
    EXPECT_FALSE(other->setName(QStringLiteral("TASKNAME")));
    EXPECT_EQ(other->name(), QStringLiteral("Other"));
    EXPECT_TRUE(other->setName(QStringLiteral("Renamed")));
    EXPECT_EQ(manager.workItem().indexOfCondition(QStringLiteral("renamed")), 1);

    TOvFilterManager withoutFactory;
    EXPECT_FALSE(withoutFactory.workItem().addCondition(QStringLiteral("A"),
                                                        QStringLiteral("TOvFilterCondition_Integer")));
    TOvFilterItem orphan;
    EXPECT_FALSE(orphan.addCondition(QStringLiteral("A"), QStringLiteral("TOvFilterCondition_Integer")));
}

TEST_F(FilterManagerTest, CreateConditionTakesTheKindFromTheRegistryAndCallsTheHook)
{
    manager.structManager().add(QStringLiteral("Status"), QStringLiteral("TOvFilterCondition_Array"), 7,
                                QStringLiteral("TOvFilterVGridEditorCtrl_Array"));
    std::vector<QString> created;
    manager.onConditionCreated = [&](TOvFilterCondition &condition) { created.push_back(condition.name()); };
    TOvFilterItem &work = manager.workItem();
    auto *status = work.createCondition(QStringLiteral("status"));
    ASSERT_TRUE(status);
    EXPECT_EQ(status->classKey(), QStringLiteral("TOvFilterCondition_Array"));
    EXPECT_FALSE(work.createCondition(QStringLiteral("Unregistered")));
    ASSERT_TRUE(work.createCondition(QStringLiteral("Own"), QStringLiteral("TOvFilterCondition_String")));
    ASSERT_TRUE(work.addCondition(QStringLiteral("Plain"), QStringLiteral("TOvFilterCondition_String")));
    EXPECT_EQ(created, (std::vector<QString>{QStringLiteral("status"), QStringLiteral("Own")}));
}

TEST_F(FilterManagerTest, RegistryRefusesSecondNameAndFindsByCode)
{
    TOvFilterStructManager &kinds = manager.structManager();
    ASSERT_TRUE(kinds.add(QStringLiteral("Status"), QStringLiteral("TOvFilterCondition_Array"), 7));
    EXPECT_FALSE(kinds.add(QStringLiteral("STATUS"), QStringLiteral("TOvFilterCondition_Integer"), 8));
    ASSERT_TRUE(kinds.findByCode(7));
    EXPECT_EQ(kinds.findByCode(7)->name, QStringLiteral("Status"));
    EXPECT_FALSE(kinds.findByCode(8));
    EXPECT_EQ(kinds.add(QStringLiteral("X"), QStringLiteral("K"))->code, -1);
    kinds.remove(QStringLiteral("status"));
    EXPECT_FALSE(kinds.findByName(QStringLiteral("Status")));
}

TEST_F(FilterManagerTest, PresetsCopyTheWorkFilterWithoutHardConditions)
{
    auto *hard = add<TOvFilterCondition_Integer>(QStringLiteral("id_parent"));
    hard->setHard(true);
    hard->setIsNull(false);
    hard->setIntValue(77);
    auto *status = statusWith(add<TOvFilterCondition_Array>(QStringLiteral("Status")), {"10", "12"});
    resetCounters();

    EXPECT_EQ(manager.addPreset(QStringLiteral("Open")), 0);
    EXPECT_EQ(itemsChanged, 1);
    EXPECT_EQ(changed, 0);
    TOvFilterItem *preset = manager.presetAt(0);
    ASSERT_TRUE(preset);
    EXPECT_EQ(preset->name(), QStringLiteral("Open"));
    ASSERT_EQ(preset->conditionCount(), 1);
    EXPECT_TRUE(preset->findCondition(QStringLiteral("Status"))->sameAs(*status));
    EXPECT_TRUE(preset->sameAs(manager.workItem(), false));
    EXPECT_FALSE(preset->sameAs(manager.workItem(), true));

    // A name that exists in any case: -1 and nothing changes.
    EXPECT_EQ(manager.addPreset(QStringLiteral("OPEN")), -1);
    EXPECT_EQ(manager.presetCount(), 1);
    EXPECT_EQ(itemsChanged, 1);
    EXPECT_EQ(manager.indexOfPreset(QStringLiteral("open")), 0);

    status->addValue(QStringLiteral("14"));
    EXPECT_FALSE(preset->sameAs(manager.workItem(), false));
    manager.updatePreset(0);
    EXPECT_EQ(itemsChanged, 2);
    EXPECT_TRUE(preset->sameAs(manager.workItem(), false));

    // A change inside a preset marks the items, not the work filter.
    resetCounters();
    dynamic_cast<TOvFilterCondition_Array *>(preset->conditionAt(0))->addValue(QStringLiteral("99"));
    EXPECT_EQ(itemsChanged, 1);
    EXPECT_EQ(changed, 0);

    manager.updatePreset(5);
    manager.deletePreset(-1);
    EXPECT_EQ(itemsChanged, 1);
    manager.deletePreset(0);
    EXPECT_EQ(manager.presetCount(), 0);
    EXPECT_EQ(itemsChanged, 2);
}

TEST_F(FilterManagerTest, ApplyingAPresetKeepsTheHardConditionsOfTheWorkFilter)
{
    auto *hard = add<TOvFilterCondition_Integer>(QStringLiteral("Parent"), QStringLiteral("id_parent"));
    hard->setIsNull(false);
    hard->setIntValue(77);
    hard->setHard(true);
    statusWith(add<TOvFilterCondition_Array>(QStringLiteral("Status"), QStringLiteral("id_status")), {"10"});
    ASSERT_EQ(manager.addPreset(QStringLiteral("Ten")), 0);

    // The work filter moves on; the preset also holds a condition whose name is hard here.
    manager.workItem().deleteCondition(1);
    auto *name = add<TOvFilterCondition_String>(QStringLiteral("TaskName"), QStringLiteral("name"));
    name->setStrValue(QStringLiteral("x"));
    auto *clash =
        add<TOvFilterCondition_Integer>(*manager.presetAt(0), QStringLiteral("parent"), QStringLiteral("p"));
    clash->setIsNull(false);

    std::vector<QString> seen;
    manager.onBeforeApplyPreset = [&](TOvFilterItem &preset) { seen.push_back(preset.name()); };
    resetCounters();
    manager.applyPreset(0);
    EXPECT_EQ(seen, std::vector<QString>{QStringLiteral("Ten")});
    EXPECT_EQ(changed, 1);
    const TOvFilterItem &work = manager.workItem();
    ASSERT_EQ(work.conditionCount(), 2);
    EXPECT_EQ(work.conditionAt(0), hard);
    EXPECT_EQ(hard->intValue(), 77);
    EXPECT_EQ(work.conditionAt(1)->name(), QStringLiteral("Status"));
    EXPECT_EQ(manager.getWhere(),
              QStringLiteral("((id_parent=77)) and ((id_status in (10)) or (id_status is null))"));

    manager.applyPreset(1);
    EXPECT_EQ(changed, 1);
}

TEST_F(FilterManagerTest, ClearAndResetRespectTheHardFlag)
{
    auto *hard = add<TOvFilterCondition_Integer>(QStringLiteral("H"));
    hard->setIsNull(false);
    hard->setHard(true);
    auto *soft = add<TOvFilterCondition_Integer>(QStringLiteral("S"));
    soft->setIsNull(false);
    TOvFilterItem &work = manager.workItem();
    EXPECT_EQ(work.hardCount(), 1);
    work.resetConditions(false);
    EXPECT_TRUE(soft->isEmpty());
    EXPECT_FALSE(hard->isEmpty());
    work.resetConditions(true);
    EXPECT_TRUE(hard->isEmpty());
    work.clearConditions(false);
    ASSERT_EQ(work.conditionCount(), 1);
    EXPECT_EQ(work.conditionAt(0), hard);
    work.clearConditions(true);
    EXPECT_EQ(work.conditionCount(), 0);
}

TEST_F(FilterManagerTest, AssignCopiesEverythingAndIsRefusedForATakenName)
{
    TOvFilterItem other(&manager);
    auto *source = add<TOvFilterCondition_Date3>(other, QStringLiteral("Range"), QStringLiteral("due"));
    source->setFieldName(2, QStringLiteral("end"));
    source->setActive(false);
    source->setHard(true);
    source->setDateRangeKind(TKind::NextWeek);
    source->setFilterDateApplyScope(2);
    source->setShowTasksWithoutDates(false);

    auto *target = add<TOvFilterCondition_Date3>(QStringLiteral("Target"), QString());
    ASSERT_TRUE(target->assign(*source));
    EXPECT_EQ(target->name(), QStringLiteral("Range"));
    EXPECT_TRUE(target->hard());
    EXPECT_FALSE(target->active());
    EXPECT_EQ(target->fieldNames(), source->fieldNames());
    EXPECT_TRUE(target->sameAs(*source));
    EXPECT_EQ(target->filterDateApplyScope(), 2);

    auto *second = add<TOvFilterCondition_Date3>(QStringLiteral("Second"));
    EXPECT_FALSE(second->assign(*source));
    EXPECT_EQ(second->name(), QStringLiteral("Second"));
}

TEST(FilterEventsProxyTest, PostsTheFilterEventCodes)
{
    std::vector<std::pair<int, qint64>> posted;
    TOvFilterEventsProxy_ToEvent proxy([&](int code, qint64 value) { posted.emplace_back(code, value); });
    TOvFilterConditionFactory_Concrete factory;
    TOvFilterManager manager;
    manager.setFactory(&factory);
    manager.setEventsProxy(&proxy);
    manager.setRealTimeUpdateQuery(true);
    auto *number = dynamic_cast<TOvFilterCondition_Integer *>(
        manager.workItem().addCondition(QStringLiteral("N"), QStringLiteral("TOvFilterCondition_Integer")));
    posted.clear();
    number->setIsNull(false);
    manager.addPreset(QStringLiteral("P"));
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
    manager.setFactory(&factory);
    manager.setEventsProxy(&proxy);
    manager.setRealTimeUpdateQuery(true);
    batches.clear();
    manager.workItem().addCondition(QStringLiteral("N"), QStringLiteral("TOvFilterCondition_Integer"));
    const std::vector<std::vector<TOvEvent>> expected = {{TOvEvent{39, -1}}, {TOvEvent{41, -1}}};
    EXPECT_EQ(batches, expected);
}

} // namespace
