#include "tests/ui/EditorTestSupport.h"

#include "domain/customfields/CustomFields.h"
#include "domain/customfields/OvCustomFiledsCtrl.h"
#include "domain/filter/OvFilterConditions.h"
#include "ui/filters/FrmEditDateFilter_Date3.h"
#include "ui/filters/FrmEditFilterCheckList.h"
#include "ui/filters/ORPFilterCtrl.h"
#include "ui/filters/OvFilterPanelBinding.h"
#include "ui/main/Main.h"
#include "ui/main/OvDockPanel.h"
#include "widgets/propertygrid/OvPropertyGrid.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// The active statuses as the database lists them: (id, name).
QList<std::pair<QString, QString>> statuses(Tdm_db &dm)
{
    QList<std::pair<QString, QString>> list;
    TFbQuery query(dm.tr_r());
    query.execute(QStringLiteral("select id,name from statuses where is_active = 1 order by follow"));
    while (query.next())
        list.append({query.value(0).toString(), query.value(1).toString()});
    return list;
}

// One client's filter panel: controller, grid, picker, menu and commands, with the real pop-up
// dialogs driven by a script instead of a person.
class TFilterClient
{
public:
    using TScript = std::function<void(TFrmBaseEdit &form)>;

    TFilterClient(TEditorDbFixture &db, TOvEventManager &bus) : ctrl(db.dm, db.dialogs, &bus)
    {
        grid.setObjectName(QStringLiteral("VGridTaskList"));
        ctrl.setPopupRunner([this](const QString &formClass, IOvDataObjectToString &object, int, QWidget *) {
            TFrmBaseEdit *form = ctrl.popupForms().form(formClass);
            if (!form || !script)
                return false;
            opened.append(formClass);
            form->loadObject(&object);
            script(*form);
            form->executeOk();
            return form->result() == QDialog::Accepted;
        });
        ctrl.setFilterGrid(&grid);
        ctrl.setPresetsPicker(&picker);
        ctrl.setSaveAsMenu(&menu);
        for (int code : {1, 2, 3, 4, 5, 7}) {
            actions[code] = new QAction(&menu);
            ctrl.setAction(code, actions[code]);
        }
        ctrl.setTaskView(QStringLiteral("mv_tasks"), [this](const QString &where) { applied.append(where); });
    }

    QString row(const char *tail) const { return grid.objectName() + QLatin1Char('_') + QLatin1String(tail); }
    TOvFilterCondition *condition(const char *name) const
    {
        return const_cast<TORPFilterCtrl &>(ctrl).manager().workItem().findCondition(QLatin1String(name));
    }
    bool open(const char *tail, TScript how)
    {
        script = std::move(how);
        return ctrl.gridCtrl().openRowEditor(row(tail));
    }

    TORPFilterCtrl ctrl;
    TOvPropertyGrid grid;
    QComboBox picker;
    QMenu menu;
    QHash<int, QAction *> actions;
    TScript script;
    QStringList opened;
    QStringList applied;
};

class FilterPanel : public ::testing::Test
{
protected:
    // The filter's WHERE runs against the task list's view.
    int countWhere(const QString &where)
    {
        return db.scalar(QStringLiteral("select count(*) from mv_tasks where ") + where).toInt();
    }

    TEditorDbFixture db;
};
} // namespace

TEST(FilterDataObjects, ArrayTextFollowsTheShowEmptyChoice)
{
    struct TCase
    {
        bool offered;
        int nullMode;
        QList<int> checked;
        const char *text;
    };
    const TCase cases[] = {{false, 0, {0, 2}, "A,C"},
                           {false, 1, {}, ""},
                           {true, 0, {}, ""},
                           {true, 0, {1}, "B + Show empty"},
                           {true, 1, {}, "Doesn't show empty"},
                           {true, 1, {0, 1}, "A,B + Doesn't show empty"}};
    for (const TCase &c : cases) {
        TOvArrayFilterDataObject object;
        for (const char *caption : {"A", "B", "C"})
            object.addItem(QString::number(object.count() + 1), QLatin1String(caption));
        for (int index : c.checked)
            object.itemAt(index).checked = true;
        object.setShowNullVisible(c.offered);
        object.setNullMode(c.nullMode);
        EXPECT_EQ(object.dataObjectToString(), QLatin1String(c.text)) << c.text;
    }
}

