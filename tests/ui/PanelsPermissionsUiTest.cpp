#include "tests/ui/TaskTestSupport.h"
#include "ui/panels/OvGrantViewCtrl.h"
#include "widgets/grid/OvGridView.h"

#include <QAbstractItemModelTester>
#include <QAction>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {
using TCell = TOvGrantViewCtrl::TCell;

// The Permissions panel bound as the start-up binds it, on a folder under the root with a task in
// it and a shared role whose member is a plain user.
class PanelsPermissions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = db.addGroup(db.root(), QStringLiteral("Projects"));
        task = db.addTask(folder, QStringLiteral("Write the plan"));
        zoe = db.addUser(QStringLiteral("Zoe"));
        role = db.dm.nextId();
        db.execute(
            QStringLiteral("insert into access_groups (id, name, is_default) values (%1, 'Editors', 0)")
                .arg(role));
        db.execute(QStringLiteral("execute procedure sp_process_link_rr(%1, %2, 1)").arg(zoe).arg(role));
    }

    void start(qint64 user, bool admin)
    {
        db.session.currentUserId = user;
        db.session.isAdmin = admin;
        panel.setDialogs(&db.dialogs);
        panel.setQueryRead(&db.dm.query());
        panel.setQueryWrite(&db.dm.query_w());
        panel.setSPWrite(&db.dm.sp_w());
        panel.setCurrentUserId(user);
        db.bus.attach(panel.listener());
        panel.setDataSet(&data);
        grid.setColumns(TOvGrantViewCtrl::gridColumns());
        panel.attachGrid(&grid);
        for (const int code : {TOvGrantViewCtrl::CommandByParent, TOvGrantViewCtrl::CommandGrant,
                               TOvGrantViewCtrl::CommandRevoke}) {
            actions[code] = std::make_unique<QAction>();
            panel.setAction(code, actions[code].get());
        }
        panel.setSuspended(false);
        grid.resize(800, 300);
        grid.show();
        tester = std::make_unique<QAbstractItemModelTester>(
            grid.model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    }
    void TearDown() override
    {
        for (auto &[code, action] : actions)
            panel.setAction(code, nullptr);
    }
    void focusItem(qint64 item)
    {
        TOvEventBatch batch(db.bus);
        db.bus.post(OvEventCode::TaskFocusSettled, -1);
        db.bus.post(OvEventCode::RecordFocusSettled, item);
    }
    // A setting of the group on the item: -1 none, else IS_DATA.
    int setting(qint64 item, qint64 group, int right)
    {
        const QVariant value = db.scalar(
            QStringLiteral("select is_data from task_ag where id_task=:t and id_ag=:g and access_type=:a"),
            {{QStringLiteral("t"), item}, {QStringLiteral("g"), group}, {QStringLiteral("a"), right}});
        return value.isValid() ? value.toInt() : -1;
    }
    void putSetting(qint64 item, qint64 group, int right, int value)
    {
        db.execute(QStringLiteral(
                       "insert into task_ag (id_task, id_ag, access_type, is_data) values (%1, %2, %3, %4)")
                       .arg(item)
                       .arg(group)
                       .arg(right)
                       .arg(value));
    }
    // Every setting of the database as "item/group/right=value".
    QStringList settings()
    {
        QStringList rows;
        TFbQuery query(db.dm.tr_r());
        query.execute(QStringLiteral(
            "select id_task, id_ag, access_type, is_data from task_ag order by id_task, id_ag, access_type"));
        while (query.next())
            rows.append(QStringLiteral("%1/%2/%3=%4")
                            .arg(query.value(0).toLongLong())
                            .arg(query.value(1).toLongLong())
                            .arg(query.value(2).toInt())
                            .arg(query.value(3).toInt()));
        return rows;
    }
    QString row(qint64 item, qint64 group, int right, int value)
    {
        return QStringLiteral("%1/%2/%3=%4").arg(item).arg(group).arg(right).arg(value);
    }
    int shown(qint64 group, int right)
    {
        const int count = data.rowCount();
        if (count > 0)
            data.fetchUpTo(count - 1);
        const int index = data.fetchedIndexOf(group);
        const QString field = TOvGrantViewCtrl::rightColumn(right).mid(QStringLiteral("GVColumn_").size());
        return index < 0 ? -1 : data.value(index, field).toInt();
    }
    bool enabled(int code)
    {
        panel.commands().updateActions();
        return actions[code]->isEnabled();
    }
    void run(int code)
    {
        if (code == TOvGrantViewCtrl::CommandByParent)
            panel.byParent();
        else
            panel.setGrant(code == TOvGrantViewCtrl::CommandGrant ? 1 : 0);
    }

    TTaskDbFixture db;
    TOvGrantViewCtrl panel{db.dm, db.dialogs, db.session};
    TOvQueryDataSet data{db.dm.tr_r()};
    TOvGridView grid;
    std::unique_ptr<QAbstractItemModelTester> tester;
    std::map<int, std::unique_ptr<QAction>> actions;
    qint64 folder = 0;
    qint64 task = 0;
    qint64 zoe = 0;
    qint64 role = 0;
};

