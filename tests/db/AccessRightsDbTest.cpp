// Access groups, settings and the effective rights the triggers keep, with the check procedures.
#include "tests/db/SchemaDbSupport.h"
#include "tests/support/OvGTest.h"

#include <gtest/gtest.h>

namespace {

struct TRightsTree
{
    explicit TRightsTree(TSchemaDb &db)
    {
        f = db.addTask(TSchemaDb::Root);
        c = db.addTask(f);
        cc = db.addTask(c, 2);
        g = db.addGroup(QStringLiteral("G"));
        h = db.addGroup(QStringLiteral("H"));
        member = db.addResource(QStringLiteral("Member"));
        db.link(member, g);
        db.setRight(f, g, 5, true);
        db.setRight(c, g, 5, false);
    }
    qint64 f, c, cc, g, h, member;
};

int calc(TSchemaDb &db, qint64 group, qint64 task, int right)
{
    return static_cast<int>(db.count(QStringLiteral("select result from sp_calc_access_groups(%1, %2, %3)")
                                         .arg(group)
                                         .arg(task)
                                         .arg(right)));
}

} // namespace

TEST(AccessRights, TheNearestSettingOfAGroupWins)
{
    TSchemaDb db;
    const TRightsTree t(db);
    EXPECT_TRUE(db.visible(t.f, t.member));
    EXPECT_FALSE(db.visible(t.c, t.member));
    EXPECT_FALSE(db.visible(t.cc, t.member));
    EXPECT_EQ(calc(db, t.g, t.f, 5), 3);
    EXPECT_EQ(calc(db, t.g, t.c, 5), 2);
    EXPECT_EQ(calc(db, t.g, t.cc, 5), 0);
    EXPECT_EQ(calc(db, t.g, TSchemaDb::Root, 5), 0);
    // Allowed by an ancestor.
    const qint64 sibling = db.addTask(t.f);
    EXPECT_EQ(calc(db, t.g, sibling, 5), 1);
    EXPECT_TRUE(db.visible(sibling, t.member));
    const QVariantMap r =
        db.row(QStringLiteral("select * from sp_calc_access_resource(%1, %2, 5)").arg(t.member).arg(sibling));
    EXPECT_EQ(r.value(QStringLiteral("IS_DATA")).toInt(), 1);
    EXPECT_EQ(r.value(QStringLiteral("AG_COUNT")).toInt(), 1);
    EXPECT_FALSE(r.value(QStringLiteral("ID_GRANT_TASK")).isValid());
}

TEST(AccessRights, AllowWinsAcrossGroupsAndLeavesWithTheMembership)
{
    TSchemaDb db;
    const TRightsTree t(db);
    db.setRight(TSchemaDb::Root, t.h, 5, true);
    db.link(t.member, t.h);
    EXPECT_TRUE(db.visible(t.c, t.member));
    EXPECT_TRUE(db.visible(t.cc, t.member));
    const QVariantMap r =
        db.row(QStringLiteral("select * from sp_calc_access_resource(%1, %2, 5)").arg(t.member).arg(t.f));
    EXPECT_EQ(r.value(QStringLiteral("AG_COUNT")).toInt(), 2);

    // Leaving H withdraws what only H gave and keeps what G gives.
    db.unlink(t.member, t.h);
    EXPECT_FALSE(db.visible(t.c, t.member));
    EXPECT_TRUE(db.visible(t.f, t.member));
}

TEST(AccessRights, WithoutSettingsAResourceSeesOnlyTheRoot)
{
    TSchemaDb db;
    const qint64 f = db.addTask(TSchemaDb::Root);
    const qint64 loner = db.addResource(QStringLiteral("Loner"));
    EXPECT_TRUE(db.visible(TSchemaDb::Root, loner));
    EXPECT_FALSE(db.visible(f, loner));
    for (int right = 1; right <= 5; ++right) {
        EXPECT_FALSE(db.hasRight(f, loner, right));
        EXPECT_EQ(calc(db, db.personalGroup(loner), f, right), 0);
    }
    for (const char *check :
         {"sp_check_create", "sp_check_editable", "sp_check_editgrant", "sp_check_delete"})
        EXPECT_EQ(
            db.count(
                QStringLiteral("select result from %1(%2, %3)").arg(QLatin1String(check)).arg(f).arg(loner)),
            0);
    EXPECT_FALSE(db.visible(99999, TSchemaDb::Admin)); // an unknown item is seen by nobody
}

