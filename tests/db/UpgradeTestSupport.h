#pragma once

// What the upgrade tests share: dialogs that answer as told, a version-1 database with data of
// every kind, and the check that an upgraded schema differs from a new one only where it may.

#include "data/OvDbUpgrader.h"
#include "data/OvDialogs.h"
#include "data/OvRtf.h"
#include "fb/FbDatabase.h"
#include "fb/FbQuery.h"
#include "fb/FbTransaction.h"
#include "tests/support/OvSchemaSnapshot.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QRegularExpression>

#include <functional>

#include <gtest/gtest.h>

namespace UpgradeTest {

// Answers the questions as set and records everything shown.
class TScriptedDialogs : public TOvDialogs
{
public:
    void error(const QString &text) override { errors << text; }
    void information(const QString &text) override { errors << text; }
    bool confirm(const QString &question) override
    {
        questions << question;
        return confirmAnswer;
    }
    TRetryAnswer retry(const QString &text) override
    {
        retries << text;
        if (onRetry)
            onRetry();
        return retryAnswers.isEmpty() ? TRetryAnswer::Abort : retryAnswers.takeFirst();
    }
    void showBusy(const QString &text) override { busy << text; }
    void updateBusy(const QString &text) override { busy << text; }
    void hideBusy(bool) override { ++hidden; }

    bool confirmAnswer = true;
    QList<TRetryAnswer> retryAnswers;
    std::function<void()> onRetry;
    QStringList errors;
    QStringList questions;
    QStringList retries;
    QStringList busy;
    int hidden = 0;
};

class TRecordingProgress : public TOvProgress
{
public:
    void start(const QString &t, const QString &x, int maximum) override
    {
        title = t;
        text = x;
        this->maximum = maximum;
        ++starts;
    }
    void step() override { ++steps; }
    void finish() override { ++finishes; }

    QString title;
    QString text;
    int maximum = -1;
    int starts = 0;
    int steps = 0;
    int finishes = 0;
};

inline QVariant scalar(TFbDatabase &db, const QString &sql, const QVariantMap &params = {})
{
    TFbTransaction tr(db, TFbTransaction::readParams());
    tr.start();
    const QVariant value = TFbQuery::scalar(tr, sql, params);
    tr.commit();
    return value;
}

inline void exec(TFbDatabase &db, const QString &sql, const QVariantMap &params = {})
{
    TFbTransaction tr(db, TFbTransaction::writeParams());
    tr.start();
    TFbQuery query(tr);
    query.execute(sql, params);
    tr.commit();
}

inline qint64 nextId(TFbDatabase &db)
{
    return scalar(db, QStringLiteral("select id from sp_nextid")).toLongLong();
}

// Rows of a query as text lines, in the query's order.
inline QStringList rows(TFbDatabase &db, const QString &sql)
{
    TFbTransaction tr(db, TFbTransaction::readParams());
    tr.start();
    TFbQuery query(tr);
    query.execute(sql);
    QStringList lines;
    while (query.next()) {
        QStringList values;
        for (int i = 0; i < query.fieldCount(); ++i) {
            const QVariant v = query.value(i);
            values << (!v.isValid()                          ? QStringLiteral("null")
                       : v.typeId() == QMetaType::QDateTime  ? v.toDateTime().toString(Qt::ISODateWithMs)
                       : v.typeId() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray().toHex())
                                                             : v.toString());
        }
        lines << values.join(QLatin1Char('|'));
    }
    tr.commit();
    return lines;
}

inline QByteArray rtf(const QString &text)
{
    return TOvRtfWriter::fromPlainText(text);
}

// What a version-1 database holds before the upgrade, to be found again afterwards.
struct TOldContent
{
    qint64 ann = 0;
    qint64 bob = 0;
    qint64 team = 0;
    qint64 folderA = 0;
    qint64 folderB = 0;
    QList<qint64> tasks;
    QMap<qint64, QByteArray> notes;    // task -> rich text (raw)
    QMap<qint64, QString> plainNotes;  // task without rich text -> plain note
    QMap<qint64, QByteArray> comments; // task -> comment (rich text), added at version 8
    int historySaves = 0;              // saves of the old history of existing items