TEST_F(PanelsPermissions, ShowsEveryGroupsResolvedRightsOnTheFocusedItem)
{
    // Allowed edit on the root (inherited by the folder), denied delete on the folder itself.
    putSetting(db.root(), role, TOvGrantViewCtrl::RightEdit, 1);
    putSetting(folder, role, TOvGrantViewCtrl::RightDelete, 0);
    putSetting(folder, role, TOvGrantViewCtrl::RightView, 1);
    start(TTaskDbFixture::Admin, true);
    focusItem(folder);
    EXPECT_EQ(panel.taskID(), folder);
    EXPECT_EQ(shown(role, TOvGrantViewCtrl::RightEdit), TOvGrantViewCtrl::AllowByParent);
    EXPECT_EQ(shown(role, TOvGrantViewCtrl::RightDelete), TOvGrantViewCtrl::Deny);
    EXPECT_EQ(shown(role, TOvGrantViewCtrl::RightView), TOvGrantViewCtrl::Allow);
    EXPECT_EQ(shown(role, TOvGrantViewCtrl::RightCreate), TOvGrantViewCtrl::DenyByParent);
    // Personal groups are listed too, the administrator's with all rights from the root.
    const qint64 admins = db.dm.adminGroupId();
    EXPECT_EQ(shown(admins, TOvGrantViewCtrl::RightEditGrant), TOvGrantViewCtrl::AllowByParent);
    EXPECT_GE(shown(db.personalGroup(zoe), TOvGrantViewCtrl::RightView), 0);
    EXPECT_EQ(panel.captionText(), QStringLiteral(" Task group: 'Projects'"));
    // The texts of the four codes.
    EXPECT_EQ(grid.model()->rowCount() > 0, true);
    const QStringList texts{TOvGrantViewCtrl::codeText(0), TOvGrantViewCtrl::codeText(1),
                            TOvGrantViewCtrl::codeText(2), TOvGrantViewCtrl::codeText(3)};
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Deny(By Parent)"), QStringLiteral("Allow(By Parent)"),
                                  QStringLiteral("Deny"), QStringLiteral("Allow")}));
}

TEST_F(PanelsPermissions, TheCreateColumnIsShownForTaskGroupsOnly)
{
    start(TTaskDbFixture::Admin, true);
    const QString create = TOvGrantViewCtrl::rightColumn(TOvGrantViewCtrl::RightCreate);
    focusItem(folder);
    EXPECT_TRUE(grid.isColumnVisible(create));
    focusItem(task);
    EXPECT_EQ(panel.taskID(), task);
    EXPECT_FALSE(grid.isColumnVisible(create));
    EXPECT_TRUE(grid.isColumnVisible(TOvGrantViewCtrl::rightColumn(TOvGrantViewCtrl::RightEdit)));
    focusItem(-1);
    EXPECT_TRUE(grid.isColumnVisible(create));
}

