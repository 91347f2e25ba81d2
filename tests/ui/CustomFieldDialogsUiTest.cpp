#include "tests/ui/EditorTestSupport.h"

#include "domain/customfields/CustomFields.h"
#include "domain/customfields/OvCustomFiledsCtrl.h"
#include "ui/customfields/CustomFieldsCommand.h"
#include "ui/customfields/FrmCustomFieldsEdit.h"
#include "ui/customfields/FrmEditCFListItem.h"
#include "ui/customfields/FrmEditCustomFieldOne.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QTimeEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {
QString picture(const QTemporaryDir &dir, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::green);
    const QString path = dir.filePath(QStringLiteral("p%1x%2.png").arg(width).arg(height));
    image.save(path);
    return path;
}

TCustomFieldsDataObjectItem listField(bool stored)
{
    TCustomFieldsDataObjectItem field;
    field.title = QStringLiteral("Stage");
    field.kind = cfkList;
    if (stored)
        field.id = QStringLiteral("17");
    field.listItems = {{QStringLiteral("3"), QStringLiteral("Three")},
                       {QStringLiteral("10"), QStringLiteral("Ten")},
                       {QStringLiteral("x"), QStringLiteral("Odd")}};
    return field;
}

class CustomFieldDialogs : public ::testing::Test
{
protected:
    TEditorDbFixture db;
    QTemporaryDir files;
};

struct TListItemCase
{
    const char *value;
    const char *title;
    int imageSide; // 0 for none
    const char *message;
};

class CustomFieldListItemCheck : public CustomFieldDialogs,
                                 public ::testing::WithParamInterface<TListItemCase>
{
};
} // namespace

TEST_P(CustomFieldListItemCheck, FirstFailingCheckIsShownAndNothingIsTaken)
{
    const TListItemCase &c = GetParam();
    const TCustomFieldsDataObjectItem field = listField(false);
    TCFListItemDataObject data;
    data.field = &field;
    data.index = -1;
    TFrmEditCFListItem dialog(db.dm, db.dialogs);
    dialog.loadObject(&data);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("New list item"));
    dialog.valueEdit()->setText(QString::fromLatin1(c.value));
    dialog.titleEdit()->setText(QString::fromLatin1(c.title));
    if (c.imageSide > 0) {
        ASSERT_TRUE(dialog.loadImageFile(picture(files, c.imageSide, c.imageSide)));
    }
    dialog.executeOk();
    if (*c.message) {
        EXPECT_EQ(db.dialogs.infos, QStringList{QString::fromLatin1(c.message)});
        EXPECT_TRUE(dialog.modified());
        EXPECT_TRUE(data.item.value.isEmpty());
    } else {
        EXPECT_TRUE(db.dialogs.infos.isEmpty()) << db.dialogs.infos.join('\n').toStdString();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(data.item.value, QString::fromLatin1(c.value));
        EXPECT_EQ(data.item.title, QString::fromLatin1(c.title));
        EXPECT_EQ(data.item.bitmap.width(), c.imageSide);
    }
}

INSTANTIATE_TEST_SUITE_P(Checks, CustomFieldListItemCheck,
                         ::testing::Values(TListItemCase{"", "Eleven", 0, "You need to fill 'Value'"},
                                           TListItemCase{"10", "Eleven", 0, "Value must be unique."},
                                           TListItemCase{"X", "", 0, "Value must be unique."},
                                           TListItemCase{"11", "  ", 16, "You need to fill 'Title'"},
                                           TListItemCase{"11", "Eleven", 16, ""},
                                           TListItemCase{"-4", "Minus four", 0, ""}));

