#include "exchange/ImportOCXML.h"

#include "data/OvDialogs.h"
#include "data/OvEvents.h"
#include "data/dm_dm_u.h"
#include "exchange/OvOcxmlReader.h"
#include "fb/FbQuery.h"
#include "fb/FbTransaction.h"
#include "shared/OvError.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>

namespace {
const QString CategorySql =
    QStringLiteral("execute procedure SP_OCXML_CATEGORY(:guid, :name, :id_parent, :id_owner)");
const QString TaskSql = QStringLiteral(
    "execute procedure SP_OCXML_TASK(:guid, :name, :priority, :due_date, :category_guid, :complete, "
    ":ocxml_status, :url, :estimated_time, :actual_time, :note, :note_plain, :id_owner)");
const QString ResourceSql = QStringLiteral(
    "execute procedure SP_OCXML_RESOURCE(:guid, :name, :department, :email, :address, :phone, :jobtitle)");
const QString AssignmentSql =
    QStringLiteral("execute procedure SP_OCXML_ASSIGNMENT(:guid_resource, :guid_task)");
const QString RealAssignmentsSql = QStringLiteral("select count(*) from assignments where id_resource<>1");

QVariant textOrNull(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// Shows the busy window for the life of the object; repeated texts are not sent again.
class TBusy
{
public:
    explicit TBusy(TOvDialogs *dialogs) : m_dialogs(dialogs) {}
    ~TBusy()
    {
        if (m_shown)
            m_dialogs->hideBusy();
    }
    TBusy(const TBusy &) = delete;
    TBusy &operator=(const TBusy &) = delete;

    void show(const QString &text)
    {
        if (!m_dialogs)
            return;
        m_dialogs->showBusy(text);
        m_shown = true;
        m_last = text;
    }
    void update(const QString &text)
    {
        if (!m_dialogs || text == m_last)
            return;
        m_dialogs->updateBusy(text);
        m_last = text;
    }

private:
    TOvDialogs *m_dialogs;
    bool m_shown = false;
    QString m_last;
};
} // namespace

// The writing part of one import, inside the open transaction.
class TImportOCXML::TRun
{
public:
    TRun(TFbQuery &sp, TFbQuery &query, TBusy &busy, qint64 userId, TImportOCXMLResult &result)
        : m_sp(sp), m_query(query), m_busy(busy), m_userId(userId), m_result(result)
    {
    }

    void write(const TOvOcxmlContent &content, qint64 parentId)
    {
        if (content.hasCategoryRoot) {
            m_sp.prepare(CategorySql);
            writeCategories(content.categoryRoot, parentId);
        }
        m_result.categories.skipped = content.categoryCount() - m_result.categories.created;

        if (content.hasTasks && content.tasksHaveChildren) {
            m_busy.update(QStringLiteral("Importing tasks..."));
            m_sp.prepare(TaskSql);
            for (const TOvOcxmlTask &task : content.tasks)
                writeTask(task);
        }
        m_result.tasks.skipped = int(content.tasks.size()) - m_result.tasks.created;

        if (content.hasResources) {
            m_busy.update(QStringLiteral("Importing resources..."));
            m_sp.prepare(ResourceSql);
            for (const TOvOcxmlResource &resource : content.resources)
                writeResource(resource);
        }
        m_result.resources.skipped = int(content.resources.size()) - m_result.resources.created;

        if (content.hasAssignments) {
            m_busy.update(QStringLiteral("Importing assignments..."));
            // The procedure answers an id also for a pair that was assigned already.
            const qint64 before = scalar(RealAssignmentsSql);
            m_sp.prepare(AssignmentSql);
            for (const TOvOcxmlAssignment &assignment : content.assignments) {
                m_busy.update(QStringLiteral("Importing assignments %1%").arg(assignment.percent));
                m_sp.setParam(QStringLiteral("guid_resource"), assignment.resourceGuid);
                m_sp.setParam(QStringLiteral("guid_task"), assignment.taskGuid);
                m_sp.execute();
            }
            m_result.assignments.created = int(scalar(RealAssignmentsSql) - before);
        }
        m_result.assignments.skipped = int(content.assignments.size()) - m_result.assignments.created;

        // New tasks nobody was assigned to get the placeholder resource, as saved items do.
        if (!m_newTasks.isEmpty()) {
            m_query.prepare(QStringLiteral("execute procedure SP_CHECK_UNASSIGNED(:id)"));
            for (const qint64 id : std::as_const(m_newTasks)) {
                m_query.setParam(QStringLiteral("id"), id);
                m_query.execute();
            }
        }
    }

private:
    // Runs the prepared procedure and gives its id, 0 when it created nothing.
    qint64 run()
    {
        m_sp.execute();
        if (!m_sp.next() || m_sp.isNull(0))
            return 0;
        return m_sp.value(0).toLongLong();
    }

    qint64 scalar(const QString &sql)
    {
        m_query.execute(sql);
        const qint64 value = m_query.next() ? m_query.value(0).toLongLong() : 0;
        m_query.close();
        return value;
    }

