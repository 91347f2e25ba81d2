// The filter panels and the custom fields command in the loaded main window, against a real
// database: what the panel, a preset, a column header and a folder panel set narrows the task
// views, and the custom field definitions open for administrators only.
#include "tests/ui/StartupTestSupport.h"
#include "tests/ui/TaskTestSupport.h"

#include "data/PasswordHash.h"
#include "domain/customfields/CustomFields.h"
#include "domain/customfields/OvCustomFiledsCtrl.h"
#include "domain/filter/OvFilterConditions.h"
#include "domain/settings/Settings.h"
#include "ui/customfields/CustomFieldsCommand.h"
#include "ui/customfields/FrmCustomFieldsEdit.h"
#include "ui/customfields/FrmEditCustomFieldOne.h"
#include "ui/filters/FilterPanelsLoader.h"
#include "ui/filters/FrmEditDateFilter.h"
#include "ui/filters/FrmEditFilterCheckList.h"
#include "ui/filters/ORPFilterCtrl.h"
#include "ui/filters/OvFilterPanelBinding.h"
#include "ui/framework/GridViewCtrlHelper.h"
#include "ui/main/Main.h"
#include "ui/startup/dm_prop_u.h"
#include "ui/tasks/TaskGridViewCtrl.h"
#include "ui/tasks/TaskGroupCtrl.h"
#include "ui/tasks/TaskViewsLoader.h"
#include "ui/tasks/TreeViewCtrl.h"
#include "widgets/grid/OvFilterPopup.h"
#include "widgets/grid/OvGridView.h"
#include "widgets/propertygrid/OvPropertyGrid.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