    // Columns every version has, in a fixed order.
    static QString taskColumns()
    {
        return QStringLiteral(
            "id, id_parent, name, task_type, id_status, id_owner, id_fl_owner, priority, follow, "
            "is_delete, task_number, created_date, last_modified_date");
    }
    QStringList taskRows;
    QStringList rights;    // TASK_AG
    QStringList effective; // TASK_ACCESS_RESOURCE
    QStringList resources;
    QStringList memberships;
    QStringList assignments;
};

inline QString idList(const QList<qint64> &ids)
{
    QStringList parts;
    for (qint64 id : ids)
        parts << QString::number(id);
    return parts.join(QLatin1Char(','));
}

inline void snapshotRows(TFbDatabase &db, TOldContent &c)
{
    c.taskRows = rows(db, QStringLiteral("select %1 from tasks order by id").arg(TOldContent::taskColumns()));
    c.rights =
        rows(db, QStringLiteral("select id, id_task, id_ag, access_type, is_data from task_ag order by id"));
    c.effective = rows(db, QStringLiteral("select id_task, id_resource, access_type, is_data from "
                                          "task_access_resource order by id_task, id_resource, access_type"));
    c.resources =
        rows(db, QStringLiteral("select id, name, email, is_user, is_resource, pswd, is_admin, department, "
                                "is_delete from resources order by id"));
    c.memberships = rows(db, QStringLiteral("select id, id_resource, id_ag from resource_ag order by id"));
    c.assignments = rows(db, QStringLiteral("select id, id_task, id_resource from assignments order by id"));
}