    void writeCategories(const TOvOcxmlCategory &node, qint64 parentId)
    {
        if (parentId <= 0 || !node.hasSubCategories)
            return;
        m_busy.update(QStringLiteral("Importing categories..."));
        for (const TOvOcxmlCategory &category : node.children) {
            m_sp.setParam(QStringLiteral("guid"), category.guid);
            m_sp.setParam(QStringLiteral("name"), category.name);
            m_sp.setParam(QStringLiteral("id_parent"), parentId);
            m_sp.setParam(QStringLiteral("id_owner"), m_userId);
            const qint64 id = run();
            if (id > 0)
                ++m_result.categories.created;
            // A category that exists already keeps its own sub-categories.
            writeCategories(category, id);
        }
    }

    void writeTask(const TOvOcxmlTask &task)
    {
        m_busy.update(QStringLiteral("Importing tasks %1%").arg(task.percent));
        m_sp.setParam(QStringLiteral("guid"), task.guid);
        m_sp.setParam(QStringLiteral("name"), task.name);
        m_sp.setParam(QStringLiteral("priority"), task.priority);
        m_sp.setParam(QStringLiteral("due_date"), textOrNull(task.dueDate));
        m_sp.setParam(QStringLiteral("category_guid"), task.categoryGuid);
        m_sp.setParam(QStringLiteral("complete"), task.complete);
        m_sp.setParam(QStringLiteral("ocxml_status"), task.status);
        m_sp.setParam(QStringLiteral("url"), task.hasUrl ? QVariant(task.url) : QVariant());
        m_sp.setParam(QStringLiteral("estimated_time"), task.estimatedTime);
        m_sp.setParam(QStringLiteral("actual_time"), task.actualTime);
        const bool hasNote = !task.notePlain.isEmpty();
        m_sp.setParam(QStringLiteral("note"),
                      hasNote && !task.noteRtf.isEmpty() ? QVariant(task.noteRtf) : QVariant());
        m_sp.setParam(QStringLiteral("note_plain"), hasNote ? QVariant(task.notePlain) : QVariant());
        m_sp.setParam(QStringLiteral("id_owner"), m_userId);
        const qint64 id = run();
        if (id <= 0)
            return;
        ++m_result.tasks.created;
        if (!task.url.isEmpty())
            ++m_result.links;
        m_newTasks.append(id);
    }

    void writeResource(const TOvOcxmlResource &r)
    {
        m_busy.update(QStringLiteral("Importing resources %1%").arg(r.percent));
        m_sp.setParam(QStringLiteral("guid"), r.guid);
        m_sp.setParam(QStringLiteral("name"), r.name);
        m_sp.setParam(QStringLiteral("department"), r.department);
        m_sp.setParam(QStringLiteral("email"), r.email);
        m_sp.setParam(QStringLiteral("address"), r.address);
        m_sp.setParam(QStringLiteral("phone"), r.phone);
        m_sp.setParam(QStringLiteral("jobtitle"), r.jobTitle);
        if (run() > 0)
            ++m_result.resources.created;
    }

    TFbQuery &m_sp;
    TFbQuery &m_query;
    TBusy &m_busy;
    qint64 m_userId;
    TImportOCXMLResult &m_result;
    QList<qint64> m_newTasks;
};

TImportOCXMLResult TImportOCXML::import(const QString &fileName, qint64 parentId)
{
    TImportOCXMLResult result;
    auto refuse = [&](const QString &reason) {
        result = {};
        result.reason = reason;
        return result;
    };

    if (!QFileInfo(fileName).isFile())
        return refuse(QStringLiteral("The file '%1' does not exist.").arg(fileName));
    if (!m_doc || !m_spWrite || !m_queryWrite || &m_spWrite->transaction() != &m_queryWrite->transaction())
        return refuse(QStringLiteral("The import has no database statements to work with."));
    if (m_currentUserId <= 0)
        return refuse(QStringLiteral("Nobody is signed in to own the imported items."));

    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(QStringLiteral("The file '%1' cannot be read: %2").arg(fileName, file.errorString()));
    const QByteArray bytes = file.readAll();
    file.close();

    TBusy busy(m_dialogs);
    busy.show(QStringLiteral("Importing data..."));

    TOvOcxmlContent content;
    try {
        TOvOcxmlReader::parse(bytes, *m_doc);
        content = TOvOcxmlReader::read(*m_doc);
    } catch (const TOvError &error) {
        return refuse(error.message());
    }

    TFbTransaction &transaction = m_spWrite->transaction();
    if (transaction.isActive())
        return refuse(QStringLiteral("Another change is being saved at the moment; try the import again."));
    try {
        transaction.start();
        TRun(*m_spWrite, *m_queryWrite, busy, m_currentUserId, result).write(content, parentId);
        m_spWrite->close();
        m_queryWrite->close();
        transaction.commit();
    } catch (const TOvSilentAbort &) {
        // The connection is gone and the user has been told.
        transaction.forceRollback();
        throw;
    } catch (const TOvError &error) {
        m_spWrite->close();
        m_queryWrite->close();
        transaction.forceRollback();
        return refuse(QStringLiteral("The database refused the import: %1").arg(error.message()));
    } catch (...) {
        transaction.forceRollback();
        throw;
    }
    result.imported = true;

    if (m_events) {
        TOvEventBatch batch(*m_events);
        for (const quint8 code :
             {OvEventCode::TaskChanged, OvEventCode::TaskDatesChanged, OvEventCode::ResourceChanged,
              OvEventCode::AssignmentsChanged, OvEventCode::TaskGroupChanged})
            m_events->post(code, 0);
    }
    return result;
}
