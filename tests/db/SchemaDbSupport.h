#pragma once

#include "fb/FbQuery.h"
#include "fb/FbTransaction.h"
#include "shared/OvError.h"
#include "tests/support/OvTestDatabase.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <map>
#include <set>
#include <tuple>
#include <vector>

// All rows of a select in the transaction.
std::vector<QVariantList> rowsOf(TFbTransaction &transaction, const QString &sql,
                                 const QVariantMap &params = {});

// A new database from the creation script and short ways to work in it. Everything runs in
// the client's write transaction, so reads see the uncommitted changes of the test.
class TSchemaDb
{
public:
    static constexpr qint64 Root = 101;
    static constexpr qint64 Unassigned = 1;
    static constexpr qint64 Admin = 2;
    static constexpr qint64 Unlimited = 3;

    TOvTestDatabase &base() { return m_base; }
    TFbTransaction &tr() { return m_base.write(); }

    void exec(const QString &sql, const QVariantMap &params = {});
    QVariant scalar(const QString &sql, const QVariantMap &params = {});
    qint64 count(const QString &sql, const QVariantMap &params = {})
    {
        return scalar(sql, params).toLongLong();
    }
    std::vector<QVariantList> rows(const QString &sql, const QVariantMap &params = {});
    // The first row of a select, by column name.
    QVariantMap row(const QString &sql, const QVariantMap &params = {});
    void commit() { m_base.write().commit(); }

    // Runs a statement that must fail; the transaction stays open with the statement undone.
    TOvError failure(const QString &sql, const QVariantMap &params = {});

    qint64 addTask(qint64 parent, int type = 1, qint64 owner = Admin,
                   const QString &name = QStringLiteral("Item"));
    qint64 addResource(const QString &name, bool isResource = true);
    qint64 addGroup(const QString &name);
    void link(qint64 resource, qint64 group);
    void unlink(qint64 resource, qint64 group);
    void setRight(qint64 task, qint64 group, int right, bool allow);
    void move(qint64 task, qint64 parent);
    qint64 personalGroup(qint64 resource);
    bool hasRight(qint64 task, qint64 resource, int right);
    bool visible(qint64 task, qint64 resource);

private:
    TOvTestDatabase m_base;
};

// The text an ERR exception carries (empty when the error is another one).
QString errMessage(const TOvError &error);

// Recomputes what the triggers keep, straight from ID_PARENT, TASK_AG and RESOURCE_AG.
class TSchemaOracle
{
public:
    using TClosureRow = std::tuple<qint64, qint64, int>; // ancestor, item, distance
    using TGrant = std::tuple<qint64, qint64, int>;      // item, resource, right

    using TRowsReader = std::function<std::vector<QVariantList>(const QString &sql)>;
    explicit TSchemaOracle(TSchemaDb &db);
    explicit TSchemaOracle(const TRowsReader &rows);

    std::multiset<TClosureRow> expectedClosure() const;
    std::multiset<TClosureRow> storedClosure() const { return m_closure; }
    std::set<TGrant> expectedGrants() const;
    std::set<TGrant> storedGrants() const { return m_grants; }
    // Items whose ID_FL_OWNER is not the owner of their top-level folder.
    std::vector<qint64> wrongFirstLevelOwners() const;

private:
    std::map<qint64, qint64> m_parent; // item -> parent (0 for the root)
    std::map<qint64, QVariant> m_owner;
    std::map<qint64, QVariant> m_flOwner;
    std::map<std::tuple<qint64, qint64, int>, bool> m_settings; // (item, group, right) -> allow
    std::multimap<qint64, qint64> m_groupsOf;                   // resource -> group
    std::multiset<TClosureRow> m_closure;
    std::set<TGrant> m_grants;
};

inline void TSchemaDb::exec(const QString &sql, const QVariantMap &params)
{
    TFbQuery query(tr());
    query.execute(sql, params);
}

inline QVariant TSchemaDb::scalar(const QString &sql, const QVariantMap &params)
{
    return TFbQuery::scalar(tr(), sql, params);
}

inline std::vector<QVariantList> TSchemaDb::rows(const QString &sql, const QVariantMap &params)
{
    return rowsOf(tr(), sql, params);
}