TEST(FilterDataObjects, DateTextAndRangeKinds)
{
    const QLocale locale;
    const QDate day(2024, 3, 5);
    TOvDateFilterDataObject_Date3 date;
    EXPECT_EQ(date.dataObjectToString(), QString());
    EXPECT_EQ(date.dateRangeKind(), 0);
    date.mode = TOvDateFilterDataObject::Relative;
    date.relativeIndex = 1;
    date.showEmpty = true;
    EXPECT_EQ(date.dateRangeKind(), 8);
    EXPECT_EQ(date.dataObjectToString(), QStringLiteral("Today+Empty date"));
    date.showEmptyVisible = false;
    date.scope = 1;
    EXPECT_EQ(date.dataObjectToString(), QStringLiteral("Today (Apply to due date only)"));
    date.mode = TOvDateFilterDataObject::OneDate;
    date.operatorIndex = 3;
    date.oneDate = day;
    date.scope = 0;
    EXPECT_EQ(date.dateRangeKind(), 17);
    EXPECT_EQ(date.dataObjectToString(),
              QStringLiteral("less or equal ") + locale.toString(day, QLocale::ShortFormat));
    date.mode = TOvDateFilterDataObject::Range;
    EXPECT_EQ(date.dateRangeKind(), 13);
    for (int index = 0; index < TOvDateFilterDataObject::RelativeCount; ++index)
        EXPECT_EQ(TOvDateFilterDataObject::relativeIndexOfKind(TOvDateFilterDataObject::relativeKind(index)),
                  index);
}

TEST_F(FilterPanel, CheckListDialogWritesChecksAndTheEmptyChoiceBack)
{
    TOvArrayFilterDataObject object;
    object.addItem(QStringLiteral("1"), QStringLiteral("Sales"));
    object.addItem(QStringLiteral("2"), QStringLiteral("Support"), true);
    object.addItem(QStringLiteral("3"), QStringLiteral("Research"));
    object.setShowNullVisible(true);
    TFrmEditFilterCheckList dialog(db.dm, db.dialogs);
    dialog.loadObject(&object);
    ASSERT_EQ(dialog.list()->count(), 3);
    EXPECT_EQ(dialog.list()->item(1)->checkState(), Qt::Checked);
    // Two columns filled row by row: the third choice starts the second row.
    dialog.show();
    QCoreApplication::processEvents();
    const QRect first = dialog.list()->visualItemRect(dialog.list()->item(0));
    const QRect second = dialog.list()->visualItemRect(dialog.list()->item(1));
    const QRect third = dialog.list()->visualItemRect(dialog.list()->item(2));
    EXPECT_EQ(second.top(), first.top());
    EXPECT_GT(second.left(), first.left());
    EXPECT_EQ(third.left(), first.left());
    EXPECT_GT(third.top(), first.top());
        dialog.grab().save(QStringLiteral("/tmp/lead-checklist.png"));
    EXPECT_TRUE(dialog.showEmptyYes()->isChecked());
    dialog.checkAll(false);
    dialog.list()->item(2)->setCheckState(Qt::Checked);
    dialog.showEmptyNo()->setChecked(true);
    dialog.executeOk();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(object.checkedValues(), QStringList{QStringLiteral("3")});
    EXPECT_EQ(object.nullMode(), TOvArrayFilterDataObject::DontShowEmpty);
}

TEST_F(FilterPanel, DateDialogKeepsTheRangeInOrderAndWritesItsScope)
{
    TOvDateFilterDataObject_Date3 object;
    TFrmEditDateFilter_Date3 dialog(db.dm, db.dialogs);
    dialog.loadObject(&object);
    EXPECT_TRUE(dialog.modeButton(0)->isChecked());
    EXPECT_EQ(dialog.relativeCombo()->currentText(), QStringLiteral("Today"));
    EXPECT_FALSE(dialog.beginEdit()->isEnabled());
    dialog.modeButton(3)->setChecked(true);
    EXPECT_TRUE(dialog.beginEdit()->isEnabled());
    dialog.endEdit()->setDate(QDate(2024, 3, 10));
    dialog.beginEdit()->setDate(QDate(2024, 3, 1));
    dialog.beginEdit()->setDate(QDate(2024, 3, 20)); // after the end: the end follows
    EXPECT_EQ(dialog.endEdit()->date(), QDate(2024, 3, 20));
    dialog.endEdit()->setDate(QDate(2024, 2, 1)); // before the begin: the begin follows
    EXPECT_EQ(dialog.beginEdit()->date(), QDate(2024, 2, 1));
    dialog.scopeCombo()->setCurrentIndex(2);
    dialog.executeOk();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(object.mode, TOvDateFilterDataObject::Range);
    EXPECT_EQ(object.beginDate, QDate(2024, 2, 1));
    EXPECT_EQ(object.endDate, QDate(2024, 2, 1));
    EXPECT_EQ(object.scope, 2);
}