TEST_F(CustomFieldDialogs, PicturesLargerThanSixteenOrNoPicturesAreRefusedOnLoad)
{
    const TCustomFieldsDataObjectItem field = listField(false);
    TCFListItemDataObject data;
    data.field = &field;
    data.index = 1;
    data.item = field.listItems.at(1);
    TFrmEditCFListItem dialog(db.dm, db.dialogs);
    dialog.loadObject(&data);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Edit list item"));
    EXPECT_TRUE(dialog.loadImageFile(picture(files, 12, 16)));
    EXPECT_FALSE(dialog.loadImageFile(picture(files, 16, 17)));
    EXPECT_EQ(db.dialogs.infos, QStringList{QStringLiteral("The image size should be 16*16.")});
    QFile text(files.filePath(QStringLiteral("note.png")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    EXPECT_FALSE(dialog.loadImageFile(text.fileName()));
    EXPECT_EQ(db.dialogs.errors.size(), 1);
    // The picture that was taken stays; its own value is no clash with itself.
    EXPECT_EQ(dialog.image().size(), QSize(12, 16));
    dialog.executeOk();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(data.item.bitmap.size(), QSize(12, 16));
}

TEST_F(CustomFieldDialogs, AddProposesTheNextValueAndStoredFieldsKeepTheirItems)
{
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "stored field" : "new field");
        TCustomFieldOneDataObject data;
        data.item = listField(stored);
        TFrmEditCustomFieldOne dialog(db.dm, db.dialogs);
        QStringList proposed;
        dialog.setItemDialog([&](TCFListItemDataObject &item) {
            proposed.append(item.item.value);
            item.item.title = QStringLiteral("Eleven");
            return true;
        });
        dialog.loadObject(&data);
        EXPECT_EQ(dialog.windowTitle(),
                  stored ? QStringLiteral("Edit Custom Field") : QStringLiteral("New Custom Field"));
        EXPECT_EQ(dialog.typeCombo()->isEnabled(), !stored);
        EXPECT_EQ(dialog.pages()->currentIndex(), int(cfkList));
        dialog.addListItem();
        EXPECT_EQ(proposed, QStringList{QStringLiteral("11")});
        ASSERT_EQ(dialog.itemGrid()->topLevelItemCount(), 4);
        dialog.itemGrid()->setCurrentItem(dialog.itemGrid()->topLevelItem(0));
        EXPECT_EQ(dialog.deleteItemButton()->isEnabled(), !stored);
        dialog.deleteListItem();
        EXPECT_EQ(dialog.work().listItems.size(), stored ? 4 : 3);
        EXPECT_EQ(dialog.listDefault()->count(), dialog.work().listItems.size());
        dialog.listDefault()->setCurrentIndex(dialog.listDefault()->findData(QStringLiteral("11")));
        dialog.defaultBox(cfkList)->setChecked(true);
        dialog.executeOk();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(data.item.listItems.size(), stored ? 4 : 3);
        EXPECT_EQ(data.item.defaultValue.toInt(), 11);
    }
}

TEST_F(CustomFieldDialogs, FieldDialogChecksTitleAndTakesTheDefaultOfItsTypeOnly)
{
    TCustomFieldOneDataObject data;
    TFrmEditCustomFieldOne dialog(db.dm, db.dialogs);
    dialog.loadObject(&data);
    for (int flag = 0; flag < 4; ++flag)
        EXPECT_TRUE(dialog.flagBox(flag)->isChecked());
    for (int kind = 0; kind < CFTypes::KindCount; ++kind)
        EXPECT_TRUE(dialog.defaultBox(kind)->isChecked()) << kind;
    EXPECT_EQ(dialog.dateEdit()->date(), QDate::currentDate());
    const int otherHeight = dialog.height();
    dialog.typeCombo()->setCurrentIndex(cfkList);
    EXPECT_GT(dialog.height(), otherHeight);
    EXPECT_GE(dialog.height(), TFrmEditCustomFieldOne::ListHeight);

    dialog.executeOk();
    EXPECT_EQ(db.dialogs.infos, QStringList{QStringLiteral("You need to fill 'Title'")});
    EXPECT_NE(dialog.result(), QDialog::Accepted);

    dialog.titleEdit()->setText(QStringLiteral("  Due for review "));
    dialog.typeCombo()->setCurrentIndex(cfkDateTime);
    dialog.dateTimeDateEdit()->setDate(QDate(2025, 6, 30));
    dialog.dateTimeTimeEdit()->setTime(QTime(14, 45));
    dialog.flagBox(2)->setChecked(false);
    dialog.integerEdit()->setValue(9); // another type's page does not count
    dialog.executeOk();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(data.item.title, QStringLiteral("Due for review"));
    EXPECT_EQ(data.item.kind, cfkDateTime);
    EXPECT_FALSE(data.item.grouping);
    EXPECT_TRUE(data.item.requared && data.item.filtering && data.item.active);
    EXPECT_EQ(data.item.defaultValue.toDateTime(), QDateTime(QDate(2025, 6, 30), QTime(14, 45)));

    // Without the box the field has no default.
    TCustomFieldOneDataObject second;
    second.item = data.item;
    second.item.id = QStringLiteral("5");
    TFrmEditCustomFieldOne again(db.dm, db.dialogs);
    again.loadObject(&second);
    EXPECT_TRUE(again.defaultBox(cfkDateTime)->isChecked());
    EXPECT_FALSE(again.defaultBox(cfkInteger)->isChecked());
    again.defaultBox(cfkDateTime)->setChecked(false);
    again.executeOk();
    EXPECT_FALSE(second.item.defaultValue.isValid());
}

