#include "data/PasswordHash.h"
#include "tests/ui/EditorTestSupport.h"
#include "ui/editors/TableCheckData.h"
#include "ui/resources/FrmEditResource.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {
const QString FillName = QStringLiteral("You need to fill 'Name'");
const QString FillPassword = QStringLiteral("You need to fill 'Password'");

class ResourceEditor : public ::testing::Test
{
protected:
    std::unique_ptr<TFrmEditResource> open(qint64 id)
    {
        auto editor = std::make_unique<TFrmEditResource>(db.dm, db.dialogs, db.session);
        editor->setEventManager(&db.bus);
        editor->setRoleNameAsker([this](QString &name, bool) {
            if (askedNames.isEmpty())
                return false;
            name = askedNames.takeFirst();
            return true;
        });
        editor->load(id);
        return editor;
    }
    QVariant column(qint64 id, const QString &name)
    {
        return db.scalar(QStringLiteral("select %1 from resources where id=:id").arg(name),
                         {{QStringLiteral("id"), id}});
    }
    int count(const QString &sql, const QVariantMap &params = {}) { return db.scalar(sql, params).toInt(); }
    // The visible row of a list that stands for a record.
    static int rowOf(const TTableCheckData &list, qint64 id) { return list.visibleIndexOf(id); }

    TEditorDbFixture db;
    QStringList askedNames;
};

TEST_F(ResourceEditor, NewResourceStartsWithTheDefaults)
{
    const qint64 other = db.addResource(QStringLiteral("Someone"));
    auto editor = open(0);
    editor->show();
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("New Resource"));
    EXPECT_TRUE(editor->loginCheck()->isChecked());
    EXPECT_TRUE(editor->assignmentCheck()->isChecked());
    EXPECT_FALSE(editor->administrationCheck()->isChecked());
    EXPECT_EQ(editor->passwordLabel()->text(), QStringLiteral("Password:"));
    EXPECT_EQ(editor->passwordEdit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(editor->pages()->currentWidget(), editor->generalPage());
    EXPECT_EQ(editor->focusWidget(), editor->nameEdit());
    EXPECT_TRUE(editor->okButton()->isEnabled());
    const int kinds = count(QStringLiteral("select count(*) from event_types"));
    ASSERT_GT(kinds, 0);
    ASSERT_EQ(editor->notifications().visibleCount(), kinds);
    for (int i = 0; i < kinds; ++i)
        EXPECT_TRUE(editor->notifications().visibleRow(i).checked);
    ASSERT_GE(rowOf(editor->watchList(), other), 0);
    for (int i = 0; i < editor->watchList().visibleCount(); ++i)
        EXPECT_FALSE(editor->watchList().visibleRow(i).checked);
    EXPECT_EQ(rowOf(editor->watchList(), 1), -1) << "Unassigned is nobody to watch";
    EXPECT_GE(rowOf(editor->roles(), 3), 0) << "the shared role 'Unlimited'";
    QAbstractItemModelTester tester(&editor->roles(), QAbstractItemModelTester::FailureReportingMode::Fatal);
}

// What is typed and stored, and the message that refuses it (empty: saved).
struct TValidationCase
{
    const char *name;
    bool existing;
    const char *storedHashOf; // password whose hash is stored; null: "12345" as stored text
    const char *typedName;
    bool login;
    const char *typedPassword;
    QString message;
    const char *focus;
};

class ResourceValidation : public ResourceEditor, public ::testing::WithParamInterface<TValidationCase>
{
};

