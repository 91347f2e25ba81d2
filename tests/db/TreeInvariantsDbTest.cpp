// Random sequences of inserts, moves, deletion marks, deletes and changes to settings and
// memberships: afterwards the closure equals the one recomputed from ID_PARENT, the granted
// effective rights equal those recomputed from settings and memberships, and every item
// carries the owner of its top-level folder as first-level owner.
#include "tests/db/SchemaDbSupport.h"
#include "tests/support/OvGTest.h"

#include <gtest/gtest.h>

#include <random>

namespace {

class TRandomWork
{
public:
    TRandomWork(TSchemaDb &db, unsigned seed) : m_db(db), m_random(seed) {}

    void setUp()
    {
        for (int i = 0; i < 3; ++i)
            m_groups.push_back(m_db.addGroup(QStringLiteral("Role %1").arg(i)));
        m_groups.push_back(TSchemaDb::Unlimited);
        for (int i = 0; i < 4; ++i) {
            const qint64 r = m_db.addResource(QStringLiteral("Person %1").arg(i));
            m_resources.push_back(r);
            m_groups.push_back(m_db.personalGroup(r));
        }
        m_resources.push_back(TSchemaDb::Admin);
        for (int i = 0; i < 25; ++i)
            insert();
    }

    void step()
    {
        const int what = pick(100);
        if (what < 25)
            insert();
        else if (what < 45)
            move();
        else if (what < 52)
            mark();
        else if (what < 56)
            remove();
        else if (what < 72)
            setRight();
        else if (what < 77)
            dropRight();
        else if (what < 83)
            shiftRight();
        else if (what < 93)
            membership();
        else
            changeOwner();
    }

    int refusedMoves = 0;

private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }
    template <class T> T any(const std::vector<T> &list)
    {
        return list.at(static_cast<std::size_t>(pick(static_cast<int>(list.size()))));
    }

    std::vector<qint64> items(bool withRoot)
    {
        std::vector<qint64> ids;
        for (const QVariantList &r : m_db.rows(QStringLiteral("select id from tasks order by id")))
            if (withRoot || r.at(0).toLongLong() != TSchemaDb::Root)
                ids.push_back(r.at(0).toLongLong());
        return ids;
    }

    void insert() { m_db.addTask(any(items(true)), 1 + pick(4), any(m_resources)); }

    void move()
    {
        const std::vector<qint64> candidates = items(false);
        if (candidates.empty())
            return;
        const qint64 item = any(candidates);
        const qint64 target = any(items(true));
        const bool cycle =
            m_db.count(QStringLiteral("select count(*) from task_tree_cnt where id_parent = %1 "
                                      "and id_slave = %2")
                           .arg(item)
                           .arg(target)) > 0;
        if (cycle) {
            const TOvError error = m_db.failure(
                QStringLiteral("update tasks set id_parent = %1 where id = %2").arg(target).arg(item));
            EXPECT_EQ(errMessage(error), QStringLiteral("Invaid parent.")) << error.what();
            ++refusedMoves;
        } else {
            m_db.move(item, target);
        }
    }

    void mark()
    {
        m_db.exec(QStringLiteral("execute procedure sp_mark_task_as_delete(%1)").arg(any(items(false))));
    }

    void remove()
    {
        const std::vector<qint64> candidates = items(false);
        if (candidates.size() > 10)
            m_db.exec(QStringLiteral("delete from tasks where id = %1").arg(any(candidates)));
    }

    void setRight() { m_db.setRight(any(items(true)), any(m_groups), 1 + pick(5), pick(3) != 0); }

    std::vector<qint64> settings()
    {
        std::vector<qint64> ids;
        for (const QVariantList &r : m_db.rows(QStringLiteral("select id from task_ag order by id")))
            ids.push_back(r.at(0).toLongLong());
        return ids;
    }

    void dropRight() { m_db.exec(QStringLiteral("delete from task_ag where id = %1").arg(any(settings()))); }

    // Moves a setting to another item, group or right; a clash with an existing setting is refused.
    void shiftRight()
    {
        const qint64 setting = any(settings());
        QString change;
        switch (pick(3)) {
        case 0:
            change = QStringLiteral("id_task = %1").arg(any(items(true)));
            break;
        case 1:
            change = QStringLiteral("id_ag = %1").arg(any(m_groups));
            break;
        default:
            change = QStringLiteral("access_type = %1").arg(1 + pick(5));
            break;
        }
        const QString sql = QStringLiteral("update task_ag set %1 where id = %2").arg(change).arg(setting);
        try {
            m_db.exec(sql);
        } catch (const TOvError &error) {
            EXPECT_TRUE(error.message().contains(QStringLiteral("UNQ1_TASK_AG"))) << error.what();
        }
    }

    void membership()
    {
        const qint64 resource = any(m_resources);
        const qint64 group = any(m_groups);
        if (pick(2) == 0)
            m_db.link(resource, group);
        else
            m_db.unlink(resource, group);
    }

    void changeOwner()
    {
        m_db.exec(QStringLiteral("update tasks set id_owner = %1 where id = %2")
                      .arg(any(m_resources))
                      .arg(any(items(true))));
    }

    TSchemaDb &m_db;
    std::mt19937 m_random;
    std::vector<qint64> m_groups;
    std::vector<qint64> m_resources;
};

void expectInvariants(TSchemaDb &db, const char *when)
{
    const TSchemaOracle oracle(db);
    EXPECT_TRUE(oracle.storedClosure() == oracle.expectedClosure()) << "closure differs " << when;
    const auto grants = oracle.storedGrants();
    const auto expected = oracle.expectedGrants();
    if (grants != expected) {
        int shown = 0;
        for (const auto &g : expected)
            if (!grants.count(g) && shown++ < 5)
                ADD_FAILURE() << "missing grant item " << std::get<0>(g) << " resource " << std::get<1>(g)
                              << " right " << std::get<2>(g) << " " << when;
        for (const auto &g : grants)
            if (!expected.count(g) && shown++ < 10)
                ADD_FAILURE() << "stale grant item " << std::get<0>(g) << " resource " << std::get<1>(g)
                              << " right " << std::get<2>(g) << " " << when;
    }
    EXPECT_TRUE(oracle.wrongFirstLevelOwners().empty()) << "first-level owners differ " << when;
}

class TreeInvariants : public ::testing::TestWithParam<unsigned>
{
};

} // namespace

TEST_P(TreeInvariants, HoldAfterRandomWork)
{
    TSchemaDb db;
    TRandomWork work(db, GetParam());
    work.setUp();
    expectInvariants(db, "after set-up");
    for (int round = 0; round < 8 && !HasFailure(); ++round) {
        for (int i = 0; i < 25; ++i)
            work.step();
        expectInvariants(db, "in the transaction");
    }
    db.commit();
    expectInvariants(db, "after commit");
    EXPECT_GT(work.refusedMoves, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, TreeInvariants, ::testing::Values(1u, 2u, 3u, 4u, 5u));
