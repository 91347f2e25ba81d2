// The "Custom Fields" page of the item editor: one row per field with the editor of its type,
// values read, checked and written in the editor's save, against a real database.

#include "domain/customfields/CustomFields.h"
#include "domain/customfields/OvCustomFieldValues.h"
#include "domain/customfields/OvCustomFiledsCtrl.h"
#include "domain/workflow/OvWorkflow.h"
#include "tests/ui/EditorTestSupport.h"
#include "ui/customfields/OvCustomFieldRowsCtrl.h"
#include "ui/items/FrmBaseEditItem.h"
#include "ui/items/OvItemEditorFactory.h"
#include "widgets/propertygrid/OvPropertyGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

class ItemEditorCustomFields : public ::testing::Test
{
protected:
    void SetUp() override
    {
        statuses.load();
        factory.setCustomFields(&fields.manager());
    }

    TCFField &addField(quint8 kind, const QString &title, bool active = true, bool required = false,
                       const QVariant &defaultValue = {})
    {
        TCFManager &manager = fields.manager();
        TCFFieldUpdate bracket(manager);
        TCFField &field = manager.addField(kind);
        field.setTitle(title);
        field.setActive(active);
        field.setRequared(required);
        field.setDefaultValue(defaultValue);
        if (kind == cfkList) {
            field.addListItem(QStringLiteral("3"), QStringLiteral("Small"));
            field.addListItem(QStringLiteral("10"), QStringLiteral("Large"));
        }
        return field;
    }

    std::unique_ptr<TFrmBaseEditItem> open(int type, qint64 id = 0)
    {
        auto editor = factory.create(type);
        editor->setEventManager(&db.bus);
        editor->load(id);
        return editor;
    }

    TOvPropertyGridModel &grid(TFrmBaseEditItem &editor) { return *editor.customFieldsGrid()->gridModel(); }

    // The stored value of a field for a task; invalid when there is no row.
    QVariant stored(const TCFField &field, qint64 task)
    {
        return db.scalar(QStringLiteral("select first 1 val from %1 where id_task=:t and id_cf=:f")
                             .arg(CFTypes::valueTable(field.kind())),
                         {{QStringLiteral("t"), task}, {QStringLiteral("f"), field.numericId()}});
    }
    int rowsOf(const TCFField &field, qint64 task)
    {
        return db
            .scalar(QStringLiteral("select count(*) from %1 where id_task=:t and id_cf=:f")
                        .arg(CFTypes::valueTable(field.kind())),
                    {{QStringLiteral("t"), task}, {QStringLiteral("f"), field.numericId()}})
            .toInt();
    }

    TEditorDbFixture db;
    TOvStatusManager statuses{&db.dm.tr_r()};
    TOvCustomFiledsCtrl fields{db.dm, nullptr};
    TOvItemEditorFactory factory{db.dm, db.dialogs, db.session, statuses};
};

// What a person does in a row's open cell editor.
struct TValueCase
{
    const char *label;
    quint8 kind;
    std::function<void(QWidget *date, QWidget *time)> type;
    QVariant expected; // the stored value
};

void PrintTo(const TValueCase &c, std::ostream *os)
{
    *os << c.label;
}

class ItemEditorCustomFieldValue : public ItemEditorCustomFields,
                                   public ::testing::WithParamInterface<TValueCase>
{
};