TEST(AccessRights, TheChecksReadTheirRight)
{
    TSchemaDb db;
    const qint64 f = db.addTask(TSchemaDb::Root);
    const qint64 bob = db.addResource(QStringLiteral("Bob"));
    const qint64 group = db.personalGroup(bob);
    const std::pair<const char *, int> checks[] = {
        {"sp_check_create", 1}, {"sp_check_editable", 2}, {"sp_check_delete", 3}, {"sp_check_editgrant", 4}};
    for (const auto &[check, right] : checks) {
        SCOPED_TRACE(check);
        db.setRight(f, group, right, true);
        EXPECT_EQ(
            db.count(
                QStringLiteral("select result from %1(%2, %3)").arg(QLatin1String(check)).arg(f).arg(bob)),
            1);
        db.setRight(f, group, right, false);
        EXPECT_EQ(
            db.count(
                QStringLiteral("select result from %1(%2, %3)").arg(QLatin1String(check)).arg(f).arg(bob)),
            0);
    }
}

TEST(AccessRights, DeleteCheckCoversTheWholeSubtreeMarkedItemsIncluded)
{
    TSchemaDb db;
    const qint64 folder = db.addTask(TSchemaDb::Root);
    const qint64 a = db.addTask(folder);
    const qint64 b = db.addTask(a, 2);
    const auto canDelete = [&](qint64 id) {
        return db.count(QStringLiteral("select result from sp_check_delete(%1, 2)").arg(id));
    };
    EXPECT_EQ(canDelete(folder), 1);
    db.exec(QStringLiteral("execute procedure sp_mark_task_as_delete(%1)").arg(b));
    db.setRight(b, db.personalGroup(TSchemaDb::Admin), 3, false);
    EXPECT_EQ(canDelete(folder), 0);
    EXPECT_EQ(canDelete(a), 0);
    const qint64 other = db.addTask(folder);
    EXPECT_EQ(canDelete(other), 1);
}

TEST(AccessRights, ChangingASettingsRightOrItemMovesTheGrant)
{
    TSchemaDb db;
    const TRightsTree t(db);
    db.exec(QStringLiteral(
                "update task_ag set access_type = 2 where id_task = %1 and id_ag = %2 and access_type = 5")
                .arg(t.f)
                .arg(t.g));
    EXPECT_FALSE(db.visible(t.f, t.member));
    EXPECT_TRUE(db.hasRight(t.f, t.member, 2));
    const qint64 elsewhere = db.addTask(TSchemaDb::Root);
    db.exec(QStringLiteral(
                "update task_ag set id_task = %1 where id_task = %2 and id_ag = %3 and access_type = 2")
                .arg(elsewhere)
                .arg(t.f)
                .arg(t.g));
    EXPECT_FALSE(db.hasRight(t.f, t.member, 2));
    EXPECT_TRUE(db.hasRight(elsewhere, t.member, 2));
    const TSchemaOracle oracle(db);
    EXPECT_TRUE(oracle.storedGrants() == oracle.expectedGrants());
}

TEST(AccessRights, SettingAllRightsTwiceFailsWithoutLeavingHalfOfThem)
{
    TSchemaDb db;
    const qint64 f = db.addTask(TSchemaDb::Root);
    const qint64 bob = db.addResource(QStringLiteral("Bob"));
    const qint64 group = db.personalGroup(bob);
    db.setRight(f, group, 1, true);
    const qint64 settings = db.count(QStringLiteral("select count(*) from task_ag"));
    const qint64 rights = db.count(QStringLiteral("select count(*) from task_access_resource"));
    const TOvError error =
        db.failure(QStringLiteral("execute procedure sp_set_access_for_task(%1, %2, 1)").arg(f).arg(group));
    EXPECT_TRUE(error.message().contains(QStringLiteral("UNQ1_TASK_AG"))) << error.what();
    EXPECT_EQ(db.count(QStringLiteral("select count(*) from task_ag")), settings);
    EXPECT_EQ(db.count(QStringLiteral("select count(*) from task_access_resource")), rights);
    EXPECT_FALSE(db.visible(f, bob));
}