QList<qint64> sorted(QList<qint64> ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The ids a task view's dataset holds, read to the end.
QList<qint64> listedIds(TOvBaseTaskViewCtrl &view)
{
    QList<qint64> ids;
    TOvQueryDataSet *dataSet = view.dataSet();
    const int rows = dataSet->rowCount();
    dataSet->fetchUpTo(rows - 1);
    for (int i = 0; i < rows; ++i)
        ids.append(dataSet->value(i, QStringLiteral("ID")).toLongLong());
    return sorted(ids);
}

// A database with a few tasks, and the program started on it up to the loaded main window.
class FilterWire : public ::testing::Test
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_env.programFile = m_dir.filePath(QStringLiteral("opt/bin/orvanplan"));
        m_env.dataHome = m_dir.filePath(QStringLiteral("data"));
        m_env.configHome = m_dir.filePath(QStringLiteral("config"));
        m_env.shareFolder = m_dir.filePath(QStringLiteral("opt/share/orvanplan"));
        sales = db.addGroup(db.root(), QStringLiteral("Sales"));
        office = db.addGroup(db.root(), QStringLiteral("Office"));
        report = db.addTask(sales, QStringLiteral("Monthly report"), 700);
        draft = db.addTask(office, QStringLiteral("Report draft"), 300);
        invoice = db.addTask(sales, QStringLiteral("Invoice"), 700);
        db.execute(
            QStringLiteral("insert into resources (id, name, is_user, is_resource, is_admin, is_delete, "
                           "pswd) values (5001, 'Zoe', 1, 1, 0, 0, :p)"),
            {{QStringLiteral("p"), passwordHash(QStringLiteral("zoe"))}});
    }

    void TearDown() override
    {
        if (m_prop) {
            m_prop->shutdown();
            m_prop->setMainWindow(nullptr);
        }
        m_main.reset();
        m_dm.reset();
        m_prop.reset();
    }

    TFrmMain &loaded(qint64 user)
    {
        TSettings file(TOvAppFolders(m_env).settingsFile());
        const QString section = QStringLiteral("Database");
        file.writeValue(section, QStringLiteral("URL"), db.testDb.path());
        file.writeValue(section, QStringLiteral("user"), QString::fromLatin1(TOvTestDatabase::User));
        file.writeValue(section, QStringLiteral("password"), QString::fromLatin1(TOvTestDatabase::Password));
        file.writeValue(section, QStringLiteral("remember"), true);
        file.writeValue(section, QStringLiteral("LastUserID"), int(user));
        file.save();
        m_prop = std::make_unique<Tdm_prop>(TOvAppFolders(m_env), std::make_unique<TOvNoSecretStore>());
        m_dm = std::make_unique<Tdm_db>(m_dialogs, m_prop->session());
        m_dm->setErrorLogPath(m_dir.filePath(QStringLiteral("sql_error.log")));
        m_prop->setDatabase(m_dm.get());
        m_prop->setDialogs(&m_dialogs);
        m_prop->setKeyboardModifiersQuery([] { return Qt::NoModifier; });
        m_prop->setExitHandler([](int) {});
        EXPECT_TRUE(m_prop->startCheck()) << m_dialogs.shown.join(u'|').toStdString();
        m_main = std::make_unique<TFrmMain>();
        m_prop->setMainWindow(m_main.get());
        EXPECT_TRUE(m_prop->startupLoad()) << m_dialogs.shown.join(u'|').toStdString();
        m_main->setCurrentPage(TFrmMain::PageTaskList);
        return *m_main;
    }

    TORPFilterCtrl &filter() { return *m_prop->filterPanels()->filterCtrl(); }
    TOvTaskGridViewCtrl &list() { return *m_prop->taskViews()->taskList(); }
    TOvTreeViewCtrl &tree() { return *m_prop->taskViews()->taskTree(); }
    QAction *action(const char *name) { return m_main->action(QLatin1String(name)); }
    // Types into a row of a page's filter panel.
    void setRow(int page, const char *row, const QVariant &value)
    {
        TOvPropertyGrid *grid = m_prop->filterPanels()->binding()->grid(page);
        ASSERT_NE(grid, nullptr);
        grid->gridModel()->setValue(grid->objectName() + QLatin1Char('_') + QLatin1String(row), value);
    }
    QList<qint64> nameLike(const QString &text)
    {
        QList<qint64> ids;
        for (qint64 id : {report, draft, invoice})
            if (db.column(id, "name").toString().contains(text, Qt::CaseInsensitive))
                ids.append(id);
        return sorted(ids);
    }

    TTaskDbFixture db;
    qint64 sales = 0, office = 0, report = 0, draft = 0, invoice = 0;
    QTemporaryDir m_dir;
    TOvAppFolders::TEnvironment m_env;
    startuptest::TRecordingDialogs m_dialogs;
    std::unique_ptr<Tdm_prop> m_prop;
    std::unique_ptr<Tdm_db> m_dm;
    std::unique_ptr<TFrmMain> m_main;
};

} // namespace

TEST_F(FilterWire, ThePanelNarrowsTheTaskListAndTheTaskTree)
{
    loaded(TTaskDbFixture::Admin);
    EXPECT_EQ(listedIds(list()), sorted({report, draft, invoice}));

    setRow(TFrmMain::PageTaskList, "Name", QStringLiteral("report"));
    // Applied at once with automatic applying, else by the Apply command.
    if (action("ActionTaskListFilter_Apply")->isEnabled())
        action("ActionTaskListFilter_Apply")->trigger();
    EXPECT_EQ(listedIds(list()), nameLike(QStringLiteral("report")));

    // The tree is narrowed by the same filter once its page shows; the groups stay.
    m_main->setCurrentPage(TFrmMain::PageTaskTree);
    const QList<qint64> treeIds = listedIds(tree());
    EXPECT_TRUE(treeIds.contains(report));
    EXPECT_TRUE(treeIds.contains(draft));
    EXPECT_FALSE(treeIds.contains(invoice));

    // Clearing on the tree's panel brings everything back on the list too.
    action("ActionTaskTree_FilterClear")->trigger();
    m_main->setCurrentPage(TFrmMain::PageTaskList);
    EXPECT_EQ(listedIds(list()), sorted({report, draft, invoice}));
    EXPECT_TRUE(m_dialogs.errors.isEmpty()) << m_dialogs.errors.join(u'|').toStdString();
}

