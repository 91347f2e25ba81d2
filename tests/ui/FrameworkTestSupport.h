#pragma once

#include "data/OvDialogs.h"
#include "data/OvEvents.h"
#include "data/dm_dm_u.h"
#include "fb/FbQuery.h"
#include "tests/support/OvTestDatabase.h"
#include "ui/framework/BaseTGViewCtrl.h"
#include "ui/framework/GridViewCtrlHelper.h"
#include "ui/framework/OvQueryDataSet.h"
#include "ui/framework/OvRecordEditor.h"
#include "widgets/grid/OvGridView.h"

#include <QAction>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

// Answers the controllers' questions as a test says and remembers what was asked and shown.
class TFrameworkDialogs : public TOvSilentDialogs
{
public:
    void error(const QString &text) override { errors.append(text); }
    void information(const QString &text) override { infos.append(text); }
    bool confirm(const QString &question) override
    {
        questions.append(question);
        return answer;
    }
    void showBusy(const QString &text) override
    {
        busy.append(QStringLiteral("show:") + text);
        ++busyDepth;
    }
    void updateBusy(const QString &text) override { busy.append(QStringLiteral("update:") + text); }
    void hideBusy(bool) override
    {
        busy.append(QStringLiteral("hide"));
        --busyDepth;
    }
    QString saveFileName(const QString &title, const QString &proposed, const QString &filter,
                         const QString &suffix) override
    {
        saveDialogs.append(QStringList{title, proposed, filter, suffix});
        return nextFileName;
    }

    bool answer = true;
    QStringList questions;
    QStringList errors;
    QStringList infos;
    QStringList busy;
    int busyDepth = 0;
    QList<QStringList> saveDialogs;
    QString nextFileName;
};

// What a test editor does when the controller opens it.
struct TFrameworkEditorScript
{
    bool accept = true; // OK or Cancel
    QString newName = QStringLiteral("Saved by editor");
    int execCount = 0;
    QList<qint64> loaded; // ids asked for (negative: as a copy)
};

// A record editor for STATUS_GROUPS: a record that is gone loads as a new one, OK saves a row
// and posts the workflow events, as the record editor base does.
class TFrameworkEditor : public TOvRecordEditor
{
public:
    TFrameworkEditor(Tdm_db &dm, TFrameworkEditorScript &script) : m_dm(dm), m_script(script) {}

    void setEventManager(TOvEventManager *manager) override { m_bus = manager; }
    void loadRecord(qint64 id) override
    {
        m_script.loaded.append(id);
        m_id = id > 0 && exists(id) ? id : 0;
    }
    void loadCopy(qint64 id) override
    {
        m_script.loaded.append(-id);
        m_id = 0;
    }
    bool execEditor() override
    {
        ++m_script.execCount;
        if (!m_script.accept)
            return false;
        const bool inserted = m_id == 0;
        if (inserted) {
            m_id = m_dm.nextId();
            TOvTestDatabase::execWrite(
                m_dm.tr_w(),
                QStringLiteral("insert into status_groups (id, name, is_active) values (:id, :n, 1)"),
                {{QStringLiteral("id"), m_id}, {QStringLiteral("n"), m_script.newName}});
        } else {
            TOvTestDatabase::execWrite(
                m_dm.tr_w(), QStringLiteral("update status_groups set name=:n where id=:id"),
                {{QStringLiteral("id"), m_id}, {QStringLiteral("n"), m_script.newName}});
        }
        m_dm.tr_w().commit();
        if (m_bus) {
            TOvEventBatch batch(*m_bus);
            m_bus->post(inserted ? OvEventCode::WorkflowCreated : OvEventCode::WorkflowChanged, m_id);
        }
        return true;
    }
    qint64 recordId() const override { return m_id; }

private:
    bool exists(qint64 id)
    {
        return TFbQuery::scalar(m_dm.tr_r(),
                                QStringLiteral("select count(*) from status_groups where id=:id"),
                                {{QStringLiteral("id"), id}})
                   .toInt() > 0;
    }

    Tdm_db &m_dm;
    TFrameworkEditorScript &m_script;
    TOvEventManager *m_bus = nullptr;
    qint64 m_id = 0;
};

// A small concrete controller as the program's own are written: the workflow list over
// STATUS_GROUPS, ordered by hand ("follow").
class TFrameworkWorkflowCtrl : public TOvBaseTGViewCtrl
{
    Q_OBJECT

public:
    TFrameworkWorkflowCtrl(Tdm_db &dm, TFrameworkEditorScript &script) : m_dm(dm), m_script(script)
    {
        setObjectName(QStringLiteral("WorkflowCtrl"));
        queryData().setTable(QStringLiteral("STATUS_GROUPS"));
        queryData().setView(QStringLiteral("MV_STATUS_GROUPS"));
        queryData().setOrderBy(QStringLiteral("follow"));
        setReorderEventCode(OvEventCode::WorkflowChanged);
        subscribe(OvEventCode::WorkflowCreated);
        subscribe(OvEventCode::WorkflowChanged);
        subscribe(OvEventCode::WorkflowDeleted);
    }

    int deletedEventCode() const override { return OvEventCode::WorkflowDeleted; }
    std::unique_ptr<TOvRecordEditor> createEditor() override
    {
        return std::make_unique<TFrameworkEditor>(m_dm, m_script);
    }
    void executeRefresh() override
    {
        ++refreshCount;
        TOvBaseTGViewCtrl::executeRefresh();
    }
    void afterSummary() override { ++summaryHooks; }

    int refreshCount = 0;
    int summaryHooks = 0;

private:
    Tdm_db &m_dm;
    TFrameworkEditorScript &m_script;
};

// A connected database module on a fresh copy of the template, an event bus, and a grid.
class TFrameworkDbFixture
{
public:
    TFrameworkDbFixture()
    {
        testDb.detach();
        dm.setErrorLogPath(logDir.filePath(QStringLiteral("sql_error.log")));
        dm.connect(testDb.path(), QString::fromLatin1(TOvTestDatabase::User),
                   QString::fromLatin1(TOvTestDatabase::Password));
        session.currentUserId = 2;
    }

    qint64 insertWorkflow(const QString &name)
    {
        const qint64 id = dm.nextId();
        TOvTestDatabase::execWrite(
            dm.tr_w(), QStringLiteral("insert into status_groups (id, name, is_active) values (:id, :n, 1)"),
            {{QStringLiteral("id"), id}, {QStringLiteral("n"), name}});
        dm.tr_w().commit();
        return id;
    }
    void execute(const QString &sql, const QVariantMap &params = {})
    {
        TOvTestDatabase::execWrite(dm.tr_w(), sql, params);
        dm.tr_w().commit();
    }
    QVariant scalar(const QString &sql, const QVariantMap &params = {})
    {
        return TFbQuery::scalar(dm.tr_r(), sql, params);
    }

    TOvTestDatabase testDb;
    QTemporaryDir logDir;
    TFrameworkDialogs dialogs;
    TOvSession session;
    Tdm_db dm{dialogs, session};
    TOvEventManager bus;
};

// Grid columns of the workflow list.
inline QList<TOvGridColumn> frameworkWorkflowColumns()
{
    QList<TOvGridColumn> columns;
    for (const char *field : {"ID", "NAME", "FOLLOW", "IS_ACTIVE"}) {
        TOvGridColumn column;
        column.fieldName = QString::fromLatin1(field);
        column.name = QStringLiteral("GVColumn_") + column.fieldName;
        column.caption = column.fieldName;
        columns.append(column);
    }
    return columns;
}