// Fills a version-1 database (raw blobs: nothing compresses before version 19): resources, a
// group with rights, folders with tasks, notes, old history with an orphan row, an attachment.
inline TOldContent fillVersion1(TFbDatabase &db)
{
    db.setBlobCompression(false);
    TOldContent c;
    const qint64 root = scalar(db, QStringLiteral("select id_root from get_roottask_id")).toLongLong();
    const qint64 created =
        scalar(db, QStringLiteral("select id from statuses where name='Created'")).toLongLong();

    c.ann = nextId(db);
    exec(db,
         QStringLiteral("insert into resources (id, name, email, is_user, is_resource, pswd, department) "
                        "values (:id, 'Ann', 'ann@example.org', 1, 1, '42', 'Sales')"),
         {{"id", c.ann}});
    c.bob = nextId(db);
    exec(db,
         QStringLiteral("insert into resources (id, name, is_user, is_resource, department) "
                        "values (:id, 'Bob', 0, 1, 'Works')"),
         {{"id", c.bob}});
    c.team = nextId(db);
    exec(db, QStringLiteral("insert into access_groups (id, name, is_default) values (:id, 'Team', 0)"),
         {{"id", c.team}});
    exec(db, QStringLiteral("insert into resource_ag (id_resource, id_ag) values (:r, :g)"),
         {{"r", c.ann}, {"g", c.team}});

    auto addItem = [&](qint64 parent, const QString &name, int type, const QVariant &note,
                       const QVariant &plain) {
        const qint64 id = nextId(db);
        exec(db,
             QStringLiteral(
                 "insert into tasks (id, id_parent, name, task_type, id_status, id_owner, note, note_plain) "
                 "values (:id, :parent, :name, :type, :status, 2, :note, :plain)"),
             {{"id", id},
              {"parent", parent},
              {"name", name},
              {"type", type},
              {"status", type == 2 ? QVariant(created) : QVariant()},
              {"note", note},
              {"plain", plain}});
        return id;
    };
    c.folderA = addItem(root, QStringLiteral("Folder A"), 1, {}, {});
    c.folderB = addItem(root, QStringLiteral("Folder B"), 1, {}, {});
    const QList<QString> texts{QStringLiteral("Buy milk\nand bread"), QStringLiteral("Call the customer"),
                               QStringLiteral("Ünïcode nötes ☺")};
    for (int i = 0; i < texts.size(); ++i) {
        const QByteArray note = rtf(texts.at(i));
        const qint64 task = addItem(i == 0 ? c.folderA : c.folderB, QStringLiteral("Task %1").arg(i + 1), 2,
                                    note, RtfToPlainText(note));
        c.tasks << task;
        c.notes[task] = note;
        exec(db, QStringLiteral("insert into assignments (id_task, id_resource) values (:t, :r)"),
             {{"t", task}, {"r", i == 1 ? c.bob : c.ann}});
    }
    const qint64 plainTask =
        addItem(c.folderA, QStringLiteral("Imported"), 2, {}, QStringLiteral("Only plain text"));
    c.tasks << plainTask;
    c.plainNotes[plainTask] = QStringLiteral("Only plain text");
    const qint64 folderNote = addItem(c.folderB, QStringLiteral("Sub folder"), 1,
                                      rtf(QStringLiteral("Folder note")), QStringLiteral("Folder note"));
    c.notes[folderNote] = rtf(QStringLiteral("Folder note"));
    c.tasks << folderNote;

    // Rights: the team may view and edit folder A, and may not view the sub folder of B.
    exec(db,
         QStringLiteral("insert into task_ag (id_task, id_ag, access_type, is_data) values (:t, :g, 5, 1)"),
         {{"t", c.folderA}, {"g", c.team}});
    exec(db,
         QStringLiteral("insert into task_ag (id_task, id_ag, access_type, is_data) values (:t, :g, 2, 1)"),
         {{"t", c.folderA}, {"g", c.team}});
    exec(db,
         QStringLiteral("insert into task_ag (id_task, id_ag, access_type, is_data) values (:t, :g, 5, 0)"),
         {{"t", folderNote}, {"g", c.team}});

    // Old history: two saves of the first task, one of the second, and a row of an item that is gone.
    auto history = [&](qint64 task, const QString &field, const QString &text, const QString &stamp,
                       qint64 session) {
        exec(db, QStringLiteral("execute procedure sp_tasks_log_i(:t, :f, :d, :s, :session)"),
             {{"t", task},
              {"f", field},
              {"d", text},
              {"s", QDateTime::fromString(stamp, Qt::ISODate)},
              {"session", session}});
    };
    history(c.tasks[0], QStringLiteral("name"), QStringLiteral("Task 1"),
            QStringLiteral("2011-03-01T10:00:02"), 501);
    history(c.tasks[0], QStringLiteral("priority"), QStringLiteral("High"),
            QStringLiteral("2011-03-01T10:00:01"), 501);
    history(c.tasks[0], QStringLiteral("complete"), QStringLiteral("50"),
            QStringLiteral("2011-03-02T09:00:00"), 502);
    history(c.tasks[1], QStringLiteral("_global_"), QStringLiteral("Task was created"),
            QStringLiteral("2011-03-03T08:00:00"), 503);
    history(999999, QStringLiteral("name"), QStringLiteral("gone"), QStringLiteral("2011-03-04T08:00:00"),
            504);
    c.historySaves = 3;

    exec(db,
         QStringLiteral(
             "execute procedure sp_attachments_iu(:t, :id, 'http://example.org/spec', 1, null, null)"),
         {{"t", c.tasks[0]}, {"id", nextId(db)}});
    snapshotRows(db, c);
    return c;
}