namespace {
// Fills the field dialog as a person would for one type and presses OK.
struct TNewField
{
    int kind;
    const char *title;
    std::function<void(TFrmEditCustomFieldOne &)> fill;
    QVariant expectedDefault;
};

const QList<TNewField> &newFields()
{
    static const QList<TNewField> fields = {
        {cfkInteger, "Points", [](TFrmEditCustomFieldOne &d) { d.integerEdit()->setValue(-3); }, -3},
        {cfkString, "Customer",
         [](TFrmEditCustomFieldOne &d) { d.stringEdit()->setText(QStringLiteral("O'Hara")); },
         QStringLiteral("O'Hara")},
        {cfkDate, "Review", [](TFrmEditCustomFieldOne &d) { d.dateEdit()->setDate(QDate(2025, 1, 31)); },
         QDate(2025, 1, 31)},
        {cfkTime, "Call at", [](TFrmEditCustomFieldOne &d) { d.timeEdit()->setTime(QTime(9, 5)); },
         QTime(9, 5)},
        {cfkDateTime, "Deadline",
         [](TFrmEditCustomFieldOne &d) {
             d.dateTimeDateEdit()->setDate(QDate(2025, 2, 1));
             d.dateTimeTimeEdit()->setTime(QTime(17, 30));
         },
         QDateTime(QDate(2025, 2, 1), QTime(17, 30))},
        {cfkList, "Stage",
         [](TFrmEditCustomFieldOne &d) {
             d.setItemDialog([](TCFListItemDataObject &item) {
                 item.item.title = QStringLiteral("Item %1").arg(item.item.value);
                 item.item.bitmap = QImage(16, 16, QImage::Format_ARGB32);
                 item.item.bitmap.fill(Qt::blue);
                 return true;
             });
             d.addListItem();
             d.addListItem();
             d.listDefault()->setCurrentIndex(1);
         },
         2},
        {cfkCurrency, "Budget", [](TFrmEditCustomFieldOne &d) { d.currencyEdit()->setValue(1234.5); },
         1234.5}};
    return fields;
}
} // namespace

