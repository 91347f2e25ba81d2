// The task tree inside the database: closure, cycles, first-level owners, marks and deletes,
// assignments, status changes, comments, lists, personal folders and recurring copies.
#include "tests/db/SchemaDbSupport.h"
#include "tests/support/OvGTest.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

QStringList closureOf(TSchemaDb &db, qint64 item)
{
    QStringList rows;
    for (const QVariantList &r :
         db.rows(QStringLiteral("select id_parent, distance from task_tree_cnt where id_slave = %1 "
                                "order by distance")
                     .arg(item)))
        rows.append(QStringLiteral("%1@%2").arg(r.at(0).toLongLong()).arg(r.at(1).toInt()));
    return rows;
}

QString n(qint64 id)
{
    return QString::number(id);
}

void expectConsistent(TSchemaDb &db)
{
    const TSchemaOracle oracle(db);
    EXPECT_TRUE(oracle.storedClosure() == oracle.expectedClosure());
    EXPECT_TRUE(oracle.storedGrants() == oracle.expectedGrants());
    EXPECT_TRUE(oracle.wrongFirstLevelOwners().empty());
}

} // namespace

TEST(TaskTree, MovingAFolderUnderItsOwnSubtreeIsRefusedAndChangesNothing)
{
    TSchemaDb db;
    const qint64 a = db.addTask(TSchemaDb::Root);
    const qint64 b = db.addTask(a);
    const qint64 c = db.addTask(b);
    for (qint64 target : {c, b, a}) {
        const TOvError error =
            db.failure(QStringLiteral("update tasks set id_parent = %1 where id = %2").arg(target).arg(a));
        EXPECT_EQ(errMessage(error), QStringLiteral("Invaid parent.")) << error.what();
    }
    EXPECT_EQ(db.count(QStringLiteral("select id_parent from tasks where id = %1").arg(a)), TSchemaDb::Root);
    EXPECT_EQ(closureOf(db, c),
              QStringList({n(c) + "@0", n(b) + "@1", n(a) + "@2", n(TSchemaDb::Root) + "@3"}));
    expectConsistent(db);

    // The check procedure the task views ask before a move.
    const auto check = [&](qint64 item, qint64 parent) {
        return db.count(
            QStringLiteral("select result from sp_check_parent_for_task(%1, %2)").arg(item).arg(parent));
    };
    EXPECT_EQ(check(a, c), 0);
    EXPECT_EQ(check(a, a), 0);
    EXPECT_EQ(check(c, a), 1);
    EXPECT_EQ(check(b, TSchemaDb::Root), 1);
}

TEST(TaskTree, MovingUnderASiblingCountsDistancesFromTheNewAncestors)
{
    TSchemaDb db;
    const qint64 a = db.addTask(TSchemaDb::Root);
    const qint64 b = db.addTask(a);
    const qint64 c = db.addTask(b);
    const qint64 s = db.addTask(TSchemaDb::Root);
    const qint64 s1 = db.addTask(s);
    db.move(a, s1);
    const QString r = n(TSchemaDb::Root);
    EXPECT_EQ(closureOf(db, a), QStringList({n(a) + "@0", n(s1) + "@1", n(s) + "@2", r + "@3"}));
    EXPECT_EQ(closureOf(db, b), QStringList({n(b) + "@0", n(a) + "@1", n(s1) + "@2", n(s) + "@3", r + "@4"}));
    EXPECT_EQ(closureOf(db, c),
              QStringList({n(c) + "@0", n(b) + "@1", n(a) + "@2", n(s1) + "@3", n(s) + "@4", r + "@5"}));
    // Every subtree query works from the closure.
    EXPECT_EQ(db.count(QStringLiteral("select count(*) from task_tree_cnt where id_parent = %1").arg(s)), 5);
    expectConsistent(db);
}

TEST(TaskTree, TheRootStaysTheOnlyRootAndCannotBeDeleted)
{
    TSchemaDb db;
    const qint64 a = db.addTask(TSchemaDb::Root);
    EXPECT_EQ(errMessage(db.failure(QStringLiteral("delete from tasks where id = 101"))),
              QStringLiteral("You can't delete root task."));
    EXPECT_EQ(errMessage(db.failure(QStringLiteral("insert into tasks (name) values ('second root')"))),
              QStringLiteral("Invaid parent."));
    EXPECT_EQ(
        errMessage(db.failure(QStringLiteral("update tasks set id_parent = null where id = %1").arg(a))),
        QStringLiteral("Invaid parent."));
    EXPECT_EQ(errMessage(db.failure(QStringLiteral("update tasks set id_parent = %1 where id = 101").arg(a))),
              QStringLiteral("Invaid parent."));
    EXPECT_EQ(
        errMessage(db.failure(QStringLiteral("insert into tasks (id, id_parent) values (70000, 70000)"))),
        QStringLiteral("Invaid parent."));
    EXPECT_EQ(db.count(QStringLiteral("select count(*) from tasks")), 2);
    EXPECT_EQ(db.count(QStringLiteral("select id_root from get_roottask_id")), TSchemaDb::Root);
    expectConsistent(db);
}