TEST_P(ItemEditorCustomFieldValue, TypedValueIsStoredAndShownAgain)
{
    const TValueCase &c = GetParam();
    TCFField &field = addField(c.kind, QStringLiteral("Extra"));
    const QString row = TOvCustomFieldRowsCtrl::rowName(field.id());
    auto editor = open(TFrmBaseEditItem::ItemTask);
    editor->show();
    ASSERT_TRUE(editor->pages()->isTabVisible(editor->pages()->indexOf(editor->customFieldsPage())));
    editor->pages()->setCurrentWidget(editor->customFieldsPage());
    EXPECT_EQ(grid(*editor).caption(row), QStringLiteral("Extra:"));
    EXPECT_TRUE(grid(*editor).value(row).isNull());
    editor->nameEdit()->setText(QStringLiteral("With a value"));

    TOvPropertyGrid *view = editor->customFieldsGrid();
    ASSERT_TRUE(view->editRow(row));
    QWidget *date = view->openEditor();
    QWidget *time = nullptr;
    if (c.kind == cfkDateTime) {
        c.type(date, nullptr);
        view->postEditor();
        EXPECT_EQ(grid(*editor).caption(TOvCustomFieldRowsCtrl::timeRowName(field.id())),
                  QStringLiteral("Time:"));
        ASSERT_TRUE(view->editRow(TOvCustomFieldRowsCtrl::timeRowName(field.id())));
        time = view->openEditor();
        date = nullptr;
    }
    c.type(date, time);
    editor->executeOk();
    ASSERT_TRUE(db.dialogs.infos.isEmpty()) << db.dialogs.infos.join(u'|').toStdString();
    ASSERT_TRUE(db.dialogs.errors.isEmpty()) << db.dialogs.errors.join(u'|').toStdString();
    const qint64 task = editor->recordId();
    ASSERT_GT(task, 0);
    EXPECT_EQ(stored(field, task), c.expected);

    // Reopened, the editor shows what was stored, and the change log names the field.
    auto again = open(TFrmBaseEditItem::ItemTask, task);
    TOvCustomFieldValues *values = again->customFieldValues();
    ASSERT_NE(values, nullptr);
    const int index = values->indexOfField(field.id());
    ASSERT_GE(index, 0);
    EXPECT_EQ(values->row(index).fieldValue(), c.expected);
    EXPECT_FALSE(grid(*again).value(row).isNull());
    again->customFieldsGrid()->setCurrentIndex(grid(*again).indexOfName(row, 1));
    again->clearCustomFieldButton()->click();
    EXPECT_TRUE(again->modified());
    again->executeOk();
    EXPECT_EQ(rowsOf(field, task), 1); // the row stays with no value
    EXPECT_TRUE(stored(field, task).isNull());
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from task_log_s S join task_log L on L.id = "
                                       "S.id_task_log where L.id_task=:t and S.field_name=:f"),
                        {{QStringLiteral("t"), task},
                         {QStringLiteral("f"), QVariant(QStringLiteral("CF") + field.id())}})
                  .toInt(),
              1);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ItemEditorCustomFieldValue,
    ::testing::Values(TValueCase{"Integer", cfkInteger,
                                 [](QWidget *e, QWidget *) {
                                     auto *spin = qobject_cast<QSpinBox *>(e);
                                     ASSERT_NE(spin, nullptr);
                                     spin->selectAll();
                                     QTest::keyClicks(spin, "-417");
                                 },
                                 -417},
                      TValueCase{"String", cfkString,
                                 [](QWidget *e, QWidget *) {
                                     auto *edit = qobject_cast<QLineEdit *>(e);
                                     ASSERT_NE(edit, nullptr);
                                     EXPECT_EQ(edit->maxLength(), 255);
                                     QTest::keyClicks(edit, "O'Hara");
                                 },
                                 QStringLiteral("O'Hara")},
                      TValueCase{"Date", cfkDate,
                                 [](QWidget *e, QWidget *) {
                                     auto *date = qobject_cast<QDateEdit *>(e);
                                     ASSERT_NE(date, nullptr);
                                     date->setDate(QDate(2024, 3, 5));
                                 },
                                 QDate(2024, 3, 5)},
                      TValueCase{"Time", cfkTime,
                                 [](QWidget *e, QWidget *) {
                                     auto *time = qobject_cast<QTimeEdit *>(e);
                                     ASSERT_NE(time, nullptr);
                                     time->setTime(QTime(17, 5));
                                 },
                                 QTime(17, 5)},
                      TValueCase{"DateAndTime", cfkDateTime,
                                 [](QWidget *date, QWidget *time) {
                                     if (date)
                                         qobject_cast<QDateEdit *>(date)->setDate(QDate(2024, 3, 5));
                                     if (time)
                                         qobject_cast<QTimeEdit *>(time)->setTime(QTime(9, 30));
                                 },
                                 QDateTime(QDate(2024, 3, 5), QTime(9, 30))},
                      TValueCase{"List", cfkList,
                                 [](QWidget *e, QWidget *) {
                                     auto *combo = qobject_cast<QComboBox *>(e);
                                     ASSERT_NE(combo, nullptr);
                                     ASSERT_EQ(combo->count(), 2);
                                     EXPECT_EQ(combo->itemText(1), QStringLiteral("Large"));
                                     combo->setCurrentIndex(1);
                                     emit combo->activated(1);
                                 },
                                 10},
                      TValueCase{"Currency", cfkCurrency,
                                 [](QWidget *e, QWidget *) {
                                     auto *amount = qobject_cast<QDoubleSpinBox *>(e);
                                     ASSERT_NE(amount, nullptr);
                                     amount->setValue(19.99);
                                 },
                                 19.99}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(ItemEditorCustomFields, ANewTaskStartsWithTheDefaultsAndStoresThem)
{
    const TCFField &number = addField(cfkInteger, QStringLiteral("Count"), true, false, 7);
    const TCFField &text = addField(cfkString, QStringLiteral("Code"), true, false, QStringLiteral("A-1"));
    const TCFField &moment = addField(cfkDateTime, QStringLiteral("Meeting"), true, false,
                                      QDateTime(QDate(2025, 1, 2), QTime(8, 15)));
    const TCFField &size = addField(cfkList, QStringLiteral("Size"), true, false, 3);
    const TCFField &hidden = addField(cfkCurrency, QStringLiteral("Cost"), false, false, 2.5);
    const TCFField &none = addField(cfkDate, QStringLiteral("Checked"));
    auto editor = open(TFrmBaseEditItem::ItemTask);
    TOvPropertyGridModel &rows = grid(*editor);
    EXPECT_EQ(rows.value(TOvCustomFieldRowsCtrl::rowName(number.id())), QVariant(7));
    EXPECT_EQ(rows.displayText(TOvCustomFieldRowsCtrl::rowName(size.id())), QStringLiteral("Small"));
    EXPECT_EQ(rows.value(TOvCustomFieldRowsCtrl::timeRowName(moment.id())), QVariant(QTime(8, 15)));
    // An inactive field has no row to see, but its default is kept.
    EXPECT_FALSE(rows.isRowVisible(TOvCustomFieldRowsCtrl::rowName(hidden.id())));
    EXPECT_TRUE(rows.isRowVisible(TOvCustomFieldRowsCtrl::rowName(none.id())));

    editor->nameEdit()->setText(QStringLiteral("Defaults"));
    editor->executeOk();
    ASSERT_TRUE(db.dialogs.infos.isEmpty()) << db.dialogs.infos.join(u'|').toStdString();
    const qint64 task = editor->recordId();
    EXPECT_EQ(stored(number, task), QVariant(7));
    EXPECT_EQ(stored(text, task), QVariant(QStringLiteral("A-1")));
    EXPECT_EQ(stored(moment, task), QVariant(QDateTime(QDate(2025, 1, 2), QTime(8, 15))));
    EXPECT_EQ(stored(size, task), QVariant(3));
    EXPECT_EQ(stored(hidden, task), QVariant(2.5));
    EXPECT_EQ(rowsOf(none, task), 0);
}

TEST_F(ItemEditorCustomFields, AnEmptyRequiredFieldStopsTheSaveOnItsRow)
{
    const TCFField &first = addField(cfkString, QStringLiteral("Optional"));
    const TCFField &required = addField(cfkDateTime, QStringLiteral("Deadline"), true, true);
    addField(cfkInteger, QStringLiteral("Inactive and required"), false, true);
    const int before = db.scalar(QStringLiteral("select count(*) from tasks")).toInt();
    auto editor = open(TFrmBaseEditItem::ItemTask);
    editor->show();
    editor->nameEdit()->setText(QStringLiteral("Needs a deadline"));
    // A date alone does not fill a date and time that is required.
    grid(*editor).setValue(TOvCustomFieldRowsCtrl::rowName(required.id()), QDate(2024, 6, 1));
    editor->executeOk();
    EXPECT_EQ(db.dialogs.infos, QStringList({QStringLiteral("You need to fill 'Deadline'.")}));
    EXPECT_EQ(editor->pages()->currentWidget(), editor->customFieldsPage());
    EXPECT_EQ(editor->customFieldsGrid()->currentRowName(), TOvCustomFieldRowsCtrl::rowName(required.id()));
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from tasks")).toInt(), before);

    db.dialogs.infos.clear();
    grid(*editor).setValue(TOvCustomFieldRowsCtrl::timeRowName(required.id()), QTime(12, 0));
    editor->executeOk();
    EXPECT_TRUE(db.dialogs.infos.isEmpty()) << db.dialogs.infos.join(u'|').toStdString();
    EXPECT_EQ(stored(required, editor->recordId()), QVariant(QDateTime(QDate(2024, 6, 1), QTime(12, 0))));
    EXPECT_EQ(rowsOf(first, editor->recordId()), 0);
}

TEST_F(ItemEditorCustomFields, AFieldDeletedElsewhereWhileTheEditorIsOpenIsNeitherWrittenNorLogged)
{
    const TCFField &kept = addField(cfkInteger, QStringLiteral("Kept"));
    const TCFField &gone = addField(cfkString, QStringLiteral("Gone"));
    const qint64 goneId = gone.numericId();
    // A stored task with values in both fields.
    auto first = open(TFrmBaseEditItem::ItemTask);
    first->nameEdit()->setText(QStringLiteral("Shared"));
    grid(*first).setValue(TOvCustomFieldRowsCtrl::rowName(kept.id()), 1);
    grid(*first).setValue(TOvCustomFieldRowsCtrl::rowName(gone.id()), QStringLiteral("old"));
    first->executeOk();
    const qint64 task = first->recordId();
    ASSERT_EQ(stored(gone, task), QVariant(QStringLiteral("old")));
    first.reset();

    for (const qint64 id : {task, qint64(0)}) {
        SCOPED_TRACE(id ? "editing" : "new");
        if (id == 0)
            addField(cfkString, QStringLiteral("Gone too"));
        auto editor = open(TFrmBaseEditItem::ItemTask, id);
        const TCFField *doomed = id ? &gone : fields.manager().fieldAt(fields.manager().fieldCount() - 1);
        const QString doomedId = doomed->id();
        editor->nameEdit()->setText(QStringLiteral("Edited"));
        grid(*editor).setValue(TOvCustomFieldRowsCtrl::rowName(kept.id()), 2);
        grid(*editor).setValue(TOvCustomFieldRowsCtrl::rowName(doomedId), QStringLiteral("new"));
        // Another administrator deletes the definition; its values go with it.
        db.execute(QStringLiteral("execute procedure CUSTOM_FIELDS_D(:id)"),
                   {{QStringLiteral("id"), doomedId.toLongLong()}});
        editor->executeOk();
        EXPECT_TRUE(db.dialogs.errors.isEmpty()) << db.dialogs.errors.join(u'|').toStdString();
        EXPECT_FALSE(editor->isVisible());
        const qint64 saved = editor->recordId();
        ASSERT_GT(saved, 0);
        EXPECT_EQ(stored(kept, saved), QVariant(2));
        EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from cf_string where id_cf=:f"),
                            {{QStringLiteral("f"), doomedId.toLongLong()}})
                      .toInt(),
                  0);
        EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from task_log_s where field_name=:f"),
                            {{QStringLiteral("f"), QVariant(QStringLiteral("CF") + doomedId)}})
                      .toInt(),
                  0);
    }
    EXPECT_EQ(goneId, gone.numericId()); // still known to this client
}