TEST_F(CustomFieldDialogs, FieldsOfEveryTypeAreStoredMovedAndDeletedThroughTheDatabase)
{
    TOvCustomFiledsCtrl store(db.dm, &db.bus);
    store.loadDefinitions();
    TEditorEventLog log(db.bus);
    TCFEditCtrl command(&store.manager(), db.session);
    ASSERT_TRUE(command.enabled());

    // Every type through the definitions dialog and the field dialog, then OK.
    int next = 0;
    const bool applied = command.execute([&](TCustomFieldsDataObject &copy) {
        TCustomFieldsEditDataObject data;
        data.copy = &copy;
        TFrmCustomFieldsEdit dialog(db.dm, db.dialogs);
        QAbstractItemModelTester tester(dialog.grid()->model(),
                                        QAbstractItemModelTester::FailureReportingMode::Fatal);
        dialog.setFieldDialog([&](TCustomFieldsDataObjectItem &item) {
            const TNewField &field = newFields().at(next++);
            TCustomFieldOneDataObject one;
            one.item = item;
            TFrmEditCustomFieldOne editor(db.dm, db.dialogs);
            editor.loadObject(&one);
            editor.titleEdit()->setText(QString::fromLatin1(field.title));
            editor.typeCombo()->setCurrentIndex(field.kind);
            field.fill(editor);
            editor.executeOk();
            item = one.item;
            return editor.result() == QDialog::Accepted;
        });
        dialog.loadObject(&data);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Edit custom fields"));
        for (int i = 0; i < newFields().size(); ++i)
            dialog.newField();
        EXPECT_EQ(dialog.grid()->topLevelItemCount(), newFields().size());
        dialog.executeOk();
        return dialog.result() == QDialog::Accepted;
    });
    ASSERT_TRUE(applied);
    EXPECT_TRUE(db.dialogs.infos.isEmpty()) << db.dialogs.infos.join('\n').toStdString();
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from custom_fields")).toInt(), newFields().size());
    // A field set up in the bracket that created it is announced as created (and changed).
    EXPECT_EQ(log.codes().count(42), newFields().size());
    EXPECT_FALSE(log.codes().contains(44));

    // What another client reads back.
    TOvCustomFiledsCtrl other(db.dm, nullptr);
    other.loadDefinitions();
    ASSERT_EQ(other.manager().fieldCount(), newFields().size());
    QList<int> follows;
    for (const TNewField &expected : newFields()) {
        SCOPED_TRACE(expected.title);
        const TCFField *field = nullptr;
        for (int i = 0; i < other.manager().fieldCount(); ++i)
            if (other.manager().fieldAt(i)->title() == QString::fromLatin1(expected.title))
                field = other.manager().fieldAt(i);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->kind(), expected.kind);
        EXPECT_TRUE(field->active() && field->filtering() && field->grouping() && field->requared());
        EXPECT_TRUE(CFTypes::sameValue(field->kind(), field->defaultValue(), expected.expectedDefault))
            << field->defaultValue().toString().toStdString();
        follows.append(field->follow());
        if (expected.kind == cfkList) {
            ASSERT_EQ(field->listItemCount(), 2);
            EXPECT_EQ(field->listItem(1).value, QStringLiteral("2"));
            EXPECT_EQ(field->listItem(1).bitmap.size(), QSize(16, 16));
        }
    }
    EXPECT_TRUE(std::is_sorted(follows.begin(), follows.end()));
    EXPECT_EQ(QSet<int>(follows.begin(), follows.end()).size(), follows.size());

    // Second visit: a refused and an accepted delete, a move, then OK.
    log.events.clear();
    const QString firstId = store.manager().fieldAt(0)->id();
    command.execute([&](TCustomFieldsDataObject &copy) {
        TCustomFieldsEditDataObject data;
        data.copy = &copy;
        TFrmCustomFieldsEdit dialog(db.dm, db.dialogs);
        dialog.loadObject(&data);
        dialog.setCurrentItem(0);
        db.dialogs.answer = false;
        dialog.deleteField();
        EXPECT_EQ(dialog.grid()->topLevelItemCount(), newFields().size());
        EXPECT_EQ(db.dialogs.questions, QStringList{TFrmCustomFieldsEdit::DeleteQuestion});
        db.dialogs.answer = true;
        dialog.deleteField();
        EXPECT_EQ(dialog.grid()->topLevelItemCount(), newFields().size() - 1);
        EXPECT_EQ(dialog.grid()->topLevelItem(0)->text(0), QStringLiteral("Customer"));
        EXPECT_FALSE(dialog.upButton()->isEnabled());
        dialog.moveField(1);
        EXPECT_EQ(dialog.grid()->topLevelItem(0)->text(0), QStringLiteral("Review"));
        EXPECT_EQ(dialog.grid()->topLevelItem(1)->text(0), QStringLiteral("Customer"));
        dialog.executeOk();
        return dialog.result() == QDialog::Accepted;
    });
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from custom_fields where id=:id"),
                        {{QStringLiteral("id"), firstId.toLongLong()}})
                  .toInt(),
              0);
    EXPECT_TRUE(log.codes().contains(44));
    EXPECT_TRUE(log.codes().contains(43));
    TOvCustomFiledsCtrl third(db.dm, nullptr);
    third.loadDefinitions();
    ASSERT_EQ(third.manager().fieldCount(), newFields().size() - 1);
    const auto followOf = [&](const char *title) {
        for (int i = 0; i < third.manager().fieldCount(); ++i)
            if (third.manager().fieldAt(i)->title() == QLatin1String(title))
                return third.manager().fieldAt(i)->follow();
        return -1;
    };
    EXPECT_LT(followOf("Review"), followOf("Customer"));
}