TEST_F(FilterWire, APresetIsSavedAndAppliedFromThePicker)
{
    TFrmMain &main = loaded(TTaskDbFixture::Admin);
    setRow(TFrmMain::PageTaskList, "Name", QStringLiteral("invoice"));
    filter().presetsCtrl().setNameAsker([](QWidget *) { return QStringLiteral("Invoices"); });
    ASSERT_TRUE(action("ActionTaskList_FilterNew")->isEnabled());
    action("ActionTaskList_FilterNew")->trigger();
    QComboBox *picker = main.filterPicker(TFrmMain::PageTaskList);
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->count(), 1);
    EXPECT_EQ(picker->itemText(0), QStringLiteral("Invoices"));
    EXPECT_TRUE(picker->isEnabled()) << "the user picks presets with it";

    action("ActionTaskListFilter_Clear")->trigger();
    EXPECT_EQ(listedIds(list()), sorted({report, draft, invoice}));
    emit picker->activated(0);
    EXPECT_EQ(listedIds(list()), QList<qint64>{invoice});

    // The preset is stored: the tree's picker lists it and applies it there.
    m_main->setCurrentPage(TFrmMain::PageTaskTree);
    QComboBox *treePicker = main.filterPicker(TFrmMain::PageTaskTree);
    ASSERT_NE(treePicker, nullptr);
    EXPECT_EQ(treePicker->count(), 1);
    EXPECT_TRUE(treePicker->isEnabled());
    const int stored = db.scalar(QStringLiteral("select count(*) from filters")).toInt();
    EXPECT_GE(stored, 1);
}

TEST_F(FilterWire, AColumnHeaderPickNarrowsTheListAndAllResetsIt)
{
    loaded(TTaskDbFixture::Admin);
    TOvGridView *grid = list().gridHelper().grid();
    ASSERT_NE(grid, nullptr);
    const QString column = QStringLiteral("GVColumn_PRIORITY");

    auto pick = [&](const QStringList &texts) {
        grid->openColumnFilter(column);
        auto *popup = grid->findChild<TOvFilterPopup *>();
        ASSERT_NE(popup, nullptr);
        QStringList offered;
        for (int i = 0; i < popup->list()->count(); ++i) {
            QListWidgetItem *item = popup->list()->item(i);
            offered << item->text();
            // The levels show the pictures of the priority column (Normal has none there).
            if (i > 0 && item->text() != QLatin1String("Normal")) {
                EXPECT_FALSE(item->icon().isNull()) << item->text().toStdString();
            }
            item->setCheckState(texts.contains(item->text()) ? Qt::Checked : Qt::Unchecked);
        }
        EXPECT_EQ(offered.value(0), QStringLiteral("(All)"));
        popup->okButton()->click();
        delete popup;
    };
    EXPECT_TRUE(grid->outerFilteredFields().isEmpty());
    pick({QStringLiteral("High")});
    EXPECT_EQ(listedIds(list()), sorted({report, invoice}));
    EXPECT_TRUE(grid->columnFilters().isEmpty()) << "the database filters, not the loaded rows";
    // The header shows the filter; the panel's Name row narrows no column.
    EXPECT_EQ(grid->outerFilteredFields(), QStringList{QStringLiteral("PRIORITY")});
    setRow(TFrmMain::PageTaskList, "Name", QStringLiteral("report"));
    EXPECT_EQ(grid->outerFilteredFields(), QStringList{QStringLiteral("PRIORITY")});
    setRow(TFrmMain::PageTaskList, "Name", QString());

    // A second pick adds to the first; "(All)" lifts the condition.
    pick({QStringLiteral("Low")});
    EXPECT_EQ(listedIds(list()), sorted({report, draft, invoice}));
    pick({QStringLiteral("(All)")});
    action("ActionTaskListFilter_Clear")->trigger();
    pick({QStringLiteral("Low")});
    EXPECT_EQ(listedIds(list()), QList<qint64>{draft});
    pick({QStringLiteral("(All)")});
    EXPECT_EQ(listedIds(list()), sorted({report, draft, invoice}));
    EXPECT_TRUE(grid->outerFilteredFields().isEmpty());
    EXPECT_TRUE(m_dialogs.errors.isEmpty()) << m_dialogs.errors.join(u'|').toStdString();
}