inline std::vector<QVariantList> rowsOf(TFbTransaction &transaction, const QString &sql,
                                        const QVariantMap &params)
{
    TFbQuery query(transaction);
    query.execute(sql, params);
    std::vector<QVariantList> result;
    while (query.next()) {
        QVariantList values;
        for (int i = 0; i < query.fieldCount(); ++i)
            values.append(query.value(i));
        result.push_back(values);
    }
    return result;
}

inline QVariantMap TSchemaDb::row(const QString &sql, const QVariantMap &params)
{
    TFbQuery query(tr());
    query.execute(sql, params);
    QVariantMap result;
    if (query.next()) {
        for (int i = 0; i < query.fieldCount(); ++i)
            result.insert(query.fieldName(i).toUpper(), query.value(i));
    }
    return result;
}

inline TOvError TSchemaDb::failure(const QString &sql, const QVariantMap &params)
{
    try {
        TFbQuery query(tr());
        query.execute(sql, params);
        if (query.isSelect())
            while (query.next()) {
            }
    } catch (const TOvError &error) {
        return error;
    }
    return TOvError(QStringLiteral("statement did not fail: ") + sql);
}

inline qint64 TSchemaDb::addTask(qint64 parent, int type, qint64 owner, const QString &name)
{
    const qint64 id = scalar(QStringLiteral("select id from sp_nextid")).toLongLong();
    exec(QStringLiteral(
             "insert into tasks (id, id_parent, name, task_type, id_owner) values (:id, :p, :n, :t, :o)"),
         {{QStringLiteral("id"), id},
          {QStringLiteral("p"), parent},
          {QStringLiteral("n"), name},
          {QStringLiteral("t"), type},
          {QStringLiteral("o"), owner == 0 ? QVariant() : QVariant(owner)}});
    return id;
}

inline qint64 TSchemaDb::addResource(const QString &name, bool isResource)
{
    const qint64 id = scalar(QStringLiteral("select id from sp_nextid")).toLongLong();
    exec(
        QStringLiteral("insert into resources (id, name, is_user, is_resource) values (:id, :n, 1, :r)"),
        {{QStringLiteral("id"), id}, {QStringLiteral("n"), name}, {QStringLiteral("r"), isResource ? 1 : 0}});
    return id;
}

inline qint64 TSchemaDb::addGroup(const QString &name)
{
    const qint64 id = scalar(QStringLiteral("select id from sp_nextid")).toLongLong();
    exec(QStringLiteral("insert into access_groups (id, name) values (:id, :n)"),
         {{QStringLiteral("id"), id}, {QStringLiteral("n"), name}});
    return id;
}

inline void TSchemaDb::link(qint64 resource, qint64 group)
{
    exec(QStringLiteral("execute procedure sp_process_link_rr(:r, :g, 1)"),
         {{QStringLiteral("r"), resource}, {QStringLiteral("g"), group}});
}

inline void TSchemaDb::unlink(qint64 resource, qint64 group)
{
    exec(QStringLiteral("execute procedure sp_process_link_rr(:r, :g, 0)"),
         {{QStringLiteral("r"), resource}, {QStringLiteral("g"), group}});
}

inline void TSchemaDb::setRight(qint64 task, qint64 group, int right, bool allow)
{
    const QVariantMap params{{QStringLiteral("t"), task},
                             {QStringLiteral("g"), group},
                             {QStringLiteral("a"), right},
                             {QStringLiteral("d"), allow ? 1 : 0}};
    TFbQuery update(tr());
    update.execute(
        QStringLiteral(
            "update task_ag set is_data = :d where id_task = :t and id_ag = :g and access_type = :a"),
        params);
    if (update.rowsAffected() == 0)
        exec(QStringLiteral(
                 "insert into task_ag (id_task, id_ag, access_type, is_data) values (:t, :g, :a, :d)"),
             params);
}

inline void TSchemaDb::move(qint64 task, qint64 parent)
{
    exec(QStringLiteral("update tasks set id_parent = :p where id = :id"),
         {{QStringLiteral("p"), parent}, {QStringLiteral("id"), task}});
}

inline qint64 TSchemaDb::personalGroup(qint64 resource)
{
    return scalar(QStringLiteral("select m.id_ag from resource_ag m join access_groups g on g.id = m.id_ag "
                                 "where m.id_resource = :r and g.is_default = 1"),
                  {{QStringLiteral("r"), resource}})
        .toLongLong();
}

inline bool TSchemaDb::hasRight(qint64 task, qint64 resource, int right)
{
    return scalar(
               QStringLiteral("select result from sp_check_access(:t, :r, :a)"),
               {{QStringLiteral("t"), task}, {QStringLiteral("r"), resource}, {QStringLiteral("a"), right}})
               .toInt() == 1;
}

