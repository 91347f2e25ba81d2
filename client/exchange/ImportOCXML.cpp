#include "exchange/ImportOCXML.h"

#include "data/OvDialogs.h"
#include "data/OvEvents.h"
#include "data/dm_dm_u.h"
#include "exchange/OvOcxmlReader.h"
#include "fb/FbCommon.h"
#include "fb/FbQuery.h"
#include "fb/FbTransaction.h"
#include "shared/OvError.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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
// A row every database has, locked for the length of an import.
const QString ImportLockSql = QStringLiteral("select name from db_prop where name='meta_version' with lock");
constexpr qint64 HeadBytes = 4096;

// True when the first bytes can begin an XML document: an optional byte order mark, blanks,
// then "<" (in UTF-8, or in UTF-16 with or without its mark).
bool startsAsXml(const QByteArray &head)
{
    QByteArray bytes = head;
    int step = 1;
    int offset = 0;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes.remove(0, 3);
    } else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        offset = bytes.startsWith("\xFE\xFF") ? 1 : 0;
        bytes.remove(0, 2);
        step = 2;
    } else if (bytes.size() >= 2 && bytes.at(0) == '<' && bytes.at(1) == '\0') {
        step = 2;
    } else if (bytes.size() >= 2 && bytes.at(0) == '\0' && bytes.at(1) == '<') {
        step = 2;
        offset = 1;
    }
    for (qsizetype i = 0; i + step <= bytes.size(); i += step) {
        if (step == 2 && bytes.at(i + 1 - offset) != '\0')
            return false;
        const char c = bytes.at(i + offset);
        if (c == '<')
            return true;
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return false;
    }
    return false;
}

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

QString TImportOCXML::readFile(const QString &fileName, QByteArray &bytes)
{
    const QFileInfo info(fileName);
    if (!info.exists())
        return QStringLiteral("The file '%1' does not exist.").arg(fileName);
    if (info.isDir())
        return QStringLiteral("'%1' is a folder, not a checklist file.").arg(fileName);

    // Opened without waiting (a pipe would block) and checked on the open file, which cannot be
    // swapped for something else after the check.
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return QStringLiteral("The file '%1' cannot be read: %2")
            .arg(fileName, QString::fromLocal8Bit(strerror(errno)));
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return QStringLiteral("The file '%1' cannot be read: %2").arg(fileName, file.errorString());
    }
    struct stat status = {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return QStringLiteral("'%1' is not a regular file; only files can be imported.").arg(fileName);
    const qint64 limitMb = MaxFileBytes / Tdm_db::MegaByte;
    if (status.st_size > MaxFileBytes)
        return QStringLiteral("The file '%1' is larger than %2 MB, the most a checklist file may have.")
            .arg(fileName)
            .arg(limitMb);

    bytes = file.read(HeadBytes);
    if (!bytes.trimmed().isEmpty() && !startsAsXml(bytes))
        return QStringLiteral("The file is not well-formed XML: it does not begin with an XML element or "
                              "declaration (line 1, column 1).");
    // The file may have grown since it was measured.
    bytes += file.read(MaxFileBytes + 1 - bytes.size());
    if (file.error() != QFileDevice::NoError)
        return QStringLiteral("The file '%1' cannot be read: %2").arg(fileName, file.errorString());
    if (bytes.size() > MaxFileBytes)
        return QStringLiteral("The file '%1' is larger than %2 MB, the most a checklist file may have.")
            .arg(fileName)
            .arg(limitMb);
    return {};
}

TImportOCXMLResult TImportOCXML::import(const QString &fileName, qint64 parentId)
{
    TImportOCXMLResult result;
    auto refuse = [&](const QString &reason) {
        result = {};
        result.reason = reason;
        return result;
    };

    if (!m_doc || !m_spWrite || !m_queryWrite || &m_spWrite->transaction() != &m_queryWrite->transaction())
        return refuse(QStringLiteral("The import has no database statements to work with."));
    if (m_currentUserId <= 0)
        return refuse(QStringLiteral("Nobody is signed in to own the imported items."));

    TBusy busy(m_dialogs);
    busy.show(QStringLiteral("Importing data..."));

    QByteArray bytes;
    if (const QString problem = readFile(fileName, bytes); !problem.isEmpty())
        return refuse(problem);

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
        try {
            m_queryWrite->execute(ImportLockSql);
            m_queryWrite->next();
            m_queryWrite->close();
        } catch (const TOvError &error) {
            if (!FbStatus::isLockConflict(error))
                throw;
            m_queryWrite->close();
            transaction.forceRollback();
            return refuse(QStringLiteral("Another import is being written to this database at the moment; "
                                         "try again when it has finished."));
        }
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