TEST_F(ItemEditorCustomFields, ToDoHasNoPageButKeepsItsValuesAndIsNotHeldByRequiredFields)
{
    const TCFField &note = addField(cfkString, QStringLiteral("Note"));
    const TCFField &required = addField(cfkInteger, QStringLiteral("Required"), true, true);
    db.execute(QStringLiteral(
        "insert into tasks (id, id_parent, name, task_type, id_owner, priority, id_status) values "
        "(9300, (select id from tasks where id_parent is null), 'Call back', 4, 2, 500, "
        "(select min(id) from statuses where id_status_group = 4 and is_active = 1))"));
    db.execute(QStringLiteral("execute procedure CF_STRING_IU(9300, %1, 'kept')").arg(note.numericId()));
    auto editor = open(TFrmBaseEditItem::ItemToDo, 9300);
    EXPECT_FALSE(editor->pages()->isTabVisible(editor->pages()->indexOf(editor->customFieldsPage())));
    editor->nameEdit()->setText(QStringLiteral("Call back today"));
    editor->executeOk();
    EXPECT_TRUE(db.dialogs.infos.isEmpty()) << db.dialogs.infos.join(u'|').toStdString();
    EXPECT_EQ(stored(note, 9300), QVariant(QStringLiteral("kept")));
    EXPECT_EQ(rowsOf(required, 9300), 0);
    // A folder has no custom field values at all.
    auto folder = open(TFrmBaseEditItem::ItemFolder);
    EXPECT_EQ(folder->customFieldValues(), nullptr);
}