TEST_F(PanelsPermissions, TheRootAndNoItemShowNothingAndOfferNothing)
{
    start(TTaskDbFixture::Admin, true);
    focusItem(db.root());
    EXPECT_EQ(panel.taskID(), -1);
    EXPECT_EQ(data.rowCount(), 0);
    EXPECT_FALSE(panel.isActive());
    EXPECT_FALSE(enabled(TOvGrantViewCtrl::CommandGrant));
}

// The setting the folder has for the role's edit right before the command, the command, and
// what the folder has afterwards.
struct TCommandCase
{
    const char *name;
    int before; // shown code: 0 nothing, 1 allowed on the root, 2 denied here, 3 allowed here
    int command;
    bool enabled;
    int after; // the folder's setting afterwards: -1 none, else IS_DATA
};

class PanelsPermissionsCommands : public PanelsPermissions, public ::testing::WithParamInterface<TCommandCase>
{
};

TEST_P(PanelsPermissionsCommands, ChangeExactlyTheFocusedSetting)
{
    const TCommandCase &c = GetParam();
    const int right = TOvGrantViewCtrl::RightEdit;
    if (c.before == 1)
        putSetting(db.root(), role, right, 1);
    else if (c.before >= 2)
        putSetting(folder, role, right, c.before == 3 ? 1 : 0);
    // Something beside it that no command may touch.
    putSetting(folder, role, TOvGrantViewCtrl::RightDelete, 1);
    start(TTaskDbFixture::Admin, true);
    focusItem(folder);
    ASSERT_EQ(shown(role, right), c.before);
    ASSERT_TRUE(panel.focusCell(role, right));
    EXPECT_EQ(enabled(c.command), c.enabled);
    QStringList expected = settings();
    expected.removeAll(row(folder, role, right, 0));
    expected.removeAll(row(folder, role, right, 1));
    if (c.after >= 0)
        expected.append(row(folder, role, right, c.after));
    expected.sort();
    TTaskEventLog events(db.bus);
    if (c.enabled)
        actions[c.command]->trigger();
    else
        run(c.command); // refused when called all the same
    QStringList after = settings();
    after.sort();
    EXPECT_EQ(after, expected);
    EXPECT_EQ(setting(folder, role, right), c.after);
    EXPECT_EQ(events.all().contains(TTaskEventLog::event(OvEventCode::PermissionsChanged, folder)),
              c.enabled);
    if (c.enabled) {
        // The panel shows the new state, on the same cell.
        const int code = c.after == 1 ? 3 : c.after == 0 ? 2 : c.before == 1 ? 1 : 0;
        EXPECT_EQ(shown(role, right), code);
        EXPECT_EQ(panel.focusedCell().groupId, role);
        EXPECT_EQ(panel.focusedCell().right, right);
    }
    EXPECT_TRUE(db.dialogs.errors.isEmpty()) << db.dialogs.errors.join(u'|').toStdString();
}

constexpr int ByParent = TOvGrantViewCtrl::CommandByParent;
constexpr int Grant = TOvGrantViewCtrl::CommandGrant;
constexpr int Revoke = TOvGrantViewCtrl::CommandRevoke;