TEST_P(ResourceValidation, FirstFailingCheckIsShownOnTheGeneralPage)
{
    const TValidationCase &c = GetParam();
    db.addResource(QStringLiteral("Taken"));
    qint64 id = 0;
    if (c.existing) {
        const QString stored =
            c.storedHashOf ? passwordHash(QString::fromUtf8(c.storedHashOf)) : QStringLiteral("12345");
        id = db.addResource(QStringLiteral("Existing"), true, false, stored);
    }
    auto editor = open(id);
    editor->show();
    editor->nameEdit()->setText(QString::fromUtf8(c.typedName));
    editor->loginCheck()->setChecked(c.login);
    editor->passwordEdit()->setText(QString::fromUtf8(c.typedPassword));
    editor->emailEdit()->setText(QStringLiteral("changed@example.org"));
    editor->pages()->setCurrentWidget(editor->notificationsPage());
    editor->executeOk();
    if (c.message.isEmpty()) {
        EXPECT_TRUE(db.dialogs.infos.isEmpty()) << db.dialogs.infos.join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(editor->isVisible());
        EXPECT_EQ(column(editor->recordId(), QStringLiteral("email")).toString(),
                  QStringLiteral("changed@example.org"));
        return;
    }
    EXPECT_EQ(db.dialogs.infos, QStringList{c.message});
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(editor->modified());
    EXPECT_EQ(editor->pages()->currentWidget(), editor->generalPage());
    ASSERT_NE(editor->focusWidget(), nullptr);
    EXPECT_EQ(editor->focusWidget()->objectName(), QString::fromUtf8(c.focus));
    if (c.existing) {
        EXPECT_EQ(column(id, QStringLiteral("email")).toString(), QString()) << "nothing written";
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from resources where email='changed@example.org'")), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ResourceValidation,
    ::testing::Values(
        TValidationCase{"NameEmpty", false, nullptr, "", true, "pw", FillName, "eName"},
        TValidationCase{"NameOnlySpaces", true, nullptr, "   ", true, "", FillName, "eName"},
        TValidationCase{"NameWinsOverPassword", false, nullptr, "", true, "", FillName, "eName"},
        TValidationCase{"NameTakenByAnother", false, nullptr, "taken", true, "pw",
                        TFrmEditResource::NameTakenText.arg(QStringLiteral("taken")), "eName"},
        TValidationCase{"NewLoginWithoutPassword", false, nullptr, "Ann", true, "", FillPassword,
                        "ePassword"},
        TValidationCase{"NewWithoutLoginNeedsNoPassword", false, nullptr, "Ann", false, "", QString(), ""},
        TValidationCase{"NewWithPassword", false, nullptr, "Ann", true, "pw", QString(), ""},
        TValidationCase{"ExistingKeepsItsOwnName", true, nullptr, "Existing", true, "", QString(), ""},
        TValidationCase{"ExistingStoredEmptyPassword", true, "", "Existing", true, "", FillPassword,
                        "ePassword"},
        TValidationCase{"ExistingStoredEmptyPasswordGivenOne", true, "", "Existing", true, "new", QString(),
                        ""},
        TValidationCase{"ExistingStoredEmptyPasswordNoLogin", true, "", "Existing", false, "", QString(), ""},
        TValidationCase{"ExistingStoredPassword", true, "old", "Existing", true, "", QString(), ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ResourceEditor, ADeletedResourceLeavesItsNameFree)
{
    const qint64 gone = db.addResource(QStringLiteral("Reused"));
    db.execute(QStringLiteral("execute procedure sp_mark_resource_as_delete(%1)").arg(gone));
    auto editor = open(0);
    editor->nameEdit()->setText(QStringLiteral("Reused"));
    editor->passwordEdit()->setText(QStringLiteral("pw"));
    editor->save();
    EXPECT_TRUE(db.dialogs.infos.isEmpty());
    EXPECT_GT(editor->recordId(), 0);
}

// "Set password:" starts empty; empty keeps the stored password, anything typed replaces it by
// its hash.
struct TPasswordCase
{
    const char *name;
    const char *typed;
};

class ResourcePassword : public ResourceEditor, public ::testing::WithParamInterface<TPasswordCase>
{
};

TEST_P(ResourcePassword, OnlyATypedPasswordReplacesTheStoredOne)
{
    const QString typed = QString::fromUtf8(GetParam().typed);
    const QString stored = passwordHash(QStringLiteral("old secret"));
    const qint64 id = db.addResource(QStringLiteral("Pat"), true, false, stored);
    auto editor = open(id);
    EXPECT_EQ(editor->passwordLabel()->text(), QStringLiteral("Set password:"));
    EXPECT_TRUE(editor->passwordEdit()->text().isEmpty()) << "the stored hash is never shown";
    editor->passwordEdit()->setText(typed);
    editor->phoneEdit()->setText(QStringLiteral("555"));
    editor->save();
    EXPECT_FALSE(editor->modified());
    EXPECT_EQ(column(id, QStringLiteral("pswd")).toString(), typed.isEmpty() ? stored : passwordHash(typed));
    EXPECT_EQ(column(id, QStringLiteral("phone")).toString(), QStringLiteral("555"));
    EXPECT_TRUE(editor->passwordEdit()->text().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Typed, ResourcePassword,
                         ::testing::Values(TPasswordCase{"Empty", ""}, TPasswordCase{"New", "n3w pass"},
                                           TPasswordCase{"Longest", "12345678901234567890"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ResourceEditor, PasswordFieldTakesAtMostTwentyCharacters)
{
    auto editor = open(0);
    editor->passwordEdit()->setText(QStringLiteral("123456789012345678901234"));
    EXPECT_EQ(editor->passwordEdit()->text().size(), 20);
}

TEST_F(ResourceEditor, TheAdministratorAccountKeepsLoginAndAdministration)
{
    auto editor = open(2);
    ASSERT_EQ(editor->recordId(), 2);
    EXPECT_FALSE(editor->loginCheck()->isEnabled());
    EXPECT_FALSE(editor->administrationCheck()->isEnabled());
    EXPECT_TRUE(editor->administrationCheck()->isChecked());
    // Even when the check changes, the flag of the account is not written.
    editor->administrationCheck()->setChecked(false);
    editor->departmentEdit()->setText(QStringLiteral("IT"));
    editor->save();
    EXPECT_FALSE(editor->modified());
    EXPECT_EQ(column(2, QStringLiteral("is_admin")).toInt(), 1);
    EXPECT_EQ(column(2, QStringLiteral("department")).toString(), QStringLiteral("IT"));
}

// Who is signed in and what the editor then offers.
struct TViewerCase
{
    const char *name;
    bool admin;
    QStringList tabs;
};

class ResourceEditorViewer : public ResourceEditor, public ::testing::WithParamInterface<TViewerCase>
{
};

TEST_P(ResourceEditorViewer, PagesAndChecksFollowTheAdministratorFlag)
{
    const TViewerCase &c = GetParam();
    const qint64 self = db.addResource(QStringLiteral("Self"), true, c.admin);
    db.session.currentUserId = self;
    db.session.isAdmin = c.admin;
    auto editor = open(self);
    editor->show();
    QStringList tabs;
    for (int i = 0; i < editor->pages()->count(); ++i)
        tabs << editor->pages()->tabText(i);
    EXPECT_EQ(tabs, c.tabs);
    EXPECT_EQ(editor->loginCheck()->isVisible(), c.admin);
    EXPECT_EQ(editor->administrationCheck()->isVisible(), c.admin);
    EXPECT_EQ(editor->assignmentCheck()->isVisible(), c.admin);
}

INSTANTIATE_TEST_SUITE_P(
    Viewers, ResourceEditorViewer,
    ::testing::Values(TViewerCase{"Administrator",
                                  true,
                                  {QStringLiteral("General"), QStringLiteral("Roles"),
                                   QStringLiteral("Notifications"), QStringLiteral("Watch List")}},
                      TViewerCase{
                          "User", false, {QStringLiteral("General"), QStringLiteral("Notifications")}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ResourceEditor, AUserEditingHisProfileCannotMakeHimselfAdministrator)
{
    const qint64 self = db.addResource(QStringLiteral("Plain user"), true, false);
    db.session.currentUserId = self;
    db.session.isAdmin = false;
    auto editor = open(self);
    editor->administrationCheck()->setChecked(true); // hidden, but set anyway
    editor->jobTitleEdit()->setText(QStringLiteral("Tester"));
    editor->save();
    EXPECT_EQ(column(self, QStringLiteral("is_admin")).toInt(), 0);
    EXPECT_EQ(column(self, QStringLiteral("jobtitle")).toString(), QStringLiteral("Tester"));
}

// A new resource with a new role typed on its Roles page, with or without a personal group.
class ResourceCreate : public ResourceEditor, public ::testing::WithParamInterface<bool>
{
};

TEST_P(ResourceCreate, RoleMembershipListsAndPersonalGroupInOneSave)
{
    const bool personal = GetParam();
    db.dialogs.answer = personal;
    const qint64 watched = db.addResource(QStringLiteral("Watched"));
    TEditorEventLog log(db.bus);
    auto editor = open(0);
    editor->show();
    editor->nameEdit()->setText(QStringLiteral("Newcomer"));
    editor->passwordEdit()->setText(QStringLiteral("pw"));
    editor->pages()->setCurrentWidget(editor->rolesPage());
    askedNames << QStringLiteral("Testers");
    editor->newRoleAction()->trigger();
    const int testers = editor->roles().visibleCount() - 1;
    ASSERT_GE(testers, 0);
    EXPECT_EQ(editor->roles().visibleRow(testers).texts.value(0), QStringLiteral("Testers"));
    EXPECT_FALSE(editor->roles().visibleRow(testers).checked) << "a new role is appended unchecked";
    editor->roles().setChecked(testers, true);
    editor->watchList().setChecked(rowOf(editor->watchList(), watched), true);
    editor->notifications().setChecked(0, false);
    editor->executeOk();
    ASSERT_FALSE(editor->isVisible()) << db.dialogs.infos.join(QLatin1Char('|')).toStdString()
                                      << db.dialogs.errors.join(QLatin1Char('|')).toStdString();
    const qint64 id = editor->recordId();
    ASSERT_GT(id, 0);
    EXPECT_EQ(db.dialogs.questions, QStringList{TFrmEditResource::PersonalFolderQuestion});

    EXPECT_EQ(column(id, QStringLiteral("name")).toString(), QStringLiteral("Newcomer"));
    EXPECT_EQ(column(id, QStringLiteral("pswd")).toString(), passwordHash(QStringLiteral("pw")));
    EXPECT_EQ(column(id, QStringLiteral("is_user")).toInt(), 1);
    EXPECT_EQ(column(id, QStringLiteral("is_resource")).toInt(), 1);
    EXPECT_EQ(column(id, QStringLiteral("is_admin")).toInt(), 0);
    const QVariantMap idParam{{QStringLiteral("id"), id}};
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from resource_ag RG join access_groups AG on AG.id = RG.id_ag "
                             "where RG.id_resource=:id and AG.name='Testers' and AG.is_default=0"),
              idParam),
        1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from resource_watch where id_resource=:id"), idParam), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from resource_watch where id_resource=:id and "
                                   "id_resource_watch=:w"),
                    {{QStringLiteral("id"), id}, {QStringLiteral("w"), watched}}),
              1);
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from resources_event_types where id_resource=:id"), idParam),
        count(QStringLiteral("select count(*) from event_types")) - 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from tasks where name='Newcomer' and task_type=1")),
              personal ? 1 : 0);
    EXPECT_EQ(log.events, (QList<TOvEvent>{{OvEventCode::ResourceCreated, id},
                                           {OvEventCode::RoleChanged, 0},
                                           {OvEventCode::RoleDeleted, 0},
                                           {OvEventCode::RoleCreated, 0},
                                           {OvEventCode::PermissionsChanged, 0}}));
}

INSTANTIATE_TEST_SUITE_P(PersonalGroup, ResourceCreate, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "Yes" : "No"; });

TEST_F(ResourceEditor, RolesPageRenamesDeletesAndChangesMemberships)
{
    const qint64 id = db.addResource(QStringLiteral("Member"));
    const qint64 kept = db.addRole(QStringLiteral("A kept"));
    const qint64 renamed = db.addRole(QStringLiteral("B renamed"));
    const qint64 deleted = db.addRole(QStringLiteral("C deleted"));
    const qint64 left = db.addRole(QStringLiteral("D left"));
    for (const qint64 role : {kept, deleted, left})
        db.execute(QStringLiteral("execute procedure sp_process_link_rr(%1,%2,1)").arg(id).arg(role));
    TEditorEventLog log(db.bus);
    auto editor = open(id);
    editor->show();
    TTableCheckData &roles = editor->roles();
    QAbstractItemModelTester tester(&roles, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_TRUE(roles.visibleRow(rowOf(roles, kept)).checked);
    EXPECT_FALSE(roles.visibleRow(rowOf(roles, renamed)).checked);

    // The commands belong to the Roles page and never touch role 3.
    editor->rolesView()->setCurrentIndex(roles.index(rowOf(roles, renamed), 1));
    EXPECT_FALSE(editor->editRoleAction()->isEnabled()) << "another page is shown";
    editor->pages()->setCurrentWidget(editor->rolesPage());
    editor->rolesView()->setCurrentIndex(roles.index(rowOf(roles, 3), 1));
    EXPECT_FALSE(editor->editRoleAction()->isEnabled());
    EXPECT_FALSE(editor->deleteRoleAction()->isEnabled());
    EXPECT_TRUE(editor->newRoleAction()->isEnabled());

    editor->rolesView()->setCurrentIndex(roles.index(rowOf(roles, renamed), 1));
    askedNames << QStringLiteral("B2");
    editor->editRoleAction()->trigger();
    roles.setChecked(rowOf(roles, renamed), true);
    editor->rolesView()->setCurrentIndex(roles.index(rowOf(roles, deleted), 1));
    editor->deleteRoleAction()->trigger();
    EXPECT_EQ(rowOf(roles, deleted), -1) << "a deleted role is hidden";
    roles.setChecked(rowOf(roles, left), false);
    EXPECT_TRUE(editor->modified());
    editor->executeOk();
    ASSERT_FALSE(editor->isVisible()) << db.dialogs.errors.join(QLatin1Char('|')).toStdString();

    const auto member = [&](qint64 role) {
        return count(QStringLiteral("select count(*) from resource_ag where id_resource=:r and id_ag=:g"),
                     {{QStringLiteral("r"), id}, {QStringLiteral("g"), role}});
    };
    EXPECT_EQ(member(kept), 1);
    EXPECT_EQ(member(renamed), 1);
    EXPECT_EQ(member(left), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from access_groups where id=:g"),
                    {{QStringLiteral("g"), deleted}}),
              0);
    EXPECT_EQ(db.scalar(QStringLiteral("select name from access_groups where id=:g"),
                        {{QStringLiteral("g"), renamed}})
                  .toString(),
              QStringLiteral("B2"));
    ASSERT_FALSE(log.events.isEmpty());
    EXPECT_EQ(log.events.first(), (TOvEvent{OvEventCode::ResourceChanged, id}));
    EXPECT_TRUE(db.dialogs.questions.isEmpty()) << "no personal group question for an existing resource";
}

TEST_F(ResourceEditor, DoubleClicksEditTheRoleOrCreateOne)
{
    const qint64 role = db.addRole(QStringLiteral("Clicked"));
    auto editor = open(db.addResource(QStringLiteral("Clicker")));
    editor->resize(520, 600);
    editor->show();
    editor->pages()->setCurrentWidget(editor->rolesPage());
    QTableView *view = editor->rolesView();
    const int row = rowOf(editor->roles(), role);
    const QRect name = view->visualRect(editor->roles().index(row, 1));
    askedNames << QStringLiteral("Clicked twice");
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, name.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, name.center());
    EXPECT_EQ(editor->roles().visibleRow(row).texts.value(0), QStringLiteral("Clicked twice"));
    EXPECT_TRUE(editor->roles().visibleRow(row).renamed);

    const int before = editor->roles().visibleCount();
    askedNames << QStringLiteral("From empty space");
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                       QPoint(name.center().x(), view->viewport()->height() - 5));
    ASSERT_EQ(editor->roles().visibleCount(), before + 1);
    EXPECT_EQ(editor->roles().visibleRow(before).texts.value(0), QStringLiteral("From empty space"));
    EXPECT_TRUE(editor->roles().visibleRow(before).isNew);
}