TEST(TaskTree, FirstLevelOwnerIsTheOwnerOfTheTopLevelFolder)
{
    TSchemaDb db;
    const qint64 bob = db.addResource(QStringLiteral("Bob"));
    const qint64 eve = db.addResource(QStringLiteral("Eve"));
    const qint64 top = db.addTask(TSchemaDb::Root, 1, bob);
    const qint64 child = db.addTask(top, 2, eve);
    const qint64 grandchild = db.addTask(child, 2, TSchemaDb::Admin);
    const auto fl = [&](qint64 id) {
        return db.count(QStringLiteral("select id_fl_owner from tasks where id = %1").arg(id));
    };
    EXPECT_EQ(fl(top), bob);
    EXPECT_EQ(fl(child), bob);
    EXPECT_EQ(fl(grandchild), bob);

    // Moved into Eve's folder, the subtree takes Eve.
    const qint64 eveTop = db.addTask(TSchemaDb::Root, 1, eve);
    db.move(child, eveTop);
    EXPECT_EQ(fl(child), eve);
    EXPECT_EQ(fl(grandchild), eve);
    // Moved to the top level, an item is its own first-level owner, and so is its subtree.
    db.move(child, TSchemaDb::Root);
    EXPECT_EQ(fl(child), eve);
    db.exec(QStringLiteral("update tasks set id_owner = %1 where id = %2").arg(bob).arg(child));
    EXPECT_EQ(fl(child), bob);
    EXPECT_EQ(fl(grandchild), bob);
    expectConsistent(db);
}

TEST(TaskTree, DeletionMarksTheWholeSubtreeAndDropsAssignments)
{
    TSchemaDb db;
    const qint64 bob = db.addResource(QStringLiteral("Bob"));
    const qint64 a = db.addTask(TSchemaDb::Root);
    const qint64 t1 = db.addTask(a, 2);
    const qint64 t2 = db.addTask(t1, 2);
    const qint64 other = db.addTask(TSchemaDb::Root, 2);
    db.exec(QStringLiteral("update tasks set guid = 'G' where id in (%1, %2)").arg(t1).arg(other));
    db.exec(QStringLiteral("execute procedure sp_process_assigne_resource(%1, %2, 1)").arg(t1).arg(bob));
    db.exec(QStringLiteral("execute procedure sp_check_unassigned(%1)").arg(t2));
    db.exec(QStringLiteral("execute procedure sp_mark_task_as_delete(%1)").arg(a));

    EXPECT_EQ(
        db.count(QStringLiteral(
                     "select count(*) from tasks where is_delete = 1 and guid = '' and id in (%1, %2, %3)")
                     .arg(a)
                     .arg(t1)
                     .arg(t2)),
        3);
    EXPECT_EQ(
        db.count(QStringLiteral("select count(*) from tasks where is_delete = 0 and guid = 'G' and id = %1")
                     .arg(other)),
        1);
    // Every assignment was deleted; the item that lost a real one falls back to resource 1.
    EXPECT_EQ(db.count(QStringLiteral("select count(*) from assignments where id_resource = %1").arg(bob)),
              0);
    EXPECT_EQ(db.count(QStringLiteral("select id_resource from assignments where id_task = %1").arg(t1)), 1);
    EXPECT_EQ(db.count(QStringLiteral("select count(*) from assignments where id_task = %1").arg(t2)), 0);
    // Marked items keep their closure and rights rows.
    EXPECT_EQ(db.count(QStringLiteral("select count(*) from task_tree_cnt where id_parent = %1").arg(a)), 3);
    EXPECT_TRUE(db.hasRight(t2, TSchemaDb::Admin, 2));
    expectConsistent(db);
}

TEST(TaskTree, PhysicalDeleteTakesTheSubtreeAndItsAttachments)
{
    TSchemaDb db;
    const qint64 a = db.addTask(TSchemaDb::Root);
    const qint64 b = db.addTask(a, 2);
    const qint64 keep = db.addTask(TSchemaDb::Root, 2);
    const qint64 group = db.addGroup(QStringLiteral("Role"));
    db.link(TSchemaDb::Admin, group);
    db.setRight(b, group, 5, true);
    db.exec(QStringLiteral("execute procedure sp_attachments_iu(%1, 80001, 'a.txt', 2, 'data', null, '')")
                .arg(b));
    // The same attachment is linked to an item that stays; it goes anyway.
    db.exec(QStringLiteral("execute procedure sp_attachments_iu(%1, 80001, 'a.txt', 2, 'data', null, '')")
                .arg(keep));
    db.exec(QStringLiteral("execute procedure sp_attachments_iu(%1, 80002, 'b.txt', 1, null, null, '')")
                .arg(keep));
    db.exec(QStringLiteral("delete from tasks where id = %1").arg(a));
    EXPECT_EQ(db.count(QStringLiteral("select count(*) from tasks where id in (%1, %2)").arg(a).arg(b)), 0);
    EXPECT_EQ(db.count(QStringLiteral("select count(*) from attachments")), 1);
    EXPECT_EQ(db.count(QStringLiteral("select count(*) from task_attachments where id_task = %1").arg(keep)),
              1);
    expectConsistent(db);
}

TEST(Assignments, ResourceOneStandsInWhileNobodyElseIsAssigned)
{
    TSchemaDb db;
    const qint64 bob = db.addResource(QStringLiteral("Bob"));
    const qint64 eve = db.addResource(QStringLiteral("Eve"));
    const qint64 task = db.addTask(TSchemaDb::Root, 2);
    const auto assigned = [&] {
        QStringList ids;
        for (const QVariantList &r : db.rows(
                 QStringLiteral("select id_resource from assignments where id_task = %1 order by id_resource")
                     .arg(task)))
            ids.append(r.at(0).toString());
        return ids.join(QLatin1Char(','));
    };
    const auto assign = [&](qint64 resource, int on) {
        db.exec(QStringLiteral("execute procedure sp_process_assigne_resource(%1, %2, %3)")
                    .arg(task)
                    .arg(resource)
                    .arg(on));
    };
    db.exec(QStringLiteral("execute procedure sp_check_unassigned(%1)").arg(task));
    EXPECT_EQ(assigned(), QStringLiteral("1"));
    assign(bob, 1);
    EXPECT_EQ(assigned(), n(bob));
    assign(bob, 1);
    assign(eve, 1);
    EXPECT_EQ(assigned(), n(bob) + "," + n(eve));
    assign(bob, 0);
    EXPECT_EQ(assigned(), n(eve));
    assign(eve, 0);
    EXPECT_EQ(assigned(), QStringLiteral("1"));
    db.exec(QStringLiteral("execute procedure sp_check_unassigned(%1)").arg(task));
    EXPECT_EQ(assigned(), QStringLiteral("1"));

    // Only tasks take assignments through the procedure.
    const qint64 folder = db.addTask(TSchemaDb::Root, 1);
    db.exec(QStringLiteral("execute procedure sp_process_assigne_resource(%1, %2, 1)").arg(folder).arg(bob));
    EXPECT_EQ(db.count(QStringLiteral("select count(*) from assignments where id_task = %1").arg(folder)), 0);
}