INSTANTIATE_TEST_SUITE_P(Commands, PanelsPermissionsCommands,
                         ::testing::Values(TCommandCase{"InheritOnNothing", 0, ByParent, false, -1},
                                           TCommandCase{"InheritOnAllowByParent", 1, ByParent, false, -1},
                                           TCommandCase{"InheritOnDeny", 2, ByParent, true, -1},
                                           TCommandCase{"InheritOnAllow", 3, ByParent, true, -1},
                                           TCommandCase{"AllowOnNothing", 0, Grant, true, 1},
                                           TCommandCase{"AllowOnAllowByParent", 1, Grant, true, 1},
                                           TCommandCase{"AllowOnDeny", 2, Grant, true, 1},
                                           TCommandCase{"AllowOnAllow", 3, Grant, false, 1},
                                           TCommandCase{"DenyOnNothing", 0, Revoke, true, 0},
                                           TCommandCase{"DenyOnAllowByParent", 1, Revoke, true, 0},
                                           TCommandCase{"DenyOnDeny", 2, Revoke, false, 0},
                                           TCommandCase{"DenyOnAllow", 3, Revoke, true, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(PanelsPermissions, SelectedCellsChangeTogetherButNeverTheProtectedGroups)
{
    const qint64 admins = db.dm.adminGroupId();
    const qint64 zoePersonal = db.personalGroup(zoe);
    const qint64 secondAdmin = db.addUser(QStringLiteral("Second admin"));
    db.execute(QStringLiteral("update resources set is_admin=1 where id=%1").arg(secondAdmin));
    const qint64 ownGroup = db.personalGroup(secondAdmin);
    putSetting(task, role, TOvGrantViewCtrl::RightView, 0);
    start(secondAdmin, true);
    db.setRight(task, secondAdmin, 4, true); // may set permissions here
    focusItem(task);
    const QStringList before = settings();
    ASSERT_TRUE(panel.focusCell(role, TOvGrantViewCtrl::RightEdit));
    for (const qint64 group : {role, zoePersonal, admins, TOvGrantViewCtrl::UnlimitedGroupId, ownGroup}) {
        panel.selectCell(group, TOvGrantViewCtrl::RightView);
        panel.selectCell(group, TOvGrantViewCtrl::RightEdit);
    }
    EXPECT_TRUE(panel.hasCellSelection());
    EXPECT_EQ(panel.selectedCells().size(), 10);
    ASSERT_TRUE(enabled(Grant));
    actions[Grant]->trigger();
    QStringList expected = before;
    expected.removeAll(row(task, role, TOvGrantViewCtrl::RightView, 0));
    expected << row(task, role, TOvGrantViewCtrl::RightView, 1)
             << row(task, role, TOvGrantViewCtrl::RightEdit, 1)
             << row(task, zoePersonal, TOvGrantViewCtrl::RightView, 1)
             << row(task, zoePersonal, TOvGrantViewCtrl::RightEdit, 1);
    expected.sort();
    QStringList after = settings();
    after.sort();
    EXPECT_EQ(after, expected);
    // The cells stay selected: inherited from parent takes them all back.
    EXPECT_EQ(panel.selectedCells().size(), 10);
    ASSERT_TRUE(enabled(ByParent));
    actions[ByParent]->trigger();
    after = settings();
    after.sort();
    QStringList original = before;
    original.removeAll(row(task, role, TOvGrantViewCtrl::RightView, 0));
    original.sort();
    EXPECT_EQ(after, original);
}

TEST_F(PanelsPermissions, TheProtectedGroupsAreNeverOfferedAlone)
{
    // The administrators' group (here also one's own personal group) and 'Unlimited'.
    const qint64 secondAdmin = db.addUser(QStringLiteral("Second admin"));
    db.execute(QStringLiteral("update resources set is_admin=1 where id=%1").arg(secondAdmin));
    db.setRight(folder, secondAdmin, 4, true);
    start(secondAdmin, true);
    focusItem(folder);
    for (const qint64 group :
         {db.dm.adminGroupId(), TOvGrantViewCtrl::UnlimitedGroupId, db.personalGroup(secondAdmin)}) {
        ASSERT_TRUE(panel.focusCell(group, TOvGrantViewCtrl::RightEdit)) << group;
        for (const int code : {ByParent, Grant, Revoke})
            EXPECT_FALSE(enabled(code)) << group << " " << code;
        const QStringList before = settings();
        panel.setGrant(0);
        EXPECT_EQ(settings(), before) << group;
    }
    // Its own group is told apart from the others.
    ASSERT_TRUE(panel.focusCell(db.personalGroup(secondAdmin), TOvGrantViewCtrl::RightEdit));
    EXPECT_TRUE(panel.focusedCell().ownGroup);
    ASSERT_TRUE(panel.focusCell(db.dm.adminGroupId(), TOvGrantViewCtrl::RightEdit));
    EXPECT_FALSE(panel.focusedCell().ownGroup);
}

// Who may set permissions: the right to set them on the item decides, not the right to edit it.
struct TRightsCase
{
    const char *name;
    bool editRight;
    bool editGrantRight;
    bool offered;
};

class PanelsPermissionsRights : public PanelsPermissions, public ::testing::WithParamInterface<TRightsCase>
{
};

TEST_P(PanelsPermissionsRights, OnlyThoseWhoMaySetPermissionsChangeThem)
{
    const TRightsCase &c = GetParam();
    const qint64 user = db.addUser(QStringLiteral("Plain user"));
    if (c.editRight)
        db.setRight(folder, user, TTaskDbFixture::Edit, true);
    if (c.editGrantRight)
        db.setRight(folder, user, 4, true);
    start(user, false);
    focusItem(folder);
    EXPECT_EQ(panel.canEditGrant(), c.editGrantRight);
    ASSERT_TRUE(panel.focusCell(role, TOvGrantViewCtrl::RightEdit));
    EXPECT_EQ(enabled(Grant), c.offered);
    panel.setGrant(1);
    EXPECT_EQ(setting(folder, role, TOvGrantViewCtrl::RightEdit), c.offered ? 1 : -1);
}

INSTANTIATE_TEST_SUITE_P(Rights, PanelsPermissionsRights,
                         ::testing::Values(TRightsCase{"NoRights", false, false, false},
                                           TRightsCase{"EditOnly", true, false, false},
                                           TRightsCase{"SetPermissions", false, true, true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(PanelsPermissions, ARightLostMeanwhileIsToldAndNothingIsWritten)
{
    const qint64 user = db.addUser(QStringLiteral("Plain user"));
    db.setRight(folder, user, 4, true);
    start(user, false);
    focusItem(folder);
    ASSERT_TRUE(panel.focusCell(role, TOvGrantViewCtrl::RightEdit));
    ASSERT_TRUE(enabled(Grant));
    db.setRight(folder, user, 4, false);
    panel.setGrant(1);
    EXPECT_EQ(setting(folder, role, TOvGrantViewCtrl::RightEdit), -1);
    EXPECT_EQ(db.dialogs.infos, QStringList{QString::fromLatin1(TOvGrantViewCtrl::NoRightsText)});
    EXPECT_FALSE(enabled(Grant));
}

TEST_F(PanelsPermissions, AnotherSignInReadsTheRightAgain)
{
    const qint64 user = db.addUser(QStringLiteral("Plain user"));
    start(user, false);
    focusItem(folder);
    ASSERT_TRUE(panel.focusCell(role, TOvGrantViewCtrl::RightEdit));
    EXPECT_FALSE(enabled(Grant));
    // The administrator signs in on the same window.
    db.session.currentUserId = TTaskDbFixture::Admin;
    db.session.isAdmin = true;
    panel.setCurrentUserId(TTaskDbFixture::Admin);
    {
        TOvEventBatch batch(db.bus);
        db.bus.post(OvEventCode::UserChanged, TTaskDbFixture::Admin);
    }
    EXPECT_TRUE(panel.canEditGrant());
    EXPECT_TRUE(enabled(Grant));
}

// Another administrator changed the setting after the panel read it: the panel says so, shows
// the other change and overwrites nothing.
struct TMeanwhileCase
{
    const char *name;
    int before;    // the folder's setting as the panel read it: -1 none, else IS_DATA
    int meanwhile; // what the other administrator left: -1 none, else IS_DATA
    int command;
    int shownAfter;
};

class PanelsPermissionsMeanwhile : public PanelsPermissions,
                                   public ::testing::WithParamInterface<TMeanwhileCase>
{
};

TEST_P(PanelsPermissionsMeanwhile, IsShownAndNeverOverwrittenSilently)
{
    const TMeanwhileCase &c = GetParam();
    const int right = TOvGrantViewCtrl::RightEdit;
    if (c.before >= 0)
        putSetting(folder, role, right, c.before);
    start(TTaskDbFixture::Admin, true);
    focusItem(folder);
    ASSERT_TRUE(panel.focusCell(role, right));
    ASSERT_TRUE(enabled(c.command));
    // The other client's committed change.
    if (c.before >= 0 && c.meanwhile >= 0)
        db.execute(
            QStringLiteral("update task_ag set is_data=%1 where id_task=%2 and id_ag=%3 and access_type=%4")
                .arg(c.meanwhile)
                .arg(folder)
                .arg(role)
                .arg(right));
    else if (c.before >= 0)
        db.execute(QStringLiteral("delete from task_ag where id_task=%1 and id_ag=%2 and access_type=%3")
                       .arg(folder)
                       .arg(role)
                       .arg(right));
    else
        putSetting(folder, role, right, c.meanwhile);
    TTaskEventLog events(db.bus);
    actions[c.command]->trigger();
    EXPECT_EQ(setting(folder, role, right), c.meanwhile);
    EXPECT_EQ(db.dialogs.infos, QStringList{QString::fromLatin1(TOvGrantViewCtrl::ChangedMeanwhileText)});
    EXPECT_EQ(shown(role, right), c.shownAfter);
    EXPECT_FALSE(db.dm.tr_w().isActive());
    EXPECT_FALSE(events.all().contains(TTaskEventLog::event(OvEventCode::PermissionsChanged, folder)));
}

INSTANTIATE_TEST_SUITE_P(
    Meanwhile, PanelsPermissionsMeanwhile,
    ::testing::Values(TMeanwhileCase{"AllowAfterAnotherDenied", -1, 0, Grant, 2},
                      TMeanwhileCase{"DenyAfterAnotherAllowed", -1, 1, Revoke, 3},
                      TMeanwhileCase{"AllowAfterAnotherRemovedADeny", 0, -1, Grant, 0},
                      TMeanwhileCase{"InheritAfterAnotherTurnedAllowToDeny", 1, 0, ByParent, 2},
                      TMeanwhileCase{"AllowAfterAnotherTurnedDenyToAllow", 0, 1, Grant, 3}),
    [](const auto &info) { return std::string(info.param.name); });

// Which events make the panel read again while it shows the folder.
struct TEventCase
{
    const char *name;
    int code;
    int value; // 0 the folder, 1 the task
    bool reads;
};

class PanelsPermissionsEvents : public PanelsPermissions, public ::testing::WithParamInterface<TEventCase>
{
};

TEST_P(PanelsPermissionsEvents, ReadsAgainOnlyForWhatConcernsIt)
{
    const TEventCase &c = GetParam();
    start(TTaskDbFixture::Admin, true);
    focusItem(folder);
    const int before = data.statementCount();
    {
        TOvEventBatch batch(db.bus);
        db.bus.post(c.code, c.value == 0 ? folder : task);
    }
    EXPECT_EQ(data.statementCount() > before, c.reads);
    EXPECT_EQ(panel.taskID(), c.code == OvEventCode::RecordFocusSettled && c.value == 1 ? task : folder);
}

INSTANTIATE_TEST_SUITE_P(
    Events, PanelsPermissionsEvents,
    ::testing::Values(TEventCase{"FocusOnAnotherItem", OvEventCode::RecordFocusSettled, 1, true},
                      TEventCase{"FocusOnTheSameItem", OvEventCode::RecordFocusSettled, 0, false},
                      TEventCase{"DatesOfTheShownItem", OvEventCode::TaskDatesChanged, 0, true},
                      TEventCase{"DatesOfAnotherItem", OvEventCode::TaskDatesChanged, 1, false},
                      TEventCase{"PermissionsChanged", OvEventCode::PermissionsChanged, 0, true},
                      TEventCase{"RoleCreated", OvEventCode::RoleCreated, 0, true},
                      TEventCase{"TaskFocusAlone", OvEventCode::TaskFocusSettled, 1, false}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