// Comments as a version-8 client writes them: a history row with a 'comment' line.
inline void addComments(TFbDatabase &db, TOldContent &c)
{
    db.setBlobCompression(false);
    for (int i = 0; i < 2; ++i) {
        const qint64 task = c.tasks.at(i);
        const qint64 log = nextId(db);
        exec(db,
             QStringLiteral("insert into task_log (id, date_modified, id_resource, id_task) "
                            "values (:id, current_timestamp, :r, :t)"),
             {{"id", log}, {"r", c.ann}, {"t", task}});
        exec(db,
             QStringLiteral("insert into task_log_s (id_task_log, field_name, description) "
                            "values (:log, 'comment', 'Comment added')"),
             {{"log", log}});
        const QByteArray text = rtf(QStringLiteral("Comment %1 on the task").arg(i + 1));
        exec(db, QStringLiteral("execute procedure sp_task_comment_add(:t, :log, 'comment', :text)"),
             {{"t", task}, {"log", log}, {"text", text}});
        c.comments[task] = text;
    }
}

// The upgraded schema is that of a new database but for what may differ: the old history
// table with its key, index, trigger and two procedures exists only in a new database, and the
// identity trigger of the calendar order has another name.
inline void expectSchemaOfANewDatabase(const QStringList &upgraded, const QStringList &fresh)
{
    static const QList<QRegularExpression> oldHistory{
        QRegularExpression(QStringLiteral(R"(^TABLE TASKS_LOG$)")),
        QRegularExpression(QStringLiteral(R"(^(COLUMN|NOT NULL) TASKS_LOG\.)")),
        QRegularExpression(QStringLiteral(R"(^(PRIMARY KEY|FOREIGN KEY|UNIQUE) \S+ ON TASKS_LOG )")),
        QRegularExpression(QStringLiteral(R"(^INDEX .* ON TASKS_LOG \()")),
        QRegularExpression(QStringLiteral(R"(^TRIGGER TASKS_LOG_BI FOR TASKS_LOG )")),
        QRegularExpression(
            QStringLiteral(R"(^(PROCEDURE|PARAMETER) (SP_TASKS_LOG_I|SP_CONVERT_TASKS_LOG)\b)")),
        QRegularExpression(QStringLiteral(R"(^GRANT \S+ ON 5 (SP_TASKS_LOG_I|SP_CONVERT_TASKS_LOG)\.)")),
    };
    const QString newTrigger = QStringLiteral("TRIGGER CALENDAR_RESOURCE_ORDER_BI FOR ");
    const QString upgradedTrigger = QStringLiteral("TRIGGER CALENDAR_RESOURCE_ORDER_BI2 FOR ");
    QString newTriggerLine;
    for (const QString &line : OvSchemaSnapshot::missingFrom(fresh, upgraded)) {
        if (line.startsWith(newTrigger)) {
            newTriggerLine = line;
            continue;
        }
        const bool allowed =
            std::any_of(oldHistory.cbegin(), oldHistory.cend(),
                        [&](const QRegularExpression &re) { return re.match(line).hasMatch(); });
        EXPECT_TRUE(allowed) << "only in a new database: " << line.toStdString();
    }
    QString upgradedTriggerLine;
    for (const QString &line : OvSchemaSnapshot::missingFrom(upgraded, fresh)) {
        if (line.startsWith(upgradedTrigger))
            upgradedTriggerLine = line;
        else
            ADD_FAILURE() << "only in the upgraded database: " << line.toStdString();
    }
    // The differences are real ones, not objects the comparison failed to see.
    EXPECT_TRUE(fresh.contains(QStringLiteral("TABLE TASKS_LOG")));
    EXPECT_FALSE(upgraded.contains(QStringLiteral("TABLE TASKS_LOG")));
    EXPECT_TRUE(fresh.filter(QRegularExpression(QStringLiteral("^PROCEDURE SP_CONVERT_TASKS_LOG "))).size() ==
                1);
    EXPECT_TRUE(fresh.filter(QRegularExpression(QStringLiteral("^PROCEDURE SP_TASKS_LOG_I "))).size() == 1);
    ASSERT_FALSE(newTriggerLine.isEmpty());
    ASSERT_FALSE(upgradedTriggerLine.isEmpty());
    EXPECT_EQ(upgradedTriggerLine.mid(upgradedTrigger.size()).toStdString(),
              newTriggerLine.mid(newTrigger.size()).toStdString());
}

} // namespace UpgradeTest