TEST_F(ItemEditorCustomFields, ACopyGetsTheValuesOfItsSourceAndTheSourceKeepsThem)
{
    const TCFField &code = addField(cfkString, QStringLiteral("Code"));
    auto source = open(TFrmBaseEditItem::ItemTask);
    source->nameEdit()->setText(QStringLiteral("Source"));
    grid(*source).setValue(TOvCustomFieldRowsCtrl::rowName(code.id()), QStringLiteral("S-1"));
    source->executeOk();
    const qint64 original = source->recordId();
    source.reset();

    auto copy = factory.create(TFrmBaseEditItem::ItemTask);
    copy->loadCopy(original);
    EXPECT_EQ(grid(*copy).value(TOvCustomFieldRowsCtrl::rowName(code.id())), QVariant(QStringLiteral("S-1")));
    grid(*copy).setValue(TOvCustomFieldRowsCtrl::rowName(code.id()), QStringLiteral("C-1"));
    copy->executeOk();
    ASSERT_GT(copy->recordId(), 0);
    EXPECT_NE(copy->recordId(), original);
    EXPECT_EQ(stored(code, copy->recordId()), QVariant(QStringLiteral("C-1")));
    EXPECT_EQ(stored(code, original), QVariant(QStringLiteral("S-1")));
}