// Each row kind of the panel, set as a person sets it; the list then holds exactly the tasks
// that the filter's own SQL selects from the view.
struct TRowCase
{
    const char *label;
    const char *row;
    // Types into the row (null: the row's pop-up is used).
    std::function<QVariant(FilterWire &)> typed;
    // Drives the row's pop-up.
    std::function<void(TFrmBaseEdit &)> popup;
    // Whether the case selects some but not all of the three tasks.
    bool narrows;
};

void checkItem(TFrmBaseEdit &form, const char *text)
{
    auto &list = static_cast<TFrmEditFilterCheckList &>(form);
    const auto found = list.list()->findItems(QString::fromLatin1(text), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text;
    found.first()->setCheckState(Qt::Checked);
}

void relative(TFrmBaseEdit &form, int index)
{
    auto &date = static_cast<TFrmEditDateFilter &>(form);
    date.modeButton(1)->setChecked(true);
    date.relativeCombo()->setCurrentIndex(index);
}

class FilterWireRows : public FilterWire, public ::testing::WithParamInterface<TRowCase>
{
protected:
    // Statuses, owners, assignees and due dates that tell the three tasks apart.
    void SetUp() override
    {
        FilterWire::SetUp();
        db.execute(QStringLiteral("update resources set department = 'Sales' where id = 5001"));
        db.execute(QStringLiteral("update tasks set id_owner = 5001 where id = :id"),
                   {{QStringLiteral("id"), draft}});
        db.execute(QStringLiteral("insert into assignments (id_task, id_resource) values (:id, 5001)"),
                   {{QStringLiteral("id"), invoice}});
        db.execute(
            QStringLiteral("update tasks set id_status = (select first 1 id from statuses where name = "
                           "'In Progress') where id = :id"),
            {{QStringLiteral("id"), invoice}});
        db.execute(QStringLiteral(
                       "update tasks set due_date = current_date + 1, is_have_duedate = 1 where id = :id"),
                   {{QStringLiteral("id"), report}});
    }

    // The view's tasks that the WHERE selects, as the task list reads them.
    QList<qint64> selectedBy(const QString &where)
    {
        QList<qint64> ids;
        TFbQuery query(m_dm->tr_r());
        query.execute(
            QStringLiteral("select id from mv_tasks where is_delete=0 and task_type=2 and (%1)").arg(where));
        while (query.next())
            ids.append(query.value(0).toLongLong());
        return sorted(ids);
    }
};

TEST_P(FilterWireRows, TheListShowsWhatTheFiltersSqlSelects)
{
    const TRowCase &c = GetParam();
    loaded(TTaskDbFixture::Admin);
    TORPFilterCtrl &ctrl = filter();
    bool opened = false;
    ctrl.setPopupRunner([&](const QString &formClass, IOvDataObjectToString &object, int, QWidget *) {
        TFrmBaseEdit *form = ctrl.popupForms().form(formClass);
        if (!form || !c.popup)
            return false;
        opened = true;
        form->loadObject(&object);
        c.popup(*form);
        form->executeOk();
        return form->result() == QDialog::Accepted;
    });
    if (c.typed) {
        setRow(TFrmMain::PageTaskList, c.row, c.typed(*this));
    } else {
        TOvPropertyGrid *grid = m_prop->filterPanels()->binding()->grid(TFrmMain::PageTaskList);
        ASSERT_TRUE(
            ctrl.gridCtrl().openRowEditor(grid->objectName() + QLatin1Char('_') + QLatin1String(c.row)))
            << c.label;
        EXPECT_TRUE(opened) << c.label;
    }
    // Automatic applying is on after loading: the list has followed already.
    const QString where = ctrl.manager().getWhere();
    ASSERT_FALSE(where.isEmpty()) << c.label;
    const QList<qint64> expected = selectedBy(where);
    EXPECT_EQ(listedIds(list()), expected) << c.label << "\n" << where.toStdString();
    if (c.narrows) {
        EXPECT_FALSE(expected.isEmpty()) << c.label;
        EXPECT_LT(expected.size(), 3) << c.label;
    }
    EXPECT_TRUE(m_dialogs.errors.isEmpty()) << m_dialogs.errors.join(u'|').toStdString();
}

const TRowCase RowCases[] = {
    {"name", "Name", [](FilterWire &) { return QVariant(QStringLiteral("report")); }, {}, true},
    {"task number",
     "ID",
     [](FilterWire &f) { return QVariant(f.db.column(f.draft, "task_number").toInt()); },
     {},
     true},
    {"status", "Status", {}, [](TFrmBaseEdit &form) { checkItem(form, "In Progress"); }, true},
    {"priority", "Priority", {}, [](TFrmBaseEdit &form) { checkItem(form, "High"); }, true},
    {"owner", "Owner", {}, [](TFrmBaseEdit &form) { checkItem(form, "Zoe"); }, true},
    {"assignment", "Assignment", {}, [](TFrmBaseEdit &form) { checkItem(form, "Zoe"); }, true},
    {"department", "Department", {}, [](TFrmBaseEdit &form) { checkItem(form, "Sales"); }, true},
    {"due date tomorrow",
     "DateRange",
     {},
     [](TFrmBaseEdit &form) {
         relative(form, 2);
         static_cast<TFrmEditDateFilter &>(form).showEmptyBox()->setChecked(false);
     },
     true},
    {"created today", "DateCreated", {}, [](TFrmBaseEdit &form) { relative(form, 1); }, false},
    {"modified last year", "DateModified", {}, [](TFrmBaseEdit &form) { relative(form, 5); }, false},
};

INSTANTIATE_TEST_SUITE_P(Rows, FilterWireRows, ::testing::ValuesIn(RowCases),
                         [](const auto &info) { return "Case" + std::to_string(info.index); });

TEST_F(FilterWire, ACustomFieldOfEachTypeMadeInTheDialogsBecomesAColumnAndAFilterRow)
{
    loaded(TTaskDbFixture::Admin);
    TOvCustomFieldsCommand *command = m_prop->filterPanels()->customFieldsCommand();
    ASSERT_NE(command, nullptr);
    const int kinds = 7;
    command->setDialog([&](TCustomFieldsDataObject &copy) {
        TCustomFieldsEditDataObject data;
        data.copy = &copy;
        TFrmCustomFieldsEdit dialog(*m_dm, m_dialogs);
        int next = 0;
        dialog.setFieldDialog([&](TCustomFieldsDataObjectItem &item) {
            TCustomFieldOneDataObject one;
            one.item = item;
            TFrmEditCustomFieldOne editor(*m_dm, m_dialogs);
            editor.loadObject(&one);
            editor.titleEdit()->setText(QStringLiteral("Field %1").arg(next));
            editor.typeCombo()->setCurrentIndex(next++);
            editor.executeOk();
            item = one.item;
            return editor.result() == QDialog::Accepted;
        });
        dialog.loadObject(&data);
        for (int i = 0; i < kinds; ++i)
            dialog.newField();
        dialog.executeOk();
        return dialog.result() == QDialog::Accepted;
    });
    action("ActionCutomFiledsEdit")->trigger();
    ASSERT_TRUE(m_dialogs.errors.isEmpty()) << m_dialogs.errors.join(u'|').toStdString();

    const TCFManager &fields = m_prop->customFieldsCtrl()->manager();
    ASSERT_EQ(fields.fieldCount(), kinds);
    TOvGridView *grid = list().gridHelper().grid();
    TOvPropertyGrid *panel = m_prop->filterPanels()->binding()->grid(TFrmMain::PageTaskList);
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(panel, nullptr);
    for (int i = 0; i < fields.fieldCount(); ++i) {
        const TCFField *field = fields.fieldAt(i);
        SCOPED_TRACE(field->title().toStdString());
        EXPECT_EQ(field->kind(), i);
        EXPECT_TRUE(grid->hasColumn(QStringLiteral("GVColumn_CF_") + field->id()));
        const QString row = panel->objectName() + QStringLiteral("_CFID_") + field->id();
        ASSERT_TRUE(panel->gridModel()->contains(row));
        EXPECT_TRUE(panel->gridModel()->isRowVisible(row));
        EXPECT_EQ(panel->gridModel()->caption(row), field->title());
    }
    // The list reads the new columns from the database without an error.
    EXPECT_EQ(listedIds(list()), sorted({report, draft, invoice}));

    // The date field's header filter sets the field's condition: no task has a value yet.
    const TCFField *date = fields.fieldAt(cfkDate);
    grid->openColumnFilter(QStringLiteral("GVColumn_CF_") + date->id());
    auto *popup = grid->findChild<TOvFilterPopup *>();
    ASSERT_NE(popup, nullptr);
    const auto today = popup->list()->findItems(QStringLiteral("Today"), Qt::MatchExactly);
    ASSERT_EQ(today.size(), 1);
    today.first()->setCheckState(Qt::Checked);
    popup->okButton()->click();
    delete popup;
    auto *condition = dynamic_cast<TOvFilterCondition_Date *>(
        filter().manager().workItem().findCondition(QStringLiteral("Condition_CFID_") + date->id()));
    ASSERT_NE(condition, nullptr);
    EXPECT_EQ(condition->dateRangeKind(), int(TOvFilterCondition_Date::Today));
    EXPECT_EQ(grid->outerFilteredFields(), QStringList{QStringLiteral("CF_") + date->id()});
    EXPECT_TRUE(listedIds(list()).isEmpty());
    EXPECT_TRUE(m_dialogs.errors.isEmpty()) << m_dialogs.errors.join(u'|').toStdString();
}

TEST_F(FilterWire, TheFolderPanelSetsTheSameFilter)
{
    loaded(TTaskDbFixture::Admin);
    TOvTaskGroupCtrl &groups = *m_prop->taskViews()->taskGroups();
    EXPECT_EQ(groups.filterSet(), &filter().manager());
    TOvFilterCondition_Array *condition = groups.groupCondition();
    ASSERT_NE(condition, nullptr);
    filter().manager().beginUpdate();
    condition->addValue(QString::number(office));
    filter().manager().endUpdate();
    filter().manager().apply();
    EXPECT_EQ(listedIds(list()), QList<qint64>{draft});
    // The tree shows the whole hierarchy whatever the folder panel chose.
    m_main->setCurrentPage(TFrmMain::PageTaskTree);
    EXPECT_TRUE(listedIds(tree()).contains(report));
    m_main->setCurrentPage(TFrmMain::PageTaskList);
    action("ActionTaskList_GroupClearFilterAll")->trigger();
    EXPECT_EQ(listedIds(list()), sorted({report, draft, invoice}));
}

struct TCommandCase
{
    qint64 user;
    bool opens;
};

class FilterWireCommand : public FilterWire, public ::testing::WithParamInterface<TCommandCase>
{
};

TEST_P(FilterWireCommand, TheCustomFieldsCommandOpensForAdministratorsOnly)
{
    loaded(GetParam().user);
    QAction *edit = action("ActionCutomFiledsEdit");
    ASSERT_NE(edit, nullptr);
    m_main->updateWindowActions();
    EXPECT_EQ(edit->isEnabled(), GetParam().opens);
    int shown = 0;
    m_prop->filterPanels()->customFieldsCommand()->setDialog([&](TCustomFieldsDataObject &) {
        ++shown;
        return false;
    });
    m_prop->filterPanels()->customFieldsCommand()->execute();
    EXPECT_EQ(shown, GetParam().opens ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Users, FilterWireCommand,
                         ::testing::Values(TCommandCase{TTaskDbFixture::Admin, true},
                                           TCommandCase{5001, false}));
