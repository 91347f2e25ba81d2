#include "tests/ui/EditorProbe.h"
#include "tests/ui/EditorTestSupport.h"
#include "ui/editors/FrmBaseEdit.h"
#include "ui/editors/OvBasePopupeditCtrl.h"
#include "ui/editors/OvDataObject.h"

#include <QApplication>
#include <QFile>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
const QString LockConflictText =
    QStringLiteral("You can't edit this record now. Another user is editing this record at the moment.");

class EditorBase : public ::testing::Test
{
protected:
    qint64 role(const QString &name) { return db.addRole(name); }
    QString roleName(qint64 id)
    {
        return db
            .scalar(QStringLiteral("select name from access_groups where id=:id"),
                    {{QStringLiteral("id"), id}})
            .toString();
    }

    TEditorDbFixture db;
};

// How the dialog was opened, and whether Ok starts enabled.
struct TOkCase
{
    const char *name;
    int mode; // 0 new, 1 existing, 2 copy, 3 existing then typed, 4 data object, 5 no data object
    bool okEnabled;
    bool modified;
};

class EditorOkEnabling : public EditorBase, public ::testing::WithParamInterface<TOkCase>
{
};

TEST_P(EditorOkEnabling, OkFollowsTheModifiedFlag)
{
    const TOkCase &c = GetParam();
    const qint64 id = role(QStringLiteral("Probe role"));
    TEditorProbe editor(db.dm, db.dialogs);
    TEditorRoleObject object;
    object.name = QStringLiteral("In memory");
    switch (c.mode) {
    case 0:
        editor.load(0);
        break;
    case 1:
    case 3:
        editor.load(id);
        if (c.mode == 3)
            editor.name->setText(QStringLiteral("Changed"));
        break;
    case 2:
        editor.loadCopy(id);
        break;
    case 4:
        editor.loadObject(&object);
        break;
    default:
        editor.loadObject(nullptr);
        break;
    }
    editor.show();
    EXPECT_EQ(editor.modified(), c.modified);
    EXPECT_EQ(editor.okButton()->isEnabled(), c.okEnabled);
    EXPECT_TRUE(editor.okButton()->shortcut().isEmpty());
    EXPECT_TRUE(db.dialogs.infos.isEmpty()) << db.dialogs.infos.join(QLatin1Char('|')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Modes, EditorOkEnabling,
    ::testing::Values(TOkCase{"NewRecord", 0, true, true}, TOkCase{"ExistingRecord", 1, false, false},
                      TOkCase{"Copy", 2, true, true}, TOkCase{"ExistingChanged", 3, true, true},
                      TOkCase{"DataObject", 4, false, false}, TOkCase{"NoDataObject", 5, true, true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(EditorBase, LoadingAnExistingRecordRunsTheOperationsInOrder)
{
    const qint64 id = role(QStringLiteral("Ordered"));
    TEditorProbe editor(db.dm, db.dialogs);
    editor.load(id);
    EXPECT_EQ(editor.calls,
              (QStringList{QStringLiteral("clear"), QStringLiteral("fields"), QStringLiteral("details")}));
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Edit probe"));
    EXPECT_EQ(editor.name->text(), QStringLiteral("Ordered"));
    EXPECT_TRUE(editor.editing());
    EXPECT_TRUE(editor.locked());
}

TEST_F(EditorBase, CopyIsANewRecordPrefilledFromTheOriginal)
{
    const qint64 id = role(QStringLiteral("Original"));
    TEditorProbe editor(db.dm, db.dialogs);
    TEditorEventLog log(db.bus);
    editor.setEventManager(&db.bus);
    editor.loadCopy(id);
    EXPECT_EQ(editor.recordId(), 0);
    EXPECT_FALSE(editor.editing());
    EXPECT_FALSE(editor.locked());
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("New probe"));
    EXPECT_EQ(editor.name->text(), QStringLiteral("Original (copy)"));
    editor.save();
    ASSERT_GT(editor.recordId(), 0);
    EXPECT_NE(editor.recordId(), id);
    EXPECT_EQ(roleName(id), QStringLiteral("Original"));
    EXPECT_EQ(roleName(editor.recordId()), QStringLiteral("Original (copy)"));
    ASSERT_FALSE(log.events.isEmpty());
    EXPECT_EQ(log.events.first(), (TOvEvent{OvEventCode::RoleCreated, editor.recordId()}));
}

TEST_F(EditorBase, EnterDoesNothingUntilSomethingChangesAndEscClosesWithoutAsking)
{
    const qint64 id = role(QStringLiteral("Keys"));
    TEditorProbe editor(db.dm, db.dialogs);
    TEditorEventLog log(db.bus);
    editor.setEventManager(&db.bus);
    editor.load(id);
    editor.show();
    QTest::keyClick(&editor, Qt::Key_Return);
    EXPECT_TRUE(editor.isVisible()) << "Ok is disabled while nothing changed";
    EXPECT_TRUE(log.events.isEmpty());

    editor.name->setText(QStringLiteral("Keys changed"));
    QTest::keyClick(&editor, Qt::Key_Escape);
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(editor.result(), QDialog::Rejected);
    EXPECT_TRUE(db.dialogs.questions.isEmpty());
    EXPECT_EQ(roleName(id), QStringLiteral("Keys"));
    EXPECT_FALSE(editor.locked()) << "closing releases the lock";
}

TEST_F(EditorBase, EnterSavesAndClosesOnceChanged)
{
    const qint64 id = role(QStringLiteral("Enter"));
    TEditorProbe editor(db.dm, db.dialogs);
    editor.load(id);
    editor.show();
    editor.name->setText(QStringLiteral("Entered"));
    QTest::keyClick(editor.name, Qt::Key_Return);
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    EXPECT_EQ(roleName(id), QStringLiteral("Entered"));
}

// Field values, the message shown and the control that gets the focus.
struct TValidationCase
{
    const char *name;
    const char *nameText;
    const char *codeText;
    const char *message; // empty: saved
    const char *focus;
    int page;
};

class EditorValidation : public EditorBase, public ::testing::WithParamInterface<TValidationCase>
{
};

TEST_P(EditorValidation, FirstFailingCheckWinsAndItsFieldGetsTheFocus)
{
    const TValidationCase &c = GetParam();
    TEditorProbe editor(db.dm, db.dialogs);
    TEditorEventLog log(db.bus);
    editor.setEventManager(&db.bus);
    editor.load(0);
    editor.show();
    editor.name->setText(QString::fromUtf8(c.nameText));
    editor.code->setText(QString::fromUtf8(c.codeText));
    editor.pages->setCurrentIndex(c.page == 0 ? 1 : 0); // start on the other page
    editor.executeOk();
    if (QString::fromUtf8(c.message).isEmpty()) {
        EXPECT_TRUE(db.dialogs.infos.isEmpty());
        EXPECT_GT(editor.recordId(), 0);
        EXPECT_FALSE(editor.isVisible());
        return;
    }
    EXPECT_EQ(db.dialogs.infos, QStringList{QString::fromUtf8(c.message)});
    EXPECT_TRUE(editor.isVisible());
    EXPECT_TRUE(editor.modified());
    EXPECT_EQ(editor.recordId(), 0);
    EXPECT_TRUE(log.events.isEmpty());
    EXPECT_EQ(
        db.scalar(QStringLiteral("select count(*) from access_groups where is_default=0 and id<>3")).toInt(),
        0);
    ASSERT_NE(editor.focusWidget(), nullptr);
    EXPECT_EQ(editor.focusWidget()->objectName(), QString::fromUtf8(c.focus));
    EXPECT_EQ(editor.pages->currentIndex(), c.page);
}

INSTANTIATE_TEST_SUITE_P(
    Checks, EditorValidation,
    ::testing::Values(TValidationCase{"BothEmpty", "", "", "You need to fill 'Name'", "eName", 0},
                      TValidationCase{"NameEmpty", "", "c", "You need to fill 'Name'", "eName", 0},
                      TValidationCase{"CodeEmpty", "n", "", "You need to fill 'Code'", "eCode", 1},
                      TValidationCase{"AllFilled", "n", "c", "", "", 0}),
    [](const auto &info) { return std::string(info.param.name); });

// Inserting a new record or updating an existing one: the event code and what is stored.
struct TSaveCase
{
    const char *name;
    bool existing;
    int code;
};

class EditorSave : public EditorBase, public ::testing::WithParamInterface<TSaveCase>
{
};

TEST_P(EditorSave, WritesTheRowPostsItsCodeAndKeepsTheRecordLocked)
{
    const TSaveCase &c = GetParam();
    const qint64 existing = c.existing ? role(QStringLiteral("Before")) : 0;
    TEditorProbe editor(db.dm, db.dialogs);
    TEditorEventLog log(db.bus);
    editor.setEventManager(&db.bus);
    editor.load(existing);
    editor.name->setText(QStringLiteral("After"));
    editor.save();
    const qint64 id = editor.recordId();
    ASSERT_GT(id, 0);
    if (c.existing) {
        EXPECT_EQ(id, existing);
    }
    EXPECT_FALSE(editor.modified());
    EXPECT_FALSE(editor.okButton()->isEnabled());
    EXPECT_EQ(roleName(id), QStringLiteral("After"));
    EXPECT_EQ(log.events, (QList<TOvEvent>{{quint8(c.code), id}, {OvEventCode::PermissionsChanged, 0}}));
    EXPECT_TRUE(editor.calls.contains(QStringLiteral("after")));
    EXPECT_TRUE(editor.locked());

    // A second client cannot write the row while the dialog is open.
    TEditorDialogs otherDialogs;
    TOvSession otherSession;
    Tdm_db other(otherDialogs, otherSession);
    db.testDb.detach();
    other.connect(db.testDb.path(), QString::fromLatin1(TOvTestDatabase::User),
                  QString::fromLatin1(TOvTestDatabase::Password));
    TEditorProbe second(other, otherDialogs);
    second.load(id);
    EXPECT_EQ(second.recordId(), 0);
    EXPECT_EQ(otherDialogs.infos, QStringList{LockConflictText});

    editor.done(QDialog::Accepted);
    otherDialogs.infos.clear();
    second.load(id);
    EXPECT_EQ(second.recordId(), id) << "the lock goes with the dialog";
    EXPECT_TRUE(otherDialogs.infos.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, EditorSave,
                         ::testing::Values(TSaveCase{"New", false, OvEventCode::RoleCreated},
                                           TSaveCase{"Existing", true, OvEventCode::RoleChanged}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(EditorBase, SaveWithoutChangesWritesNothing)
{
    const qint64 id = role(QStringLiteral("Untouched"));
    TEditorProbe editor(db.dm, db.dialogs);
    TEditorEventLog log(db.bus);
    editor.setEventManager(&db.bus);
    editor.load(id);
    editor.extra << QStringLiteral("update access_groups set name='Touched' where id=%1").arg(id);
    editor.save();
    EXPECT_EQ(roleName(id), QStringLiteral("Untouched"));
    EXPECT_TRUE(log.events.isEmpty());
}

// One statement of the list fails: nothing of the save stays, a new record's id goes back to 0
// and the dialog stays modified, so that Ok can be tried again.
TEST_P(EditorSave, AFailingStatementRollsBackTheWholeSave)
{
    const TSaveCase &c = GetParam();
    const qint64 existing = c.existing ? role(QStringLiteral("Before")) : 0;
    const qint64 bystander = role(QStringLiteral("Bystander"));
    TEditorProbe editor(db.dm, db.dialogs);
    TEditorEventLog log(db.bus);
    editor.setEventManager(&db.bus);
    editor.load(existing);
    editor.name->setText(QStringLiteral("After"));
    editor.extra << QStringLiteral("update access_groups set name='Changed too' where id=%1").arg(bystander)
                 << QStringLiteral("insert into access_groups (id, name, is_default) values (3, 'Twice', 0)");
    EXPECT_THROW(editor.save(), TOvError);
    EXPECT_TRUE(editor.modified());
    EXPECT_EQ(editor.recordId(), existing);
    EXPECT_TRUE(log.events.isEmpty());
    EXPECT_EQ(roleName(bystander), QStringLiteral("Bystander"));
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from access_groups where name='After'")).toInt(), 0);
    if (c.existing) {
        EXPECT_TRUE(editor.locked()) << "the record shown stays locked";
    }

    // Ok shows the error and keeps the dialog open; once the fault is gone it saves.
    editor.show();
    editor.executeOk();
    EXPECT_EQ(db.dialogs.errors.size(), 1);
    EXPECT_TRUE(editor.isVisible());
    editor.extra.removeLast();
    editor.executeOk();
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(roleName(editor.recordId()), QStringLiteral("After"));
    EXPECT_EQ(roleName(bystander), QStringLiteral("Changed too"));
}

TEST_F(EditorBase, ARecordThatIsGoneOpensAsANewRecord)
{
    const qint64 id = role(QStringLiteral("Gone"));
    db.execute(QStringLiteral("delete from access_groups where id=:id"), {{QStringLiteral("id"), id}});
    TEditorProbe editor(db.dm, db.dialogs);
    editor.load(id);
    EXPECT_EQ(db.dialogs.infos, QStringList{QStringLiteral("Record was deleted or doesn't exist.")});
    EXPECT_EQ(editor.recordId(), 0);
    EXPECT_FALSE(editor.editing());
    EXPECT_TRUE(editor.modified());
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("New probe"));
}

TEST_F(EditorBase, PlacementIsKeptPerDialogClass)
{
    const QString file = TFrmBase::placementFileFor(QStringLiteral("TEditorProbe"));
    EXPECT_TRUE(file.startsWith(db.dskDir.path()));
    EXPECT_TRUE(file.endsWith(QStringLiteral("/TEditorProbe_pro.dsk")));
    {
        TEditorProbe editor(db.dm, db.dialogs);
        editor.load(0);
        editor.show();
        editor.resize(611, 433);
        editor.move(40, 30);
        editor.executeCancel();
        EXPECT_EQ(editor.placementFile(), file);
    }
    ASSERT_TRUE(QFile::exists(file));
    QSettings stored(file, QSettings::IniFormat);
    EXPECT_EQ(stored.value(QStringLiteral("Default/Width")).toInt(), 611);
    EXPECT_EQ(stored.value(QStringLiteral("Default/Height")).toInt(), 433);

    TEditorProbe again(db.dm, db.dialogs);
    again.load(0);
    again.show();
    EXPECT_EQ(again.size(), QSize(611, 433));
}

TEST_F(EditorBase, DataObjectModeWritesIntoTheObjectOnly)
{
    TEditorRoleObject object;
    object.name = QStringLiteral("In memory");
    TEditorProbe editor(db.dm, db.dialogs);
    TEditorEventLog log(db.bus);
    editor.setEventManager(&db.bus);
    const int before = db.scalar(QStringLiteral("select count(*) from access_groups")).toInt();
    editor.loadObject(&object);
    EXPECT_EQ(editor.name->text(), QStringLiteral("In memory"));
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Edit probe"));
    EXPECT_FALSE(editor.locked());
    editor.name->setText(QStringLiteral("Edited in memory"));
    editor.save();
    EXPECT_FALSE(editor.modified());
    EXPECT_EQ(object.name, QStringLiteral("Edited in memory"));
    EXPECT_TRUE(editor.statements().isEmpty());
    EXPECT_TRUE(log.events.isEmpty());
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from access_groups")).toInt(), before);
}

// The drop-down: Ok writes into the object and shows its text; Cancel leaves both alone.
class EditorPopup : public EditorBase, public ::testing::WithParamInterface<bool>
{
};

TEST_P(EditorPopup, OkShowsTheObjectAndKeepsTheSize)
{
    const bool accept = GetParam();
    TEditorRoleObject object;
    object.name = QStringLiteral("Shown");
    QWidget window;
    auto *field = new QLineEdit(&window);
    window.show();
    TEditorProbe editor(db.dm, db.dialogs);
    TOvBasePopupeditCtrl control;
    control.setPopupEditForm(&editor);
    control.setPopupProp(field);
    control.setDataObject(&object);
    control.setIniSection(QStringLiteral("ProbePopup"));
    int opened = 0;
    int accepted = 0;
    control.setBeforeOpen([&](TOvBasePopupeditCtrl &) { ++opened; });
    control.setAfterAccept([&](TOvBasePopupeditCtrl &) { ++accepted; });
    EXPECT_EQ(field->text(), QStringLiteral("Shown"));
    EXPECT_TRUE(field->isReadOnly());

    QTimer::singleShot(0, &editor, [&] {
        EXPECT_TRUE(editor.isVisible());
        EXPECT_EQ(editor.popupHost(), &control);
        EXPECT_EQ(editor.name->text(), QStringLiteral("Shown"));
        editor.resize(420, 260);
        editor.name->setText(QStringLiteral("Picked"));
        if (accept)
            editor.executeOk();
        else
            editor.executeCancel();
    });
    EXPECT_EQ(control.popup(), accept);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(accepted, accept ? 1 : 0);
    EXPECT_EQ(object.name, accept ? QStringLiteral("Picked") : QStringLiteral("Shown"));
    EXPECT_EQ(field->text(), object.name);
    EXPECT_EQ(editor.popupHost(), nullptr);
    QSettings stored(editor.placementFile(), QSettings::IniFormat);
    EXPECT_EQ(stored.value(QStringLiteral("ProbePopup/PopupWidth")).toInt(), 420);
    EXPECT_EQ(stored.value(QStringLiteral("ProbePopup/PopupHeight")).toInt(), 260);
}

INSTANTIATE_TEST_SUITE_P(OkOrCancel, EditorPopup, ::testing::Bool());
} // namespace