TEST_F(ItemEditorCustomFields, TheCaptionColumnKeepsTheWidthTheUserGaveIt)
{
    addField(cfkString, QStringLiteral("A caption long enough to need a wide caption column"));
    {
        auto editor = open(TFrmBaseEditItem::ItemTask);
        editor->show();
        EXPECT_GT(editor->customFieldsGrid()->rowHeaderWidth(), 140) << "wide enough for the caption";
        editor->customFieldsGrid()->setRowHeaderWidth(210);
        editor->executeCancel();
    }
    auto again = open(TFrmBaseEditItem::ItemTask);
    again->show();
    EXPECT_EQ(again->customFieldsGrid()->rowHeaderWidth(), 210);
}

TEST_F(ItemEditorCustomFields, TabGoesFromRowToRowAndThenOutOfTheGrid)
{
    const TCFField &first = addField(cfkString, QStringLiteral("First"));
    const TCFField &second = addField(cfkInteger, QStringLiteral("Second"));
    auto editor = open(TFrmBaseEditItem::ItemTask);
    editor->show();
    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
    editor->pages()->setCurrentWidget(editor->customFieldsPage());
    TOvPropertyGrid *view = editor->customFieldsGrid();
    ASSERT_TRUE(view->editRow(TOvCustomFieldRowsCtrl::rowName(first.id())));
    view->openEditor()->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), "A");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(view->currentRowName(), TOvCustomFieldRowsCtrl::rowName(second.id()));
    EXPECT_EQ(grid(*editor).value(TOvCustomFieldRowsCtrl::rowName(first.id())),
              QVariant(QStringLiteral("A")));
    ASSERT_NE(view->openEditor(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QApplication::processEvents();
    QWidget *focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_FALSE(view->isAncestorOf(focus) || focus == view) << focus->metaObject()->className();
}

TEST_F(ItemEditorCustomFields, EnterAndEscapeInACellEditorStayInTheGrid)
{
    const TCFField &field = addField(cfkString, QStringLiteral("Code"));
    auto editor = open(TFrmBaseEditItem::ItemTask);
    editor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    editor->nameEdit()->setText(QStringLiteral("Keys"));
    editor->pages()->setCurrentWidget(editor->customFieldsPage());
    const QString row = TOvCustomFieldRowsCtrl::rowName(field.id());
    ASSERT_TRUE(editor->customFieldsGrid()->editRow(row));
    QWidget *cell = editor->customFieldsGrid()->openEditor();
    ASSERT_NE(cell, nullptr);
    cell->setFocus();
    QTest::keyClicks(cell, "X9");
    QTest::keyClick(cell, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(grid(*editor).value(row), QVariant(QStringLiteral("X9")));
    ASSERT_TRUE(editor->customFieldsGrid()->editRow(row));
    cell = editor->customFieldsGrid()->openEditor();
    cell->setFocus();
    QTest::keyClick(cell, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(editor->isVisible());
    // Outside the cell, Enter saves.
    editor->nameEdit()->setFocus();
    QTest::keyClick(editor->nameEdit(), Qt::Key_Return);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(stored(field, editor->recordId()), QVariant(QStringLiteral("X9")));
}

} // namespace