TEST_F(CustomFieldDialogs, CancelLeavesTheDefinitionsAlone)
{
    TOvCustomFiledsCtrl store(db.dm, &db.bus);
    store.loadDefinitions();
    TCFEditCtrl command(&store.manager(), db.session);
    const bool applied = command.execute([&](TCustomFieldsDataObject &copy) {
        TCustomFieldsEditDataObject data;
        data.copy = &copy;
        TFrmCustomFieldsEdit dialog(db.dm, db.dialogs);
        dialog.setFieldDialog([](TCustomFieldsDataObjectItem &item) {
            item.title = QStringLiteral("Never");
            return true;
        });
        dialog.loadObject(&data);
        dialog.newField();
        dialog.executeCancel();
        return dialog.result() == QDialog::Accepted;
    });
    EXPECT_FALSE(applied);
    EXPECT_EQ(store.manager().fieldCount(), 0);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from custom_fields")).toInt(), 0);
}

TEST_F(CustomFieldDialogs, EachDialogOpensWithTheFocusOnItsFirstField)
{
    TCustomFieldsDataObject copy;
    copy.items = {listField(true)};
    TCustomFieldsEditDataObject all;
    all.copy = &copy;
    TCustomFieldOneDataObject one;
    const TCustomFieldsDataObjectItem stored = listField(true);
    TCFListItemDataObject item;
    item.field = &stored;
    item.index = 0;
    item.item = stored.listItems.at(0);

    TFrmCustomFieldsEdit fields(db.dm, db.dialogs);
    fields.loadObject(&all);
    TFrmEditCustomFieldOne field(db.dm, db.dialogs);
    field.loadObject(&one);
    TFrmEditCFListItem listItem(db.dm, db.dialogs);
    listItem.loadObject(&item);
    const std::pair<QDialog *, QString> cases[] = {
        {&fields, QStringLiteral("Fields")},
        {&field, QStringLiteral("Title")},
        {&listItem, QStringLiteral("Title")}}; // a stored item's value cannot change
    for (const auto &[dialog, expected] : cases) {
        SCOPED_TRACE(expected.toStdString());
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), expected);
        dialog->hide();
    }
}

TEST_F(CustomFieldDialogs, TheCommandIsForAdministratorsAndAppliesOnOk)
{
    TOvCustomFiledsCtrl store(db.dm, &db.bus);
    QAction action(nullptr);
    TOvCustomFieldsCommand command(db.dm, db.dialogs, db.session, nullptr);
    command.setAction(&action);
    EXPECT_FALSE(action.isEnabled()); // no definitions yet
    command.setManager(&store.manager());
    EXPECT_TRUE(action.isEnabled());
    int shown = 0;
    command.setDialog([&](TCustomFieldsDataObject &copy) {
        ++shown;
        TCustomFieldsDataObjectItem item;
        item.title = QStringLiteral("Points");
        copy.appendNew(item);
        return true;
    });
    action.trigger();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from custom_fields")).toInt(), 1);

    db.session.isAdmin = false;
    command.updateAction();
    EXPECT_FALSE(action.isEnabled());
    EXPECT_FALSE(command.execute());
    EXPECT_EQ(shown, 1);
}