struct TStatusCase
{
    const char *name;
    double complete;
    const char *target;       // status name, or "same"
    qint64 expectedOldStatus; // 0: NULL, 1: the previous status
    QVariant completeOld;
    QVariant completeNew;
    double completeAfter;
};

void PrintTo(const TStatusCase &c, std::ostream *os)
{
    *os << c.name;
}

class StatusChange : public ::testing::TestWithParam<TStatusCase>
{
};

TEST_P(StatusChange, FollowsThePercentLimits)
{
    const TStatusCase &c = GetParam();
    TSchemaDb db;
    db.exec(QStringLiteral(
        "insert into statuses (name, complete_min, complete_max, is_complete_related, is_active, "
        "id_status_group) values ('Done', 100, 100, 1, 1, 4)"));
    const qint64 inProgress = db.count(QStringLiteral("select id from statuses where name = 'In Progress'"));
    const qint64 task = db.addTask(TSchemaDb::Root, 2);
    db.exec(QStringLiteral("update tasks set id_status = %1, complete = %2 where id = %3")
                .arg(inProgress)
                .arg(c.complete)
                .arg(task));
    const QString target = QString::fromLatin1(c.target);
    const qint64 status =
        target == QStringLiteral("same")
            ? inProgress
            : db.count(QStringLiteral("select id from statuses where name = '%1'").arg(target));
    const QVariantMap r =
        db.row(QStringLiteral("select * from sp_change_status(%1, %2)").arg(task).arg(status));
    if (c.expectedOldStatus == 0)
        EXPECT_FALSE(r.value(QStringLiteral("ID_STATUS_OLD")).isValid());
    else
        EXPECT_EQ(r.value(QStringLiteral("ID_STATUS_OLD")).toLongLong(), inProgress);
    EXPECT_EQ(r.value(QStringLiteral("COMPLETE_OLD")), c.completeOld);
    EXPECT_EQ(r.value(QStringLiteral("COMPLETE_NEW")), c.completeNew);
    EXPECT_EQ(db.scalar(QStringLiteral("select complete from tasks where id = %1").arg(task)).toDouble(),
              c.completeAfter);
    EXPECT_EQ(db.count(QStringLiteral("select id_status from tasks where id = %1").arg(task)), status);
    if (c.expectedOldStatus != 0) {
        EXPECT_EQ(r.value(QStringLiteral("DISP_OLD")).toString(), QStringLiteral("In Progress"));
        EXPECT_EQ(r.value(QStringLiteral("DISP_NEW")).toString(), target);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StatusChange,
    ::testing::Values(TStatusCase{"IntoARelatedRangeAbove", 50, "Done", 1, 50, 100, 100},
                      TStatusCase{"IntoARelatedRangeBelow", 50, "Created", 1, 50, 0, 0},
                      TStatusCase{"IntoAnUnrelatedStatus", 50, "Cancelled", 1, QVariant(), QVariant(), 50},
                      TStatusCase{"IntoItsCurrentStatus", 50, "same", 0, 50, QVariant(), 50}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(StatusChangeOf, FoldersAndStatuslessTasksChangeNothing)
{
    TSchemaDb db;
    const qint64 folder = db.addTask(TSchemaDb::Root, 1);
    const qint64 task = db.addTask(TSchemaDb::Root, 2);
    const qint64 created = db.count(QStringLiteral("select id from statuses where name = 'Created'"));
    const qint64 draft = db.count(QStringLiteral("select id from statuses where name = 'Draft'"));
    db.exec(QStringLiteral("update tasks set id_status = %1 where id = %2").arg(draft).arg(folder));
    for (qint64 id : {folder, task}) {
        const QVariantMap r =
            db.row(QStringLiteral("select * from sp_change_status(%1, %2)").arg(id).arg(created));
        EXPECT_FALSE(r.value(QStringLiteral("ID_STATUS_OLD")).isValid());
    }
    EXPECT_EQ(db.count(QStringLiteral("select id_status from tasks where id = %1").arg(folder)), draft);
    // Draft flags and recurrence data come back for a real change.
    db.exec(
        QStringLiteral("update tasks set id_status = %1, is_recurrence = 1, recurrence = 'R' where id = %2")
            .arg(draft)
            .arg(task));
    const QVariantMap r =
        db.row(QStringLiteral("select * from sp_change_status(%1, %2)").arg(task).arg(created));
    EXPECT_EQ(r.value(QStringLiteral("DRAFT_MODE_OLD")).toInt(), 1);
    EXPECT_EQ(r.value(QStringLiteral("DRAFT_MODE_NEW")).toInt(), 0);
    EXPECT_EQ(r.value(QStringLiteral("IS_RECURRENCE")).toInt(), 1);
    EXPECT_EQ(r.value(QStringLiteral("RECURRENCE_DATA")).toByteArray(), QByteArray("R"));
}

struct TListCase
{
    const char *name;
    QString text;
    std::vector<qint64> ids;
    bool fails;
};

void PrintTo(const TListCase &c, std::ostream *os)
{
    *os << c.name;
}

class IdList : public ::testing::TestWithParam<TListCase>
{
};

TEST_P(IdList, ReadsTheNumbers)
{
    const TListCase &c = GetParam();
    TSchemaDb db;
    const QString sql = QStringLiteral("select id from sp_getid_from_list(:s)");
    if (c.fails) {
        const TOvError error = db.failure(sql, {{QStringLiteral("s"), c.text}});
        EXPECT_TRUE(error.message().contains(QStringLiteral("conversion error"))) << error.what();
        return;
    }
    std::vector<qint64> ids;
    for (const QVariantList &r : db.rows(sql, {{QStringLiteral("s"), c.text}}))
        ids.push_back(r.at(0).toLongLong());
    EXPECT_EQ(ids, c.ids);
}

namespace {
TListCase longList()
{
    TListCase c{"FullLengthOfValidNumbers", QString(), {}, false};
    for (qint64 i = 1000000; c.text.size() + 8 <= 4096; ++i) {
        if (!c.text.isEmpty())
            c.text += QLatin1Char(',');
        c.text += QString::number(i);
        c.ids.push_back(i);
    }
    while (c.text.size() < 4096) // pad the last number with leading zeros to exactly 4096 characters
        c.text.insert(c.text.lastIndexOf(QLatin1Char(',')) + 1, QLatin1Char('0'));
    return c;
}
} // namespace

INSTANTIATE_TEST_SUITE_P(
    Cases, IdList,
    ::testing::Values(TListCase{"StopsAtSemicolon", QStringLiteral("10,20;30"), {10, 20}, false},
                      TListCase{"TakesTheLastNumber", QStringLiteral("10,20"), {10, 20}, false},
                      TListCase{"Empty", QString(), {}, false},
                      TListCase{"TrailingComma", QStringLiteral("5,"), {5}, false},
                      TListCase{"EmptyEntry", QStringLiteral("10,,20"), {}, true},
                      TListCase{"LeadingComma", QStringLiteral(",10"), {}, true},
                      TListCase{"NotANumber", QStringLiteral("10,x"), {}, true}, longList()),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Comments, HangOnTheNewestFreeLineOfTheField)
{
    TSchemaDb db;
    const qint64 task = db.addTask(TSchemaDb::Root, 2);
    const auto history = [&](const QString &stamp) {
        const qint64 id = db.scalar(QStringLiteral("select id from sp_nextid")).toLongLong();
        db.exec(QStringLiteral(
                    "insert into task_log (id, date_modified, id_resource, id_task) values (%1, '%2', 2, %3)")
                    .arg(id)
                    .arg(stamp)
                    .arg(task));
        db.exec(
            QStringLiteral(
                "insert into task_log_s (id_task_log, field_name, description) values (%1, 'comment', 'c')")
                .arg(id));
        return id;
    };
    const qint64 older = history(QStringLiteral("2024-01-01 10:00"));
    const qint64 newer = history(QStringLiteral("2024-01-02 10:00"));
    const QString add = QStringLiteral("execute procedure sp_task_comment_add(%1, %2, 'comment', :t)");
    const auto lineOf = [&](const QString &text) {
        return db.count(
            QStringLiteral("select s.id_task_log from task_comments c join task_log_s s on s.id = "
                           "c.id_task_log_s where c.comment_text = :t"),
            {{QStringLiteral("t"), text.toUtf8()}});
    };
    db.exec(add.arg(task).arg(QStringLiteral("null")), {{QStringLiteral("t"), QByteArray("first")}});
    EXPECT_EQ(lineOf(QStringLiteral("first")), newer);
    db.exec(add.arg(task).arg(QStringLiteral("null")), {{QStringLiteral("t"), QByteArray("second")}});
    EXPECT_EQ(lineOf(QStringLiteral("second")), older);
    // No free line left: the insert fails on the missing line.
    const TOvError error =
        db.failure(add.arg(task).arg(QStringLiteral("null")), {{QStringLiteral("t"), QByteArray("third")}});
    EXPECT_TRUE(error.message().contains(QStringLiteral("ID_TASK_LOG_S"))) << error.what();
    // With a history row given, its line takes the comment.
    db.exec(add.arg(task).arg(older), {{QStringLiteral("t"), QByteArray("explicit")}});
    EXPECT_EQ(lineOf(QStringLiteral("explicit")), older);
    EXPECT_EQ(db.count(QStringLiteral("select count(*) from task_comments")), 3);
}

TEST(PersonalFolder, GivesTheResourcesGroupAllRightsOnANewTopFolder)
{
    TSchemaDb db;
    const qint64 bob = db.addResource(QStringLiteral("Bob"));
    db.exec(QStringLiteral("execute procedure sp_create_personal_folder(%1)").arg(bob));
    const QVariantMap folder = db.row(QStringLiteral("select * from tasks where name = 'Bob'"));
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_EQ(folder.value(QStringLiteral("ID_PARENT")).toLongLong(), TSchemaDb::Root);
    EXPECT_EQ(folder.value(QStringLiteral("TASK_TYPE")).toInt(), 1);
    EXPECT_EQ(folder.value(QStringLiteral("ID_OWNER")).toLongLong(), TSchemaDb::Admin);
    const qint64 id = folder.value(QStringLiteral("ID")).toLongLong();
    EXPECT_EQ(db.count(QStringLiteral(
                           "select count(*) from task_ag where id_task = %1 and id_ag = %2 and is_data = 1")
                           .arg(id)
                           .arg(db.personalGroup(bob))),
              5);
    for (int right = 1; right <= 5; ++right)
        EXPECT_TRUE(db.hasRight(id, bob, right));
    EXPECT_TRUE(db.visible(id, bob));
}

TEST(SubtreeLists, CollectTheSubtreeWithOrWithoutItsTop)
{
    TSchemaDb db;
    const qint64 a = db.addTask(TSchemaDb::Root);
    const qint64 b = db.addTask(a);
    const qint64 b1 = db.addTask(b);
    const qint64 c = db.addTask(a);
    db.exec(QStringLiteral("execute procedure sp_mark_task_as_delete(%1)").arg(c));

    const qint64 key = db.count(QStringLiteral("select id_key_out from get_subtasklist(null, %1, 1)").arg(a));
    EXPECT_EQ(db.count(QStringLiteral("select count(*) from temp_list_id where id_key = %1").arg(key)), 4);
    const qint64 key2 =
        db.count(QStringLiteral("select id_key_out from get_subtasklist(null, %1, 0)").arg(a));
    EXPECT_NE(key2, key);
    EXPECT_EQ(db.count(QStringLiteral("select count(*) from temp_list_id where id_key = %1 and id = %2")
                           .arg(key2)
                           .arg(a)),
              0);
    db.exec(QStringLiteral("execute procedure free_list_id(%1)").arg(key));
    EXPECT_EQ(db.count(QStringLiteral("select count(*) from temp_list_id where id_key = %1").arg(key)), 0);
    EXPECT_EQ(db.count(QStringLiteral("select count(*) from temp_list_id where id_key = %1").arg(key2)), 3);

    // Depth first: every item before its children.
    std::vector<qint64> order;
    for (const QVariantList &r : db.rows(QStringLiteral("select id from get_subtasklist_out(%1, 1)").arg(a)))
        order.push_back(r.at(0).toLongLong());
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order.front(), a);
    const auto at = [&](qint64 id) { return std::find(order.begin(), order.end(), id) - order.begin(); };
    EXPECT_EQ(at(b1), at(b) + 1);
    EXPECT_EQ(db.count(QStringLiteral("select count(*) from get_subtasklist_out(%1, 0)").arg(a)), 3);
}

TEST(Ordering, SwapsExchangeTheFollowValues)
{
    TSchemaDb db;
    const qint64 a = db.addTask(TSchemaDb::Root);
    const qint64 b = db.addTask(TSchemaDb::Root);
    db.exec(QStringLiteral("execute procedure sp_swaptaskfollow(%1, %2)").arg(a).arg(b));
    EXPECT_EQ(db.count(QStringLiteral("select follow from tasks where id = %1").arg(a)), b);
    EXPECT_EQ(db.count(QStringLiteral("select follow from tasks where id = %1").arg(b)), a);
    const qint64 draft = db.count(QStringLiteral("select id from statuses where name = 'Draft'"));
    const qint64 verified = db.count(QStringLiteral("select id from statuses where name = 'Verified'"));
    db.exec(QStringLiteral("execute procedure sp_swapstatusesfollow(%1, %2)").arg(draft).arg(verified));
    EXPECT_EQ(db.count(QStringLiteral("select follow from statuses where id = %1").arg(draft)), verified);
    EXPECT_EQ(db.count(QStringLiteral("select follow from statuses where id = %1").arg(verified)), draft);
}

TEST(RecurringCopy, WithoutANextOccurrenceOnlyEndsTheSource)
{
    TSchemaDb db;
    const qint64 task = db.addTask(TSchemaDb::Root, 2);
    db.exec(QStringLiteral("update tasks set is_recurrence = 1, recurrence = 'R' where id = %1").arg(task));
    db.exec(
        QStringLiteral(
            "insert into calendar_events (id_task, e_type, actual_start, actual_finish, recurrence_index, "
            "recurrence_info) values (%1, 1, 45000, 2147483647, 3, 'I')")
            .arg(task));
    const qint64 before = db.count(QStringLiteral("select count(*) from tasks"));
    const QVariant created =
        db.scalar(QStringLiteral("select id_task_new from sp_duplicate_recurrence_task(%1, null, null, "
                                 "null, 0, null, null, null, 2)")
                      .arg(task));
    EXPECT_FALSE(created.isValid());
    EXPECT_EQ(db.count(QStringLiteral("select count(*) from tasks")), before);
    const QVariantMap source =
        db.row(QStringLiteral("select is_recurrence, recurrence from tasks where id = %1").arg(task));
    EXPECT_EQ(source.value(QStringLiteral("IS_RECURRENCE")).toInt(), 0);
    EXPECT_FALSE(source.value(QStringLiteral("RECURRENCE")).isValid());
    const QVariantMap entry =
        db.row(QStringLiteral("select * from calendar_events where id_task = %1").arg(task));
    EXPECT_EQ(entry.value(QStringLiteral("E_TYPE")).toInt(), 0);
    EXPECT_FALSE(entry.value(QStringLiteral("ACTUAL_START")).isValid());
    EXPECT_FALSE(entry.value(QStringLiteral("ACTUAL_FINISH")).isValid());
    EXPECT_EQ(entry.value(QStringLiteral("RECURRENCE_INDEX")).toInt(), -1);
    EXPECT_FALSE(entry.value(QStringLiteral("RECURRENCE_INFO")).isValid());
}

TEST(RecurringCopy, CopiesTheTaskWithEverythingThatHangsOnIt)
{
    TSchemaDb db;
    const qint64 bob = db.addResource(QStringLiteral("Bob"));
    const qint64 watcher = db.addResource(QStringLiteral("Watcher"));
    const qint64 stranger = db.addResource(QStringLiteral("Stranger"));
    const qint64 folder = db.addTask(TSchemaDb::Root);
    const qint64 group = db.addGroup(QStringLiteral("Team"));
    for (qint64 r : {bob, watcher})
        db.link(r, group);
    db.setRight(folder, group, 5, true);
    const qint64 task = db.addTask(folder, 2, TSchemaDb::Admin, QStringLiteral("Weekly"));
    const qint64 inProgress = db.count(QStringLiteral("select id from statuses where name = 'In Progress'"));
    db.exec(
        QStringLiteral("update tasks set id_status = %1, complete = 40, actual_time = 2, estimated_time = 3, "
                       "guid = 'GUID', is_recurrence = 1, recurrence = 'OLD', is_havereminder = 1, "
                       "reminder_before_type = 1, reminder_before = 0.5, note = :n where id = %2")
            .arg(inProgress)
            .arg(task),
        {{QStringLiteral("n"), QByteArray("rich text")}});
    db.exec(QStringLiteral("execute procedure sp_process_assigne_resource(%1, %2, 1)").arg(task).arg(bob));
    db.exec(QStringLiteral("insert into custom_fields (id, name, data) values (90001, 'Size', 'x')"));
    db.exec(QStringLiteral("execute procedure cf_string_iu(%1, 90001, 'L')").arg(task));
    db.exec(QStringLiteral("execute procedure cf_integer_iu(%1, 90001, 7)").arg(task));
    db.exec(QStringLiteral(
                "execute procedure sp_attachments_iu(%1, 80001, 'a.txt', 2, 'bytes', 'icon', 'remark')")
                .arg(task));
    db.exec(
        QStringLiteral("insert into calendar_events (id_task, caption, location, e_type, recurrence_index) "
                       "values (%1, 'Cap', 'Room', 1, 0)")
            .arg(task));
    db.exec(
        QStringLiteral("insert into task_reminder_resource (id_task, id_resource, reminder_time, is_active) "
                       "values (%1, %2, '2024-01-01', 0)")
            .arg(task)
            .arg(bob));
    db.exec(QStringLiteral("insert into task_watch (id_task, id_resource_watch) values (%1, %2)")
                .arg(task)
                .arg(watcher));
    db.exec(QStringLiteral("insert into task_ag (id_task, id_ag, access_type, is_data) values (%1, %2, 2, 1)")
                .arg(task)
                .arg(group));
    for (qint64 r : {bob, watcher, stranger, qint64(TSchemaDb::Admin)})
        db.exec(QStringLiteral("insert into resources_event_types (id_resource, id_event_type) "
                               "select %1, id from event_types where task_log_fn = '_global_'")
                    .arg(r));
    const qint64 numberBefore =
        db.count(QStringLiteral("select task_number from tasks where id = %1").arg(task));

    const qint64 copy =
        db.count(QStringLiteral("select id_task_new from sp_duplicate_recurrence_task(%1, "
                                "'2024-02-01 09:00', '2024-02-01 10:00', 'NEW', 1, 45300, 45400, 'INFO', %2)")
                     .arg(task)
                     .arg(bob));
    ASSERT_GT(copy, 1000);
    const QVariantMap t =
        db.row(QStringLiteral("select t.*, s.name status_name from tasks t join statuses s on s.id = "
                              "t.id_status where t.id = %1")
                   .arg(copy));
    EXPECT_EQ(t.value(QStringLiteral("NAME")).toString(), QStringLiteral("Weekly"));
    EXPECT_EQ(t.value(QStringLiteral("ID_PARENT")).toLongLong(), folder);
    EXPECT_EQ(t.value(QStringLiteral("STATUS_NAME")).toString(), QStringLiteral("Created"));
    EXPECT_EQ(t.value(QStringLiteral("COMPLETE")).toDouble(), 0.0);
    EXPECT_EQ(t.value(QStringLiteral("ACTUAL_TIME")).toDouble(), 0.0);
    EXPECT_EQ(t.value(QStringLiteral("ESTIMATED_TIME")).toDouble(), 3.0);
    EXPECT_GT(t.value(QStringLiteral("TASK_NUMBER")).toLongLong(), numberBefore);
    EXPECT_FALSE(t.value(QStringLiteral("GUID")).isValid());
    EXPECT_EQ(t.value(QStringLiteral("FOLLOW")).toLongLong(), copy);
    EXPECT_EQ(t.value(QStringLiteral("RECURRENCE")).toByteArray(), QByteArray("NEW"));
    EXPECT_EQ(t.value(QStringLiteral("IS_RECURRENCE")).toInt(), 1);
    EXPECT_EQ(t.value(QStringLiteral("BEGIN_DATE")).toDateTime(), QDateTime(QDate(2024, 2, 1), QTime(9, 0)));
    // The compressed note bytes are copied unchanged.
    db.tr().database().setBlobCompression(false);
    EXPECT_EQ(db.scalar(QStringLiteral("select note from tasks where id = %1").arg(copy)),
              db.scalar(QStringLiteral("select note from tasks where id = %1").arg(task)));
    db.tr().database().setBlobCompression(true);

    EXPECT_EQ(db.count(QStringLiteral("select id_resource from assignments where id_task = %1").arg(copy)),
              bob);
    EXPECT_EQ(db.scalar(QStringLiteral("select val from cf_string where id_task = %1").arg(copy)).toString(),
              QStringLiteral("L"));
    EXPECT_EQ(db.count(QStringLiteral("select val from cf_integer where id_task = %1").arg(copy)), 7);
    const QVariantMap att =
        db.row(QStringLiteral("select a.* from attachments a join task_attachments ta on ta.id_attachment = "
                              "a.id where ta.id_task = %1")
                   .arg(copy));
    EXPECT_NE(att.value(QStringLiteral("ID")).toLongLong(), 80001);
    EXPECT_EQ(att.value(QStringLiteral("DATA")).toByteArray(), QByteArray("bytes"));
    EXPECT_EQ(att.value(QStringLiteral("NOTE")).toString(), QStringLiteral("remark"));
    const QVariantMap ce =
        db.row(QStringLiteral("select * from calendar_events where id_task = %1").arg(copy));
    EXPECT_EQ(ce.value(QStringLiteral("CAPTION")).toString(), QStringLiteral("Cap"));
    EXPECT_EQ(ce.value(QStringLiteral("ACTUAL_START")).toInt(), 45300);
    EXPECT_EQ(ce.value(QStringLiteral("ACTUAL_FINISH")).toInt(), 45400);
    EXPECT_EQ(ce.value(QStringLiteral("RECURRENCE_INFO")).toByteArray(), QByteArray("INFO"));
    EXPECT_EQ(ce.value(QStringLiteral("START")).toDateTime(), QDateTime(QDate(2024, 2, 1), QTime(9, 0)));
    EXPECT_EQ(
        db.scalar(QStringLiteral(
                      "select list(s.field_name || '=' || s.description) from task_log l join task_log_s s "
                      "on s.id_task_log = l.id where l.id_task = %1 and l.id_resource = %2")
                      .arg(copy)
                      .arg(bob))
            .toString(),
        QStringLiteral("_global_=Task was created"));
    // Reminder half a day before the new start, active.
    const QVariantMap rem =
        db.row(QStringLiteral("select * from task_reminder_resource where id_task = %1").arg(copy));
    EXPECT_EQ(rem.value(QStringLiteral("REMINDER_TIME")).toDateTime(),
              QDateTime(QDate(2024, 1, 31), QTime(21, 0)));
    EXPECT_EQ(rem.value(QStringLiteral("IS_ACTIVE")).toInt(), 1);
    EXPECT_EQ(
        db.count(QStringLiteral("select id_resource_watch from task_watch where id_task = %1").arg(copy)),
        watcher);
    EXPECT_EQ(
        db.count(QStringLiteral(
                     "select count(*) from task_ag where id_task = %1 and id_ag = %2 and access_type = 2")
                     .arg(copy)
                     .arg(group)),
        1);
    EXPECT_TRUE(db.hasRight(copy, watcher, 2));

    // One notification, delivered to the subscribed watcher, owner and assignee who see the item.
    const QVariantMap ev = db.row(QStringLiteral("select * from events where id_task = %1").arg(copy));
    EXPECT_EQ(ev.value(QStringLiteral("NAME")).toString(),
              QStringLiteral("[ %1 ] Weekly").arg(t.value(QStringLiteral("TASK_NUMBER")).toLongLong()));
    EXPECT_EQ(ev.value(QStringLiteral("DESCRIPTION")).toString(), QStringLiteral("Task has been created"));
    EXPECT_EQ(ev.value(QStringLiteral("ID_OWNER")).toLongLong(), bob);
    QStringList deliveries;
    for (const QVariantList &r :
         db.rows(QStringLiteral("select id_resource, is_reading, is_new from events_resources where "
                                "id_event = %1 order by id_resource")
                     .arg(ev.value(QStringLiteral("ID")).toLongLong())))
        deliveries.append(
            QStringLiteral("%1:%2:%3").arg(r.at(0).toLongLong()).arg(r.at(1).toInt()).arg(r.at(2).toInt()));
    EXPECT_EQ(deliveries, QStringList({QStringLiteral("2:0:1"), QStringLiteral("%1:1:0").arg(bob),
                                       QStringLiteral("%1:0:1").arg(watcher)}));

    // The source stops recurring.
    EXPECT_EQ(db.count(QStringLiteral("select is_recurrence from tasks where id = %1").arg(task)), 0);
    expectConsistent(db);
}

TEST(RecurringCopy, NotifiesThoseWhoSeeTheItemThroughItsOwnSettings)
{
    // A private task: only its own setting lets the assignee see it. The copy carries the same
    // setting, so the assignee sees the next occurrence and must be told of it.
    TSchemaDb db;
    const qint64 bob = db.addResource(QStringLiteral("Bob"));
    const qint64 task = db.addTask(TSchemaDb::Root, 2, TSchemaDb::Admin, QStringLiteral("Private"));
    db.exec(QStringLiteral("update tasks set is_recurrence = 1 where id = %1").arg(task));
    db.setRight(task, db.personalGroup(bob), 5, true);
    db.exec(QStringLiteral("execute procedure sp_process_assigne_resource(%1, %2, 1)").arg(task).arg(bob));
    db.exec(QStringLiteral("insert into resources_event_types (id_resource, id_event_type) "
                           "select %1, id from event_types where task_log_fn = '_global_'")
                .arg(bob));
    ASSERT_TRUE(db.visible(task, bob));

    const qint64 copy = db.count(
        QStringLiteral("select id_task_new from sp_duplicate_recurrence_task(%1, '2024-02-01 09:00', "
                       "'2024-02-01 10:00', null, 1, null, null, null, %2)")
            .arg(task)
            .arg(TSchemaDb::Admin));
    ASSERT_GT(copy, 1000);
    EXPECT_TRUE(db.visible(copy, bob));
    EXPECT_EQ(db.scalar(QStringLiteral("select list(r.is_reading || ':' || r.is_new) from events_resources r "
                                       "join events e on e.id = r.id_event where e.id_task = %1 and "
                                       "r.id_resource = %2")
                            .arg(copy)
                            .arg(bob))
                  .toString(),
              QStringLiteral("0:1"));
}

// ---------------------------------------------------------------------------------------------
// Scale: deep trees and large subtrees keep the same results.

TEST(TreeScale, ChainsOfManyLevelsWork)
{
    for (int depth : {200, 1000}) {
        SCOPED_TRACE(depth);
        TSchemaDb db;
        const qint64 bob = db.addResource(QStringLiteral("Bob"));
        const qint64 group = db.addGroup(QStringLiteral("Team"));
        db.link(bob, group);
        qint64 parent = TSchemaDb::Root;
        std::vector<qint64> chain;
        for (int i = 0; i < depth; ++i) {
            parent = db.addTask(parent, i % 2 ? 2 : 1, TSchemaDb::Admin);
            chain.push_back(parent);
        }
        db.setRight(chain[1], group, 5, true);
        const qint64 deepest = chain.back();
        EXPECT_EQ(db.count(QStringLiteral("select max(distance) from task_tree_cnt")), depth);
        EXPECT_FALSE(db.visible(deepest, bob)); // the top of the chain is not visible to Bob
        db.setRight(chain[0], group, 5, true);
        EXPECT_TRUE(db.visible(deepest, bob));

        // Move everything below the top under a new folder of Bob's.
        const qint64 other = db.addTask(TSchemaDb::Root, 1, bob);
        db.move(chain[1], other);
        EXPECT_FALSE(db.visible(deepest, bob)); // the new top-level folder has no view setting for Bob
        EXPECT_EQ(db.count(QStringLiteral("select id_fl_owner from tasks where id = %1").arg(deepest)), bob);
        EXPECT_EQ(
            errMessage(db.failure(
                QStringLiteral("update tasks set id_parent = %1 where id = %2").arg(deepest).arg(other))),
            QStringLiteral("Invaid parent."));
        expectConsistent(db);
        EXPECT_EQ(db.count(QStringLiteral("select result from sp_check_delete(%1, 2)").arg(other)), 1);

        db.exec(QStringLiteral("execute procedure sp_mark_task_as_delete(%1)").arg(other));
        EXPECT_EQ(db.count(QStringLiteral("select count(*) from tasks where is_delete = 1")), depth);
        const qint64 key =
            db.count(QStringLiteral("select id_key_out from get_subtasklist(null, %1, 1)").arg(other));
        EXPECT_EQ(db.count(QStringLiteral("select count(*) from temp_list_id where id_key = %1").arg(key)),
                  depth);
        if (depth < 1000) { // the server's recursion of a recursive query ends at 1024 levels
            EXPECT_EQ(db.count(QStringLiteral("select count(*) from get_subtasklist_out(%1, 1)").arg(other)),
                      depth);
        }
        db.exec(QStringLiteral("delete from tasks where id = %1").arg(other));
        EXPECT_EQ(db.count(QStringLiteral("select count(*) from tasks")), 2);
        expectConsistent(db);
        db.commit();
    }
}

TEST(TreeScale, LargeSubtreeWithAGroupOfFifty)
{
    TSchemaDb db;
    // 20,200 items: a folder with 200 folders of 100 tasks each.
    db.exec(QStringLiteral(
        "execute block as declare i integer = 0; declare j integer; declare f bigint; begin "
        "insert into tasks (id, id_parent, name, id_owner, task_type) values (10000, 101, 'X', 2, 1); "
        "insert into tasks (id, id_parent, name, id_owner, task_type) values (10001, 101, 'Y', 2, 1); "
        "while (i < 200) do begin f = gen_id(gen_main_id, 1); "
        "insert into tasks (id, id_parent, name, id_owner, task_type) values (:f, 10000, 'F', 2, 1); j = 0; "
        "while (j < 100) do begin insert into tasks (id_parent, name, id_owner, task_type) values (:f, 'T', "
        "2, 2); "
        "j = j + 1; end i = i + 1; end end"));
    const qint64 group = db.addGroup(QStringLiteral("Fifty"));
    std::vector<qint64> members;
    for (int i = 0; i < 50; ++i) {
        members.push_back(db.addResource(QStringLiteral("M%1").arg(i)));
        db.link(members.back(), group);
    }
    db.commit();
    const qint64 leaf = db.count(QStringLiteral("select max(id) from tasks"));

    // Moving the subtree under a folder the group may see gives all fifty members the view right.
    db.setRight(10001, group, 5, true);
    db.move(10000, 10001);
    EXPECT_TRUE(db.visible(leaf, members[7]));
    EXPECT_EQ(db.count(QStringLiteral("select count(*) from task_access_resource where id_resource = %1 and "
                                      "access_type = 5 and is_data = 1")
                           .arg(members[49])),
              20202);
    // A deny at the subtree's top takes it away again from every item below.
    db.setRight(10000, group, 5, false);
    EXPECT_FALSE(db.visible(leaf, members[7]));
    EXPECT_EQ(
        db.count(QStringLiteral("select result from sp_calc_access_groups(%1, %2, 5)").arg(group).arg(leaf)),
        0);
    EXPECT_EQ(db.count(QStringLiteral("select result from sp_calc_access_groups(%1, 10000, 5)").arg(group)),
              2);

    db.exec(QStringLiteral("execute procedure sp_mark_task_as_delete(10000)"));
    EXPECT_EQ(db.count(QStringLiteral("select count(*) from tasks where is_delete = 1")), 20201);
    db.commit();
    expectConsistent(db);
}
