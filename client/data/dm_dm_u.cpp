#include "data/dm_dm_u.h"

#include "data/OvDialogs.h"
#include "fb/FbCommon.h"
#include "fb/FbConnectionString.h"
#include "fb/FbScriptRunner.h"

#include <QTcpSocket>

namespace {
const QString LockConflictText =
    QStringLiteral("You can't edit this record now. Another user is editing this record at the moment.");
const QString ConnectErrorText = QStringLiteral("Error while connecting to SQL server on host '%1'");

// Commits a transaction started for one operation, or rolls it back when the operation throws.
class TOwnTransaction
{
public:
    explicit TOwnTransaction(TFbTransaction &transaction) : m_transaction(transaction)
    {
        m_owned = !m_transaction.isActive();
        if (m_owned)
            m_transaction.start();
    }
    ~TOwnTransaction()
    {
        if (m_owned && m_transaction.isActive())
            m_transaction.forceRollback();
    }
    void commit()
    {
        if (m_owned)
            m_transaction.commit();
    }

private:
    TFbTransaction &m_transaction;
    bool m_owned = false;
};
} // namespace

Tdm_db::Tdm_db(TOvDialogs &dialogs, TOvSession &session) : m_dialogs(dialogs), m_session(session)
{
    m_trR = std::make_unique<TFbTransaction>(m_db, TFbTransaction::readParams());
    m_trW = std::make_unique<TFbTransaction>(m_db, TFbTransaction::writeParams());
    m_query = std::make_unique<TFbQuery>(*m_trR);
    m_sp = std::make_unique<TFbQuery>(*m_trR);
    m_queryW = std::make_unique<TFbQuery>(*m_trW);
    m_spW = std::make_unique<TFbQuery>(*m_trW);
    m_db.setErrorHook([this](const TOvError &error, const QString &sql) { handleError(error, sql); });
}

Tdm_db::~Tdm_db()
{
    disconnect();
}

void Tdm_db::handleError(const TOvError &error, const QString &sql)
{
    if (qEnvironmentVariableIsSet("ORVAN_SQL_DEBUG"))
        qDebug("SQL-Error: Sender.ClassName - TFbQuery\n%s", qPrintable(TFbScriptRunner::maskPasswords(sql)));
    m_errorLog.append(QStringLiteral("TFbQuery"), sql, error.message());
    if (FbStatus::isLockConflict(error))
        m_dialogs.information(LockConflictText);
    if (FbStatus::isLostConnection(error) && m_startupComplete) {
        if (!m_handlingLostConnection) {
            m_handlingLostConnection = true;
            disconnect();
            if (m_onConnectionLost)
                m_onConnectionLost();
        }
        throw TOvSilentAbort();
    }
}

void Tdm_db::connect(const QString &url, const QString &user, const QString &password)
{
    disconnect();
    try {
        m_db.attach(url, user, password);
        m_trR->start();
    } catch (const TOvError &) {
        disconnect();
        throw;
    }
    m_rootTaskId = -1;
    m_adminGroupId = -1;
    m_handlingLostConnection = false;
}

void Tdm_db::disconnect() noexcept
{
    m_query->close();
    m_sp->close();
    m_queryW->close();
    m_spW->close();
    m_trW->forceRollback();
    m_trR->forceRollback();
    m_db.forceDetach();
}

bool Tdm_db::probeHost(const QString &hostPart, int timeoutMs)
{
    const TFbConnectionString parsed(hostPart + QStringLiteral(":x"));
    if (parsed.hostName().isEmpty())
        return false;
    QTcpSocket socket;
    socket.connectToHost(parsed.hostName(), static_cast<quint16>(parsed.port()));
    const bool connected = socket.waitForConnected(timeoutMs);
    socket.abort();
    return connected;
}

bool Tdm_db::openStored(const QString &url, const QString &user, const QString &password)
{
    const QString host = TFbConnectionString::hostOf(url);
    // A local file has no server to probe: the embedded engine opens it.
    if (host.isEmpty() || probeHost(host)) {
        try {
            connect(url, user, password);
        } catch (const TOvError &) {
            disconnect();
        }
    }
    if (!isConnected()) {
        m_dialogs.error(ConnectErrorText.arg(host));
        return false;
    }
    return true;
}

