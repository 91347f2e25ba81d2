#include "tests/ui/EditorTestSupport.h"
#include "ui/framework/BaseSimpleViewCtrlManager.h"
#include "ui/framework/OvBaseTGViewDragObject.h"
#include "ui/framework/OvCommandCodes.h"
#include "ui/framework/OvQueryDataSet.h"
#include "ui/resources/FrmEditResource.h"
#include "ui/resources/OvResourceViewCtrl.h"
#include "ui/resources/OvRoleViewCtrl.h"
#include "widgets/grid/OvGridView.h"

#include <QAction>
#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {
// The resource list and the Roles panel on page 3, bound to actions as the main window binds them.
class ResourceList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        other = db.addResource(QStringLiteral("Other person"));
        secondAdmin = db.addResource(QStringLiteral("Second admin"), true, true);
        plainUser = db.addResource(QStringLiteral("Plain user"));
    }

    // Signs in and shows the page.
    void start(qint64 user, bool admin)
    {
        db.session.currentUserId = user;
        db.session.isAdmin = admin;
        bind(resources, resourceData, resourceGrid, TOvResourceViewCtrl::gridColumns(), resourceActions);
        bind(roles, roleData, roleGrid, TOvRoleViewCtrl::gridColumns(), roleActions);
        roles.setResourceDragSource(&resourceGrid);
        TBaseSimpleViewCtrlManager::instance().pageChanged(3);
        resources.setSuspended(false);
        roles.setSuspended(false);
        resources.refresh();
    }
    void bind(TOvBaseTGViewCtrl &ctrl, TOvQueryDataSet &data, TOvGridView &grid,
              const QList<TOvGridColumn> &columns, std::map<int, std::unique_ptr<QAction>> &actions)
    {
        ctrl.setQueryRead(&db.dm.query());
        ctrl.setQueryWrite(&db.dm.query_w());
        ctrl.setSPWrite(&db.dm.sp_w());
        ctrl.setCurrentUserId(db.session.currentUserId);
        db.bus.attach(ctrl.listener());
        ctrl.setDataSet(&data);
        grid.setColumns(columns);
        grid.setMultiSelect(true);
        ctrl.attachGrid(&grid);
        for (const int code : {OvCommandCode::New, OvCommandCode::Edit, OvCommandCode::Delete,
                               OvCommandCode::Refresh, OvCommandCode::Duplicate}) {
            actions[code] = std::make_unique<QAction>();
            ctrl.setAction(code, actions[code].get());
        }
        grid.resize(500, 300);
        grid.show();
    }
    bool enabled(TOvBaseTGViewCtrl &ctrl, std::map<int, std::unique_ptr<QAction>> &actions, int code)
    {
        ctrl.commands().updateActions();
        return actions[code]->isEnabled();
    }
    QList<qint64> shownIds(TOvQueryDataSet &data)
    {
        QList<qint64> ids;
        const int count = data.rowCount();
        if (count > 0)
            data.fetchUpTo(count - 1);
        for (int i = 0; i < data.fetchedCount(); ++i)
            ids.append(data.value(i, QStringLiteral("ID")).toLongLong());
        return ids;
    }
    int member(qint64 resource, qint64 role)
    {
        return db
            .scalar(QStringLiteral("select count(*) from resource_ag where id_resource=:r and id_ag=:g"),
                    {{QStringLiteral("r"), resource}, {QStringLiteral("g"), role}})
            .toInt();
    }
    void TearDown() override
    {
        // Unbind before the actions go, so that no binding outlives its action.
        for (auto &[code, action] : resourceActions)
            resources.setAction(code, nullptr);
        for (auto &[code, action] : roleActions)
            roles.setAction(code, nullptr);
        TBaseSimpleViewCtrlManager::instance().pageChanged(0);
    }

    TEditorDbFixture db;
    qint64 other = 0;
    qint64 secondAdmin = 0;
    qint64 plainUser = 0;
    TOvResourceViewCtrl resources{db.dm, db.dialogs, db.session};
    TOvRoleViewCtrl roles{db.dm, db.dialogs, db.session};
    TOvQueryDataSet resourceData{db.dm.tr_r()};
    TOvQueryDataSet roleData{db.dm.tr_r()};
    TOvGridView resourceGrid;
    TOvGridView roleGrid;
    std::map<int, std::unique_ptr<QAction>> resourceActions;
    std::map<int, std::unique_ptr<QAction>> roleActions;
};