TEST_F(FilterPanel, RowsEditTheirConditionsAndTheWhereRunsOnTheTaskView)
{
    TFilterClient client(db, db.bus);
    client.ctrl.setCurrentUserId(2);
    QAbstractItemModelTester tester(client.grid.gridModel(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    const auto known = statuses(db.dm);
    ASSERT_GE(known.size(), 2);

    // Status: two statuses checked in the pop-up.
    ASSERT_TRUE(client.open("Status", [&](TFrmBaseEdit &form) {
        auto &list = static_cast<TFrmEditFilterCheckList &>(form);
        ASSERT_EQ(list.list()->count(), known.size());
        list.list()->item(0)->setCheckState(Qt::Checked);
        list.list()->item(1)->setCheckState(Qt::Checked);
    }));
    auto *status = dynamic_cast<TOvFilterCondition_Array *>(client.condition("Status"));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->values(), QStringList({known[0].first, known[1].first}));
    EXPECT_TRUE(status->showNull());
    EXPECT_EQ(client.grid.gridModel()->displayText(client.row("Status")),
              known[0].second + "," + known[1].second);

    // Department: nothing checked and "No" asks for a department.
    ASSERT_TRUE(client.open("Department", [](TFrmBaseEdit &form) {
        auto &list = static_cast<TFrmEditFilterCheckList &>(form);
        EXPECT_TRUE(list.showEmptyNo()->isVisible() || !list.isVisible());
        list.showEmptyNo()->setChecked(true);
    }));
    EXPECT_EQ(client.grid.gridModel()->displayText(client.row("Department")),
              QStringLiteral("Doesn't show empty"));
    ASSERT_NE(client.condition("Department"), nullptr);
    EXPECT_FALSE(client.condition("Department")->isEmpty());

    // Date range: Relative, Today, with empty dates.
    ASSERT_TRUE(client.open("DateRange", [](TFrmBaseEdit &form) {
        auto &date = static_cast<TFrmEditDateFilter &>(form);
        date.modeButton(1)->setChecked(true);
        date.relativeCombo()->setCurrentIndex(1);
        date.showEmptyBox()->setChecked(true);
    }));
    auto *range = dynamic_cast<TOvFilterCondition_Date3 *>(client.condition("DateRange"));
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->dateRangeKind(), 8);
    EXPECT_TRUE(range->showTasksWithoutDates());
    EXPECT_EQ(client.grid.gridModel()->displayText(client.row("DateRange")),
              QStringLiteral("Today+Empty date"));
    // Date Created never offers empty dates.
    ASSERT_TRUE(client.open("DateCreated", [](TFrmBaseEdit &form) {
        auto &date = static_cast<TFrmEditDateFilter &>(form);
        EXPECT_FALSE(date.showEmptyBox()->isVisibleTo(&date));
        date.modeButton(1)->setChecked(true);
        date.relativeCombo()->setCurrentIndex(6);
    }));
    EXPECT_EQ(client.grid.gridModel()->displayText(client.row("DateCreated")), QStringLiteral("This Week"));
    EXPECT_EQ(client.opened, QStringList({"TFrmEditFilterCheckList", "TFrmEditFilterCheckList",
                                          "TFrmEditDateFilter_Date3", "TFrmEditDateFilter"}));

    // Text and number rows.
    client.grid.gridModel()->setValue(client.row("Name"), QStringLiteral("O'Hara"));
    auto *name = dynamic_cast<TOvFilterCondition_String *>(client.condition("TaskName"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->strValue(), QStringLiteral("O'Hara"));
    client.grid.gridModel()->setValue(client.row("ID"), 42);
    ASSERT_NE(client.condition("TaskNumber"), nullptr);
    EXPECT_FALSE(client.condition("TaskNumber")->isEmpty());
    client.grid.gridModel()->setValue(client.row("ID"), 0);
    EXPECT_TRUE(client.condition("TaskNumber")->isEmpty());

    const QString where = client.ctrl.manager().getWhere();
    EXPECT_TRUE(where.contains(QStringLiteral("'%O''HARA%'"))) << where.toStdString();
    // Date Created has no choice of empty dates, so it asks for none.
    EXPECT_FALSE(where.contains(QStringLiteral("CREATED_DATE is null"))) << where.toStdString();
    EXPECT_NO_THROW(countWhere(where)) << where.toStdString();

    // Apply hands the WHERE to the view; Clear empties every row.
    client.actions[1]->trigger();
    ASSERT_FALSE(client.applied.isEmpty());
    EXPECT_EQ(client.applied.last(), where);
    client.actions[2]->trigger();
    EXPECT_TRUE(client.grid.gridModel()->value(client.row("Name")).isNull());
    EXPECT_TRUE(client.grid.gridModel()->displayText(client.row("Status")).isEmpty());
    EXPECT_TRUE(client.ctrl.manager().getWhere().isEmpty());
}

TEST_F(FilterPanel, PresetsAreSavedListedAppliedReplacedAndDeletedThroughTheDatabase)
{
    auto first = std::make_unique<TFilterClient>(db, db.bus);
    first->ctrl.setCurrentUserId(2);
    first->grid.gridModel()->setValue(first->row("Name"), QStringLiteral("report"));
    QString answer = QStringLiteral("Reports");
    first->ctrl.presetsCtrl().setNameAsker([&](QWidget *) { return answer; });
    ASSERT_TRUE(first->actions[3]->isEnabled());
    first->actions[3]->trigger();
    answer = QStringLiteral("REPORTS"); // the same name in other letters adds nothing
    first->actions[3]->trigger();
    answer = QString(); // cancelled
    first->actions[3]->trigger();
    ASSERT_EQ(first->ctrl.manager().presetCount(), 1);
    EXPECT_EQ(first->picker.count(), 1);
    EXPECT_EQ(first->picker.currentIndex(), 0); // the work filter equals the new preset

    // Another client of the same user reads the stored document.
    TOvEventManager otherBus;
    TFilterClient second(db, otherBus);
    second.ctrl.setCurrentUserId(2);
    ASSERT_EQ(second.picker.count(), 1);
    EXPECT_EQ(second.picker.itemText(0), QStringLiteral("Reports"));

    // A change makes the picker show "Current"; picking the preset brings it back.
    first->grid.gridModel()->setValue(first->row("Name"), QStringLiteral("invoice"));
    EXPECT_EQ(first->picker.currentIndex(), -1);
    EXPECT_EQ(first->picker.placeholderText(), QStringLiteral("Current"));
    emit first->picker.activated(0);
    EXPECT_EQ(first->grid.gridModel()->value(first->row("Name")).toString(), QStringLiteral("report"));
    EXPECT_EQ(first->picker.currentIndex(), 0);

    // Save As... lists the presets; replacing asks first.
    first->grid.gridModel()->setValue(first->row("Name"), QStringLiteral("invoice"));
    first->ctrl.presetsCtrl().fillSaveAsMenu();
    QAction *entry = nullptr;
    for (QAction *action : first->menu.actions())
        if (action->text() == QLatin1String("Reports"))
            entry = action;
    ASSERT_NE(entry, nullptr);
    db.dialogs.answer = false;
    entry->trigger();
    EXPECT_EQ(db.dialogs.questions.value(0),
              QStringLiteral("Are you sure you want to replace filter 'Reports'?"));
    EXPECT_EQ(first->picker.currentIndex(), -1);
    db.dialogs.answer = true;
    entry->trigger();
    EXPECT_EQ(first->picker.currentIndex(), 0);
    first->ctrl.presetsCtrl().fillSaveAsMenu(); // opening again does not double the entries
    int entries = 0;
    for (QAction *action : first->menu.actions())
        entries += action->text() == QLatin1String("Reports");
    EXPECT_EQ(entries, 1);

    // Delete acts at once; a fresh client sees no preset.
    ASSERT_TRUE(first->actions[4]->isEnabled());
    first->actions[4]->trigger();
    EXPECT_EQ(first->ctrl.manager().presetCount(), 0);
    EXPECT_EQ(first->picker.count(), 0);
    first.reset();
    TOvEventManager thirdBus;
    TFilterClient third(db, thirdBus);
    third.ctrl.setCurrentUserId(2);
    EXPECT_EQ(third.picker.count(), 0);
    EXPECT_EQ(third.grid.gridModel()->value(third.row("Name")).toString(), QStringLiteral("invoice"));
}

TEST_F(FilterPanel, ADamagedStoredDocumentLoadsNothingAndStaysStored)
{
    TOvFilterDbStorage storage(db.dm.database(), db.dm.tr_r());
    storage.save(2, QStringLiteral("Filters_2"), QByteArrayLiteral("<OvFilter><broken"));
    TFilterClient client(db, db.bus);
    client.ctrl.setCurrentUserId(2);
    ASSERT_EQ(db.dialogs.errors.size(), 1);
    EXPECT_TRUE(db.dialogs.errors.first().contains(QStringLiteral("left unchanged")));
    EXPECT_EQ(client.picker.count(), 0);
    EXPECT_EQ(storage.load(2), QByteArrayLiteral("<OvFilter><broken"));
}

TEST_F(FilterPanel, CustomFieldRowsFollowTheDefinitions)
{
    TOvCustomFiledsCtrl fields(db.dm, &db.bus);
    TCFManager &manager = fields.manager();
    QString points;
    QString stage;
    QString note;
    {
        TCFFieldUpdate bracket(manager);
        TCFField &a = manager.addField(cfkInteger);
        a.setTitle(QStringLiteral("Points"));
        a.setFiltering(true);
        a.setActive(true);
        points = a.id();
        TCFField &b = manager.addField(cfkList);
        b.setTitle(QStringLiteral("Stage"));
        b.setFiltering(true);
        b.setActive(true);
        b.setFollow(-1);
        b.addListItem(QStringLiteral("1"), QStringLiteral("Draft"));
        b.addListItem(QStringLiteral("2"), QStringLiteral("Final"));
        stage = b.id();
        TCFField &c = manager.addField(cfkString);
        c.setTitle(QStringLiteral("Note"));
        c.setActive(true);
        note = c.id();
    }
    TFilterClient client(db, db.bus);
    client.ctrl.setCustomFieldManager(&manager);
    client.ctrl.setCurrentUserId(2);
    TOvPropertyGridModel *model = client.grid.gridModel();
    const QString pointsRow = client.row("CFID_") + points;
    const QString stageRow = client.row("CFID_") + stage;
    ASSERT_TRUE(model->contains(pointsRow));
    ASSERT_TRUE(model->contains(stageRow));
    EXPECT_FALSE(model->contains(client.row("CFID_") + note)); // not offered in filters
    EXPECT_EQ(model->editorKind(pointsRow), TOvPropertyEditorKind::Spin);
    EXPECT_EQ(model->caption(stageRow), QStringLiteral("Stage"));
    // In display order: Stage (-1) before Points (0).
    const QStringList order = model->rowNames();
    EXPECT_LT(order.indexOf(stageRow), order.indexOf(pointsRow));

    model->setValue(pointsRow, 5);
    const QString pointsCondition = TOvFilterStandardConfig::CustomFieldPrefix + points;
    auto *integer = dynamic_cast<TOvFilterCondition_Integer *>(
        client.ctrl.manager().workItem().findCondition(pointsCondition));
    ASSERT_NE(integer, nullptr);
    EXPECT_EQ(integer->intValue(), 5);
    ASSERT_TRUE(
        client.open(QString(QStringLiteral("CFID_") + stage).toLatin1().constData(), [](TFrmBaseEdit &form) {
            auto &list = static_cast<TFrmEditFilterCheckList &>(form);
            ASSERT_EQ(list.list()->count(), 2);
            EXPECT_EQ(list.list()->item(1)->text(), QStringLiteral("Final"));
            list.list()->item(1)->setCheckState(Qt::Checked);
        }));
    EXPECT_EQ(model->displayText(stageRow), QStringLiteral("Final + Show empty"));

    // Another administrator deletes the field: its row goes and the filter drops just that condition.
    {
        TCFFieldUpdate bracket(manager);
        manager.deleteField(manager.indexOfField(points));
    }
    EXPECT_FALSE(model->contains(pointsRow));
    const QString where = client.ctrl.manager().getWhere();
    EXPECT_FALSE(where.contains(QStringLiteral("CFT_") + points));
    EXPECT_TRUE(where.contains(QStringLiteral("CFT_") + stage));
}

TEST_F(FilterPanel, ColumnHeaderFiltersPickApplyAtOnceAndAccumulate)
{
    TFilterClient client(db, db.bus);
    client.ctrl.setCurrentUserId(2);
    client.ctrl.bindStandardColumns(QStringLiteral("ASSIGNMENT_STR"), QStringLiteral("CREATED_DATE"),
                                    QStringLiteral("LAST_MODIFIED_DATE"));
    TOvFilterGridPopupListCtrl &columns = client.ctrl.columnFilters();
    client.ctrl.manager().setRealTimeUpdateQuery(false);
    EXPECT_TRUE(columns.filterValues(QStringLiteral("NAME")).isEmpty()); // not bound

    // Due date: the twelve periods after "(All)"; "Today" is kind 8 without empty dates.
    const QList<TOvGridValueItem> periods = columns.filterValues(QStringLiteral("DUE_DATE"));
    ASSERT_EQ(periods.size(), 13);
    EXPECT_EQ(periods[0].text, QStringLiteral("(All)"));
    EXPECT_EQ(periods[8].text, QStringLiteral("Today"));
    columns.valuePicked(QStringLiteral("DUE_DATE"), periods[8].value.toString(), periods[8].text);
    auto *range = dynamic_cast<TOvFilterCondition_Date3 *>(client.condition("DateRange"));
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->dateRangeKind(), 8);
    EXPECT_FALSE(range->showTasksWithoutDates());
    ASSERT_EQ(client.applied.size(), 1); // at once, without automatic applying
    EXPECT_EQ(client.grid.gridModel()->displayText(client.row("DateRange")), QStringLiteral("Today"));
    columns.valuePicked(QStringLiteral("DUE_DATE"), QString(), QStringLiteral("(All)"));
    EXPECT_TRUE(range->isEmpty());
    EXPECT_EQ(client.applied.size(), 2);

    // Status: two picks keep both; the second list no longer offers the first.
    const auto known = statuses(db.dm);
    ASSERT_GE(known.size(), 2);
    QList<TOvGridValueItem> list = columns.filterValues(QStringLiteral("ID_STATUS"));
    ASSERT_EQ(list.size(), known.size() + 1);
    columns.valuePicked(QStringLiteral("ID_STATUS"), known[0].first, known[0].second);
    list = columns.filterValues(QStringLiteral("ID_STATUS"));
    EXPECT_EQ(list.size(), known.size());
    EXPECT_EQ(list[1].value.toString(), known[1].first);
    columns.valuePicked(QStringLiteral("ID_STATUS"), known[1].first, known[1].second);
    auto *status = dynamic_cast<TOvFilterCondition_Array *>(client.condition("Status"));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->values(), QStringList({known[0].first, known[1].first}));
    EXPECT_NO_THROW(countWhere(client.applied.last())) << client.applied.last().toStdString();
}