qint64 Tdm_db::nextId()
{
    if (!isConnected() || !m_trR->isActive())
        return 0;
    return TFbQuery::scalar(*m_trR, QStringLiteral("select id from sp_nextid")).toLongLong();
}

qint64 Tdm_db::rootTaskId()
{
    if (m_rootTaskId < 0 && isConnected()) {
        const QVariant id = TFbQuery::scalar(*m_trR, QStringLiteral("select id_root from GET_ROOTTASK_ID"));
        if (id.isValid())
            m_rootTaskId = id.toLongLong();
    }
    return m_rootTaskId;
}

qint64 Tdm_db::adminGroupId()
{
    if (m_adminGroupId < 0 && isConnected()) {
        const QVariant id = TFbQuery::scalar(*m_trR, QStringLiteral("select result from GET_ADMIN_AG"));
        if (id.isValid())
            m_adminGroupId = id.toLongLong();
    }
    return m_adminGroupId;
}

void Tdm_db::postEvent(const QString &eventName)
{
    if (!isConnected())
        return;
    TOwnTransaction transaction(*m_trW);
    TFbQuery query(*m_trW);
    query.execute(QStringLiteral("execute procedure SP_POST_IB_EVENT(:event_text)"),
                  {{"event_text", eventName}});
    transaction.commit();
}

QMap<qint64, QString> Tdm_db::getTaskAssignees(qint64 taskId)
{
    QMap<qint64, QString> assignees;
    TFbQuery query(*m_trR);
    query.execute(QStringLiteral("select A.id_resource,R.name from assignments A left join resources R on "
                                 "R.id = A.id_resource where A.id_task=:id and A.id_resource<>1"),
                  {{"id", taskId}});
    while (query.next())
        assignees.insert(query.value(0).toLongLong(), query.value(1).toString());
    return assignees;
}

bool Tdm_db::isSoleConnection()
{
    return m_db.attachedUserCount() < 2;
}

void Tdm_db::addTaskComment(const QByteArray &richText, const QString &plainText, qint64 taskId,
                            TFbTransaction *transaction)
{
    const QStringList lines = plainText.split(QLatin1Char('\n'));
    if (plainText.isEmpty() || (lines.size() == 1 && lines.first().isEmpty()))
        return;
    TFbTransaction &tr = transaction ? *transaction : *m_trW;
    TOwnTransaction own(tr);
    TFbQuery query(tr);
    query.execute(QStringLiteral("execute procedure SP_TASK_COMMENT_ADD(:id_task, :id_task_log, :field_name, "
                                 ":comment_text)"),
                  {{"id_task", taskId},
                   {"id_task_log", QVariant()},
                   {"field_name", QStringLiteral("comment")},
                   {"comment_text", richText}});
    own.commit();
}

void Tdm_db::ensureDefaultStatusImages(const QList<QByteArray> &images)
{
    if (!isConnected())
        return;
    if (TFbQuery::scalar(*m_trR, QStringLiteral("select count(*) from statuses where bitmap is not null"))
            .toLongLong() != 0)
        return;
    QList<qint64> ids;
    TFbQuery query(*m_trR);
    query.execute(QStringLiteral("select S.id sid from statuses S where S.id_status_group = (select first 1 "
                                 "SG.id from status_groups SG order by SG.follow) order by S.follow"));
    while (query.next())
        ids.append(query.value(0).toLongLong());
    for (qsizetype i = 0; i < ids.size() && i < images.size(); ++i) {
        try {
            TOwnTransaction own(*m_trW);
            TFbQuery update(*m_trW);
            update.execute(QStringLiteral("update statuses set bitmap = :bm where id=") +
                               QString::number(ids[i]),
                           {{"bm", images[i]}});
            own.commit();
        } catch (const TOvSilentAbort &) {
            throw;
        } catch (const TOvError &) {
            // A failing row is rolled back; the next one is tried.
        }
    }
}