TEST_F(ResourceList, ListsLiveResourcesWithoutUnassignedOrPasswords)
{
    const qint64 gone = db.addResource(QStringLiteral("Gone person"));
    db.execute(QStringLiteral("execute procedure sp_mark_resource_as_delete(%1)").arg(gone));
    start(2, true);
    const QList<qint64> ids = shownIds(resourceData);
    EXPECT_TRUE(ids.contains(2));
    EXPECT_TRUE(ids.contains(other));
    EXPECT_FALSE(ids.contains(1));
    EXPECT_FALSE(ids.contains(gone));
    for (const TOvFieldInfo &field : resourceData.fields())
        EXPECT_NE(field.name.toUpper(), QStringLiteral("PSWD"));
}

// Who is signed in, which resource is focused, and which commands are offered.
struct TCommandCase
{
    const char *name;
    int user;    // 0 the administrator account, 1 a second administrator, 2 a plain user
    int focused; // 0 the administrator account, 1 the signed-in resource, 2 someone else
    bool newEnabled;
    bool editEnabled;
    bool deleteEnabled;
};

class ResourceListCommands : public ResourceList, public ::testing::WithParamInterface<TCommandCase>
{
};

TEST_P(ResourceListCommands, FollowTheAdministratorRules)
{
    const TCommandCase &c = GetParam();
    const qint64 user = c.user == 0 ? 2 : c.user == 1 ? secondAdmin : plainUser;
    start(user, c.user != 2);
    const qint64 focus = c.focused == 0 ? 2 : c.focused == 1 ? user : other;
    resources.locate(focus);
    ASSERT_EQ(resources.focusedID(), focus);
    EXPECT_EQ(resources.isActive(), c.user != 2);
    EXPECT_EQ(enabled(resources, resourceActions, OvCommandCode::New), c.newEnabled);
    EXPECT_EQ(enabled(resources, resourceActions, OvCommandCode::Edit), c.editEnabled);
    EXPECT_EQ(enabled(resources, resourceActions, OvCommandCode::Delete), c.deleteEnabled);
    EXPECT_EQ(enabled(resources, resourceActions, OvCommandCode::Refresh), c.newEnabled);
    EXPECT_FALSE(enabled(resources, resourceActions, OvCommandCode::Duplicate));
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ResourceListCommands,
    ::testing::Values(TCommandCase{"AdministratorOnOwnAccount", 0, 1, true, true, false},
                      TCommandCase{"AdministratorOnSomeoneElse", 0, 2, true, true, true},
                      TCommandCase{"SecondAdministratorOnTheAdministratorAccount", 1, 0, true, false, false},
                      TCommandCase{"SecondAdministratorOnHimself", 1, 1, true, true, false},
                      TCommandCase{"SecondAdministratorOnSomeoneElse", 1, 2, true, true, true},
                      TCommandCase{"PlainUserOnSomeoneElse", 2, 2, false, false, false},
                      TCommandCase{"PlainUserOnHimself", 2, 1, false, false, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ResourceList, DeleteMarksOnlyOthersDeleted)
{
    start(secondAdmin, true);
    db.dialogs.answer = true;
    TEditorEventLog log(db.bus);
    resources.selectRecords({2, secondAdmin, other});
    resources.locate(other);
    ASSERT_TRUE(resources.runAction(OvCommandCode::Delete));
    const auto deleted = [&](qint64 id) {
        return db
            .scalar(QStringLiteral("select is_delete from resources where id=:id"),
                    {{QStringLiteral("id"), id}})
            .toInt();
    };
    EXPECT_EQ(deleted(other), 1);
    EXPECT_EQ(deleted(2), 0);
    EXPECT_EQ(deleted(secondAdmin), 0);
    QList<TOvEvent> deletions;
    for (const TOvEvent &event : log.events) {
        if (event.code == OvEventCode::ResourceDeleted)
            deletions.append(event);
    }
    EXPECT_EQ(deletions, (QList<TOvEvent>{{OvEventCode::ResourceDeleted, other}}));
    EXPECT_FALSE(shownIds(resourceData).contains(other));
}

TEST_F(ResourceList, FocusIsAnnouncedAndTheRolesPanelFollowsIt)
{
    const qint64 linked = db.addRole(QStringLiteral("Linked role"));
    const qint64 unlinked = db.addRole(QStringLiteral("Unlinked role"));
    db.execute(QStringLiteral("execute procedure sp_process_link_rr(%1,%2,1)").arg(other).arg(linked));
    EXPECT_EQ(roles.resourceId(), -1) << "no resource followed yet";
    EXPECT_FALSE(roles.isActive());
    start(2, true);
    EXPECT_EQ(roles.resourceId(), resources.focusedID()) << "the first focus is announced too";
    TEditorEventLog log(db.bus);
    resources.locate(other);
    EXPECT_TRUE(log.events.contains(TOvEvent{OvEventCode::ResourceFocusChanged, other}));
    EXPECT_EQ(roles.resourceId(), other);
    EXPECT_TRUE(roles.isActive());
    roles.refresh();
    const QList<qint64> shown = shownIds(roleData);
    EXPECT_TRUE(shown.contains(3));
    EXPECT_TRUE(shown.contains(linked));
    EXPECT_TRUE(shown.contains(unlinked));
    for (int i = 0; i < roleData.fetchedCount(); ++i) {
        EXPECT_EQ(roleData.value(i, QStringLiteral("IS_DEFAULT")).toInt(), 0) << "personal groups stay out";
        const qint64 id = roleData.value(i, QStringLiteral("ID")).toLongLong();
        EXPECT_EQ(roleData.value(i, QStringLiteral("IS_LINK")).toInt(), id == linked ? 1 : 0);
    }
}

TEST_F(ResourceList, PlainUsersAnnounceNothing)
{
    start(plainUser, false);
    TEditorEventLog log(db.bus);
    resources.locate(other);
    EXPECT_FALSE(log.events.contains(TOvEvent{OvEventCode::ResourceFocusChanged, other}));
    EXPECT_EQ(roles.resourceId(), -1);
}

// The check cell toggles by the focused role's membership, for every resource of the list's
// selection (or the followed one) and every selected role.
struct TLinkCase
{
    const char *name;
    bool startLinked;
    bool listSelection;
};

class ResourceRoleLinks : public ResourceList, public ::testing::WithParamInterface<TLinkCase>
{
};

TEST_P(ResourceRoleLinks, CheckCellLinksOrUnlinks)
{
    const TLinkCase &c = GetParam();
    const qint64 role = db.addRole(QStringLiteral("Toggled"));
    const QList<qint64> targets = c.listSelection ? QList<qint64>{other, plainUser} : QList<qint64>{other};
    if (c.startLinked) {
        for (const qint64 resource : targets)
            db.execute(
                QStringLiteral("execute procedure sp_process_link_rr(%1,%2,1)").arg(resource).arg(role));
    }
    start(2, true);
    if (c.listSelection)
        roles.setResourceSelection([&] { return targets; });
    resources.locate(other);
    roles.refresh();
    roles.locate(role);
    ASSERT_EQ(roles.focusedID(), role);
    TEditorEventLog log(db.bus);
    roles.checkBoxCellClicked(TOvRoleViewCtrl::MembershipColumn);
    for (const qint64 resource : targets)
        EXPECT_EQ(member(resource, role), c.startLinked ? 0 : 1);
    EXPECT_EQ(member(2, role), 0);
    QList<TOvEvent> expected;
    for (const qint64 resource : targets)
        expected.append({OvEventCode::ResourceChanged, resource});
    expected.append({OvEventCode::RoleChanged, role});
    QList<TOvEvent> posted;
    for (const TOvEvent &event : log.events) {
        if (event.code == OvEventCode::ResourceChanged || event.code == OvEventCode::RoleChanged)
            posted.append(event);
    }
    EXPECT_EQ(posted, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ResourceRoleLinks,
                         ::testing::Values(TLinkCase{"LinkFollowed", false, false},
                                           TLinkCase{"UnlinkFollowed", true, false},
                                           TLinkCase{"LinkListSelection", false, true},
                                           TLinkCase{"UnlinkListSelection", true, true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ResourceList, TheSystemRoleCannotBeEditedOrDeleted)
{
    const qint64 role = db.addRole(QStringLiteral("Ordinary role"));
    start(2, true);
    resources.locate(other);
    roles.refresh();
    roles.locate(3);
    ASSERT_EQ(roles.focusedID(), 3);
    EXPECT_TRUE(enabled(roles, roleActions, OvCommandCode::New));
    EXPECT_FALSE(enabled(roles, roleActions, OvCommandCode::Edit));
    EXPECT_FALSE(enabled(roles, roleActions, OvCommandCode::Delete));
    roles.locate(role);
    EXPECT_TRUE(enabled(roles, roleActions, OvCommandCode::Edit));
    EXPECT_TRUE(enabled(roles, roleActions, OvCommandCode::Delete));

    // Selected with another role, it is left out of the deletion.
    db.dialogs.answer = true;
    roles.selectRecords({3, role});
    roles.locate(role);
    ASSERT_TRUE(roles.runAction(OvCommandCode::Delete));
    EXPECT_EQ(
        db.scalar(QStringLiteral("select count(*) from access_groups where id in (3, %1)").arg(role)).toInt(),
        1);
    EXPECT_TRUE(db.dialogs.errors.isEmpty()) << db.dialogs.errors.join(QLatin1Char('|')).toStdString();
}

TEST_F(ResourceList, RolesPanelTakesResourceChangesOnlyForTheFollowedResource)
{
    start(2, true);
    resources.locate(other);
    roles.refresh();
    EXPECT_FALSE(roles.wantsEvent({OvEventCode::ResourceChanged, plainUser}));
    EXPECT_TRUE(roles.wantsEvent({OvEventCode::ResourceChanged, other}));
    EXPECT_FALSE(roles.wantsEvent({OvEventCode::ResourceFocusChanged, other}));
    EXPECT_TRUE(roles.wantsEvent({OvEventCode::ResourceFocusChanged, plainUser}));
}
} // namespace

namespace {
TEST_F(ResourceList, DroppingResourcesOnARoleLinksThem)
{
    const qint64 role = db.addRole(QStringLiteral("Drop target"));
    start(2, true);
    roles.setResourceDragSource(nullptr);
    resources.locate(other);
    roles.refresh();
    TOvHitInfo hit;
    hit.area = TOvHitInfo::Record;
    hit.key = role;
    QMimeData mime;
    TOvBaseTGViewDragObject::write(mime, {other, plainUser});
    QDragMoveEvent over(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    roles.dragOver(&over, hit);
    EXPECT_TRUE(over.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    roles.dragDrop(&drop, hit);
    EXPECT_EQ(member(other, role), 1);
    EXPECT_EQ(member(plainUser, role), 1);

    // Over empty space nothing is taken.
    TOvHitInfo empty;
    empty.area = TOvHitInfo::EmptyArea;
    QDragMoveEvent overEmpty(QPoint(5, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    roles.dragOver(&overEmpty, empty);
    EXPECT_FALSE(overEmpty.isAccepted());
}
} // namespace

namespace {
// "Edit User Profile": the editor opens on the signed-in resource; its save reapplies the user.
class ResourceProfile : public ResourceList, public ::testing::WithParamInterface<bool>
{
};

TEST_P(ResourceProfile, OpensTheSignedInResource)
{
    const bool admin = GetParam();
    const qint64 self = admin ? secondAdmin : plainUser;
    start(self, admin);
    int reapplied = 0;
    resources.setReapplyUser([&] { ++reapplied; });
    qint64 shownId = -1;
    QTimer::singleShot(0, [&] {
        auto *editor = qobject_cast<TFrmEditResource *>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        shownId = editor->recordId();
        editor->phoneEdit()->setText(QStringLiteral("123"));
        editor->executeOk();
    });
    EXPECT_TRUE(resources.editUserProfile());
    EXPECT_EQ(shownId, self);
    EXPECT_EQ(reapplied, 1);
    EXPECT_EQ(
        db.scalar(QStringLiteral("select phone from resources where id=:id"), {{QStringLiteral("id"), self}})
            .toString(),
        QStringLiteral("123"));
}

INSTANTIATE_TEST_SUITE_P(Users, ResourceProfile, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "Administrator" : "PlainUser"; });
} // namespace
