#include "fb/FbTransaction.h"

#include "fb/FbApi.h"

#include "fb/FbCommon.h"
#include "fb/FbDatabase.h"

#include <QHash>

namespace {
TFbParameterBlock buildTpb(const QStringList &params)
{
    static const QHash<QString, char> tags = {
        {QStringLiteral("write"), isc_tpb_write},
        {QStringLiteral("read"), isc_tpb_read},
        {QStringLiteral("nowait"), isc_tpb_nowait},
        {QStringLiteral("wait"), isc_tpb_wait},
        {QStringLiteral("rec_version"), isc_tpb_rec_version},
        {QStringLiteral("no_rec_version"), isc_tpb_no_rec_version},
        {QStringLiteral("read_committed"), isc_tpb_read_committed},
        {QStringLiteral("concurrency"), isc_tpb_concurrency},
        {QStringLiteral("consistency"), isc_tpb_consistency},
    };
    TFbParameterBlock tpb(isc_tpb_version3);
    for (const QString &param : params) {
        const auto it = tags.constFind(param.trimmed().toLower());
        if (it == tags.constEnd())
            throw TOvError(QStringLiteral("Unknown transaction parameter '%1'").arg(param));
        tpb.addTag(it.value());
    }
    return tpb;
}
} // namespace

QStringList TFbTransaction::readParams()
{
    return {QStringLiteral("nowait"), QStringLiteral("rec_version"), QStringLiteral("read_committed")};
}

QStringList TFbTransaction::writeParams()
{
    return {QStringLiteral("write"), QStringLiteral("nowait"), QStringLiteral("rec_version"),
            QStringLiteral("read_committed")};
}

TFbTransaction::TFbTransaction(TFbDatabase &database, QStringList params)
    : m_database(database), m_params(std::move(params)), m_tpb(buildTpb(m_params))
{
}

TFbTransaction::~TFbTransaction()
{
    forceRollback();
}

void TFbTransaction::start()
{
    if (isActive())
        return;
    if (!m_database.isConnected())
        throw TOvError(QStringLiteral("Not connected to a database"));
    ISC_STATUS_ARRAY status;
    isc_start_transaction(status, &m_handle, 1, m_database.handle(),
                          static_cast<unsigned short>(m_tpb.size()), m_tpb.data());
    if (status[0] == 1 && status[1]) {
        m_handle = 0;
        // The database's error handler hears of it like of a failing statement: a transaction
        // that cannot start is most often a connection that is gone.
        const TOvError error = FbStatus::toError(status);
        m_database.reportError(error, QStringLiteral("SET TRANSACTION"));
        throw error;
    }
}

void TFbTransaction::commit()
{
    if (!isActive())
        return;
    ISC_STATUS_ARRAY status;
    isc_commit_transaction(status, &m_handle);
    FbStatus::check(status);
    m_handle = 0;
}

void TFbTransaction::commitRetaining()
{
    if (!isActive())
        return;
    ISC_STATUS_ARRAY status;
    isc_commit_retaining(status, &m_handle);
    FbStatus::check(status);
}

void TFbTransaction::rollback()
{
    if (!isActive())
        return;
    ISC_STATUS_ARRAY status;
    isc_rollback_transaction(status, &m_handle);
    if (status[0] == 1 && status[1]) {
        const TOvError error = FbStatus::toError(status);
        m_handle = 0;
        throw error;
    }
    m_handle = 0;
}

void TFbTransaction::forceRollback() noexcept
{
    if (!isActive())
        return;
    ISC_STATUS_ARRAY status;
    isc_rollback_transaction(status, &m_handle);
    m_handle = 0;
}