TEST_F(ResourceEditor, AnUnsavedRoleThatIsDeletedLeavesNothing)
{
    const qint64 id = db.addResource(QStringLiteral("Member"));
    const int before = count(QStringLiteral("select count(*) from access_groups"));
    auto editor = open(id);
    editor->pages()->setCurrentWidget(editor->rolesPage());
    QAbstractItemModelTester tester(&editor->roles(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    editor->newRole(QStringLiteral("Short lived"));
    const int row = editor->roles().visibleCount() - 1;
    editor->roles().setChecked(row, true);
    editor->rolesView()->setCurrentIndex(editor->roles().index(row, 1));
    editor->deleteRole();
    EXPECT_EQ(editor->roles().rows().size(), editor->roles().visibleCount()) << "removed, not marked";
    editor->save();
    EXPECT_EQ(count(QStringLiteral("select count(*) from access_groups")), before);
}

TEST_F(ResourceEditor, ListsWriteOnlyWhatChanged)
{
    const qint64 id = db.addResource(QStringLiteral("Watcher"));
    const qint64 first = db.addResource(QStringLiteral("First"));
    const qint64 second = db.addResource(QStringLiteral("Second"));
    db.execute(QStringLiteral("insert into resource_watch (id_resource, id_resource_watch) values (%1, %2)")
                   .arg(id)
                   .arg(first));
    auto editor = open(id);
    TTableCheckData &watch = editor->watchList();
    EXPECT_EQ(rowOf(watch, id), -1) << "nobody watches himself";
    EXPECT_TRUE(watch.visibleRow(rowOf(watch, first)).checked);
    watch.setChecked(rowOf(watch, first), false);
    watch.setChecked(rowOf(watch, second), true);
    const int kinds = editor->notifications().visibleCount();
    ASSERT_GE(kinds, 2);
    editor->notifications().setChecked(0, true);
    editor->notifications().setChecked(1, true);
    editor->save();
    ASSERT_FALSE(editor->modified());
    const QVariantMap idParam{{QStringLiteral("id"), id}};
    EXPECT_EQ(count(QStringLiteral("select count(*) from resource_watch where id_resource=:id and "
                                   "id_resource_watch=%1")
                        .arg(second),
                    idParam),
              1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from resource_watch where id_resource=:id"), idParam), 1);
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from resources_event_types where id_resource=:id"), idParam),
        2);

    // Saving again after the lists were read back writes no duplicates.
    editor->notifications().setChecked(1, false);
    editor->save();
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from resources_event_types where id_resource=:id"), idParam),
        1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from resource_watch where id_resource=:id"), idParam), 1);
}

TEST_F(ResourceEditor, CheckAllAndUncheckAllMarkTheEditorModified)
{
    const qint64 id = db.addResource(QStringLiteral("Lists"));
    auto editor = open(id);
    EXPECT_FALSE(editor->modified());
    auto *view = editor->findChild<QTableView *>(QStringLiteral("tsNotificationsView"));
    ASSERT_NE(view, nullptr);
    QAction *checkAll = nullptr;
    QAction *uncheckAll = nullptr;
    for (QAction *action : view->actions()) {
        if (action->text() == QStringLiteral("Check All"))
            checkAll = action;
        if (action->text() == QStringLiteral("Uncheck All"))
            uncheckAll = action;
    }
    ASSERT_NE(checkAll, nullptr);
    ASSERT_NE(uncheckAll, nullptr);
    uncheckAll->trigger();
    EXPECT_FALSE(editor->modified()) << "nothing was checked";
    checkAll->trigger();
    EXPECT_TRUE(editor->modified());
    for (int i = 0; i < editor->notifications().visibleCount(); ++i)
        EXPECT_TRUE(editor->notifications().visibleRow(i).checked);
}

// Saving one's own record reapplies the user at once; saving someone else's does not.
struct TReapplyCase
{
    const char *name;
    bool self;
    bool expected;
};

class ResourceReapply : public ResourceEditor, public ::testing::WithParamInterface<TReapplyCase>
{
};

TEST_P(ResourceReapply, OwnRecordReappliesTheUser)
{
    const TReapplyCase &c = GetParam();
    const qint64 admin = db.addResource(QStringLiteral("Second admin"), true, true);
    const qint64 other = db.addResource(QStringLiteral("Other"));
    db.session.currentUserId = admin;
    int reapplied = 0;
    auto editor = open(c.self ? admin : other);
    editor->setReapplyUser([&] { ++reapplied; });
    editor->administrationCheck()->setChecked(false);
    editor->save();
    EXPECT_EQ(reapplied, c.expected ? 1 : 0);
    EXPECT_EQ(column(c.self ? admin : other, QStringLiteral("is_admin")).toInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(Whom, ResourceReapply,
                         ::testing::Values(TReapplyCase{"Self", true, true},
                                           TReapplyCase{"Other", false, false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ResourceEditor, UnassignedIsNoResourceToEdit)
{
    auto editor = open(1);
    EXPECT_EQ(editor->recordId(), 0);
    EXPECT_FALSE(editor->locked());
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("New Resource"));
    EXPECT_EQ(db.dialogs.infos, QStringList{QStringLiteral("Record was deleted or doesn't exist.")});
    EXPECT_TRUE(editor->nameEdit()->text().isEmpty());
}

TEST_F(ResourceEditor, EditResourceShowsNothingForAResourceThatIsGone)
{
    const qint64 gone = db.addResource(QStringLiteral("Gone"));
    db.execute(QStringLiteral("delete from resources where id=%1").arg(gone));
    EXPECT_FALSE(TFrmEditResource::editResource(db.dm, db.dialogs, db.session, &db.bus, gone));
    EXPECT_EQ(db.dialogs.infos, QStringList{QStringLiteral("Record was deleted or doesn't exist.")});
}
} // namespace