TEST(PersonalGroups, FollowTheirResource)
{
    TSchemaDb db;
    const qint64 bob = db.addResource(QStringLiteral("Bob"));
    const qint64 group = db.personalGroup(bob);
    ASSERT_GT(group, 0);
    EXPECT_EQ(db.scalar(QStringLiteral("select name from access_groups where id = %1").arg(group)).toString(),
              QStringLiteral("Bob"));
    db.exec(QStringLiteral("update resources set name = 'Robert' where id = %1").arg(bob));
    EXPECT_EQ(db.scalar(QStringLiteral("select name from access_groups where id = %1").arg(group)).toString(),
              QStringLiteral("Robert"));
    // Any save renames it, whatever changed.
    db.exec(QStringLiteral("update access_groups set name = 'Other' where id = %1").arg(group));
    db.exec(QStringLiteral("update resources set phone = '1' where id = %1").arg(bob));
    EXPECT_EQ(db.scalar(QStringLiteral("select name from access_groups where id = %1").arg(group)).toString(),
              QStringLiteral("Robert"));
    EXPECT_EQ(db.personalGroup(bob), group);
    // Resource 1 never gets one.
    db.exec(QStringLiteral("update resources set email = 'x' where id = 1"));
    EXPECT_EQ(db.count(QStringLiteral("select count(*) from resource_ag where id_resource = 1")), 0);
}

TEST(PersonalGroups, MarkingAResourceDeletedDropsItsGroupAndAssignments)
{
    TSchemaDb db;
    const qint64 bob = db.addResource(QStringLiteral("Bob"));
    const qint64 role = db.addGroup(QStringLiteral("Role"));
    db.link(bob, role);
    const qint64 personal = db.personalGroup(bob);
    const qint64 task = db.addTask(TSchemaDb::Root, 2);
    db.setRight(task, personal, 5, true);
    db.exec(QStringLiteral("update resources set guid = 'G' where id = %1").arg(bob));
    db.exec(QStringLiteral("execute procedure sp_process_assigne_resource(%1, %2, 1)").arg(task).arg(bob));
    db.exec(QStringLiteral("execute procedure sp_mark_resource_as_delete(%1)").arg(bob));
    const QVariantMap r =
        db.row(QStringLiteral("select is_delete, guid from resources where id = %1").arg(bob));
    EXPECT_EQ(r.value(QStringLiteral("IS_DELETE")).toInt(), 1);
    EXPECT_EQ(r.value(QStringLiteral("GUID")).toString(), QString());
    EXPECT_EQ(db.count(QStringLiteral("select count(*) from access_groups where id = %1").arg(personal)), 0);
    EXPECT_EQ(
        db.count(QStringLiteral("select count(*) from resource_ag where id_resource = %1 and id_ag = %2")
                     .arg(bob)
                     .arg(role)),
        1);
    EXPECT_EQ(db.count(QStringLiteral("select id_resource from assignments where id_task = %1").arg(task)),
              1);
    EXPECT_FALSE(db.visible(task, bob));
}

TEST(BuiltIns, GroupThreeAndResourceTwoCannotBeDeleted)
{
    TSchemaDb db;
    EXPECT_EQ(errMessage(db.failure(QStringLiteral("delete from access_groups where id = 3"))),
              QStringLiteral("You can't delete this role. It is the system record"));
    EXPECT_EQ(errMessage(db.failure(QStringLiteral("delete from resources where id = 2"))),
              QStringLiteral("You can't delete this resource. It is the system record"));
    EXPECT_EQ(db.count(QStringLiteral("select count(*) from resource_ag where id_resource = 2")), 1);
    EXPECT_EQ(db.count(QStringLiteral("select count(*) from task_ag where id_ag = 3")), 5);
    // Members join group 3 only when linked, and then hold every right everywhere.
    const qint64 bob = db.addResource(QStringLiteral("Bob"));
    const qint64 deep = db.addTask(db.addTask(TSchemaDb::Root), 2);
    EXPECT_FALSE(db.visible(deep, bob));
    db.link(bob, TSchemaDb::Unlimited);
    for (int right = 1; right <= 5; ++right)
        EXPECT_TRUE(db.hasRight(deep, bob, right));
    EXPECT_TRUE(db.visible(deep, bob));
}