TEST_F(FilterPanel, MainWindowPanelsGetAGridAndThePageInFrontServesTheCommands)
{
    TFrmMain window;
    TORPFilterCtrl ctrl(db.dm, db.dialogs, &db.bus);
    ctrl.setCurrentUserId(2);
    TOvFilterPanelBinding binding(window, ctrl);
    for (int page = 0; page < TOvFilterPanelBinding::PageCount; ++page) {
        ASSERT_NE(binding.grid(page), nullptr) << page;
        EXPECT_TRUE(binding.grid(page)->gridModel()->rowCount() > 0);
    }
    EXPECT_EQ(window.dockPanel(QStringLiteral("Filters-TaskTree"))->content(), binding.grid(1));

    window.setCurrentPage(TFrmMain::PageTaskTree);
    window.runPageChange();
    EXPECT_EQ(binding.boundPage(), 1);
    EXPECT_EQ(ctrl.gridCtrl().grid(), binding.grid(1));
    EXPECT_EQ(ctrl.presetsCtrl().picker(), window.filterPicker(1));
    // The tree page's Clear serves the filter; the list page's does not any more.
    binding.grid(1)->gridModel()->setValue(QStringLiteral("VGridTaskTree_Name"), QStringLiteral("plan"));
    ASSERT_NE(ctrl.manager().workItem().findCondition(QStringLiteral("TaskName")), nullptr);
    window.action(QStringLiteral("ActionTaskListFilter_Clear"))->trigger();
    EXPECT_FALSE(ctrl.manager().workItem().findCondition(QStringLiteral("TaskName"))->isEmpty());
    window.action(QStringLiteral("ActionTaskTree_FilterClear"))->trigger();
    EXPECT_TRUE(ctrl.manager().workItem().findCondition(QStringLiteral("TaskName"))->isEmpty());

    window.setCurrentPage(TFrmMain::PageResourceList);
    window.runPageChange();
    EXPECT_EQ(binding.boundPage(), -1);
    EXPECT_EQ(ctrl.gridCtrl().grid(), nullptr);
    EXPECT_EQ(ctrl.presetsCtrl().picker(), nullptr);

    // The three grids keep their fold state and caption width in one file.
    QTemporaryDir dir;
    binding.grid(2)->gridModel()->setExpanded(QStringLiteral("VGridCalendar_catDate"), false);
    binding.grid(0)->setRowHeaderWidth(177);
    {
        QSettings file(dir.filePath(QStringLiteral("FrmMain.dsk")), QSettings::IniFormat);
        binding.saveLayout(file);
    }
    QSettings file(dir.filePath(QStringLiteral("FrmMain.dsk")), QSettings::IniFormat);
    EXPECT_FALSE(file.value(QStringLiteral("VGridCalendar/VGridCalendar_catDate")).toBool());
    EXPECT_EQ(file.value(QStringLiteral("VGridTaskList/RowHeaderWidth")).toInt(), 177);
}