inline bool TSchemaDb::visible(qint64 task, qint64 resource)
{
    return scalar(QStringLiteral("select result from sp_check_task_visibility(:r, :t)"),
                  {{QStringLiteral("t"), task}, {QStringLiteral("r"), resource}})
               .toInt() == 1;
}

inline QString errMessage(const TOvError &error)
{
    const QStringList lines = error.message().split(QLatin1Char('\n'));
    const qsizetype at = lines.indexOf(QStringLiteral("ERR"));
    if (at < 0 || at + 1 >= lines.size())
        return {};
    return lines.at(at + 1);
}

inline TSchemaOracle::TSchemaOracle(TSchemaDb &db)
    : TSchemaOracle([&db](const QString &sql) { return db.rows(sql); })
{
}

inline TSchemaOracle::TSchemaOracle(const TRowsReader &db)
{
    for (const QVariantList &r :
         db(QStringLiteral("select id, id_parent, id_owner, id_fl_owner from tasks"))) {
        const qint64 id = r.at(0).toLongLong();
        m_parent[id] = r.at(1).isValid() ? r.at(1).toLongLong() : 0;
        m_owner[id] = r.at(2);
        m_flOwner[id] = r.at(3);
    }
    for (const QVariantList &r :
         db(QStringLiteral("select id_task, id_ag, access_type, is_data from task_ag")))
        m_settings[{r.at(0).toLongLong(), r.at(1).toLongLong(), r.at(2).toInt()}] = r.at(3).toInt() == 1;
    for (const QVariantList &r : db(QStringLiteral("select id_resource, id_ag from resource_ag")))
        m_groupsOf.emplace(r.at(0).toLongLong(), r.at(1).toLongLong());
    for (const QVariantList &r :
         db(QStringLiteral("select id_parent, id_slave, distance from task_tree_cnt")))
        m_closure.insert({r.at(0).toLongLong(), r.at(1).toLongLong(), r.at(2).toInt()});
    for (const QVariantList &r : db(QStringLiteral(
             "select id_task, id_resource, access_type from task_access_resource where is_data = 1")))
        m_grants.insert({r.at(0).toLongLong(), r.at(1).toLongLong(), r.at(2).toInt()});
}

inline std::multiset<TSchemaOracle::TClosureRow> TSchemaOracle::expectedClosure() const
{
    std::multiset<TClosureRow> rows;
    for (const auto &[id, parent] : m_parent) {
        qint64 at = id;
        int distance = 0;
        while (at != 0 && distance <= static_cast<int>(m_parent.size())) {
            rows.insert({at, id, distance});
            const auto it = m_parent.find(at);
            at = it == m_parent.end() ? 0 : it->second;
            ++distance;
        }
    }
    return rows;
}

inline std::set<TSchemaOracle::TGrant> TSchemaOracle::expectedGrants() const
{
    std::set<TGrant> grants;
    std::set<qint64> resources;
    for (const auto &[resource, group] : m_groupsOf)
        resources.insert(resource);
    for (const auto &[id, parent] : m_parent) {
        for (qint64 resource : resources) {
            for (int right = 1; right <= 5; ++right) {
                bool allowed = false;
                const auto range = m_groupsOf.equal_range(resource);
                for (auto g = range.first; g != range.second && !allowed; ++g) {
                    // The nearest setting of the group and right, walking up from the item.
                    for (qint64 at = id; at != 0;) {
                        const auto setting = m_settings.find({at, g->second, right});
                        if (setting != m_settings.end()) {
                            allowed = setting->second;
                            break;
                        }
                        at = m_parent.at(at);
                    }
                }
                if (allowed)
                    grants.insert({id, resource, right});
            }
        }
    }
    return grants;
}

inline std::vector<qint64> TSchemaOracle::wrongFirstLevelOwners() const
{
    std::vector<qint64> wrong;
    for (const auto &[id, parent] : m_parent) {
        qint64 top = id;
        while (m_parent.at(top) != 0 && m_parent.at(m_parent.at(top)) != 0)
            top = m_parent.at(top);
        // The root and the top-level folders carry their own owner.
        const QVariant expected = m_owner.at(top);
        if (expected != m_flOwner.at(id))
            wrong.push_back(id);
    }
    return wrong;
}