TEST_F(FilterPanel, CheckListWorksFromTheKeyboard)
{
    TOvArrayFilterDataObject object;
    object.addItem(QStringLiteral("1"), QStringLiteral("Sales"));
    object.addItem(QStringLiteral("2"), QStringLiteral("Support"));
    object.addItem(QStringLiteral("3"), QStringLiteral("Research"));
    TFrmEditFilterCheckList dialog(db.dm, db.dialogs);
    dialog.loadObject(&object);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    ASSERT_EQ(QApplication::focusWidget(), dialog.list());
    // The arrows move through the two columns as they are drawn.
    QTest::keyClick(dialog.list(), Qt::Key_Right);
    QTest::keyClick(dialog.list(), Qt::Key_Space);
    QTest::keyClick(dialog.list(), Qt::Key_Left);
    QTest::keyClick(dialog.list(), Qt::Key_Down);
    QTest::keyClick(dialog.list(), Qt::Key_Space);
    QTest::keyClick(dialog.list(), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(object.checkedValues(), (QStringList{QStringLiteral("2"), QStringLiteral("3")}));
}

TEST_F(FilterPanel, AutomaticApplyFollowsEveryKeystrokeOfTheNameRow)
{
    TFilterClient client(db, db.bus);
    client.ctrl.setCurrentUserId(2);
    client.ctrl.manager().setRealTimeUpdateQuery(false);
    client.actions[7]->trigger(); // switches automatic applying on
    ASSERT_TRUE(client.ctrl.manager().realTimeUpdateQuery());
    EXPECT_TRUE(client.actions[7]->isChecked());
    client.grid.show();
    ASSERT_TRUE(client.grid.editRow(client.row("Name")));
    auto *edit = qobject_cast<QLineEdit *>(client.grid.openEditor());
    ASSERT_NE(edit, nullptr);
    client.applied.clear();
    QTest::keyClicks(edit, "ab");
    ASSERT_EQ(client.applied.size(), 2);
    EXPECT_TRUE(client.applied[0].contains(QStringLiteral("'%A%'"))) << client.applied[0].toStdString();
    EXPECT_TRUE(client.applied[1].contains(QStringLiteral("'%AB%'"))) << client.applied[1].toStdString();
    EXPECT_EQ(edit->text(), QStringLiteral("ab"));

    client.actions[7]->trigger(); // off again: typing changes the filter, Apply shows it
    client.applied.clear();
    QTest::keyClicks(edit, "c");
    EXPECT_TRUE(client.applied.isEmpty());
    EXPECT_FALSE(client.ctrl.manager().realTimeUpdateQuery());
    EXPECT_TRUE(client.ctrl.manager().isModified()) << client.ctrl.manager().getWhere().toStdString();
    EXPECT_TRUE(client.actions[1]->isEnabled());
    client.actions[1]->trigger();
    ASSERT_EQ(client.applied.size(), 1);
    EXPECT_TRUE(client.applied[0].contains(QStringLiteral("'%ABC%'")));
}
