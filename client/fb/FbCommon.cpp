#include "fb/FbCommon.h"

#include "fb/FbApi.h"

#include <QStringList>

namespace FbStatus {

TOvError toError(const ISC_STATUS *status, const QString &context)
{
    QList<qint64> codes;
    for (const ISC_STATUS *p = status; *p != isc_arg_end;) {
        const ISC_STATUS kind = *p++;
        if (kind == isc_arg_end)
            break;
        const ISC_STATUS value = *p++;
        if (kind == isc_arg_gds && value != 0)
            codes.append(value);
        else if (kind == isc_arg_cstring)
            ++p; // a counted string takes two slots
    }

    QStringList lines;
    char buffer[1024];
    const ISC_STATUS *cursor = status;
    while (fb_interpret(buffer, sizeof buffer, &cursor) > 0)
        lines.append(QString::fromUtf8(buffer));
    QString message = lines.join(QLatin1Char('\n'));
    if (!context.isEmpty())
        message = context + QLatin1Char('\n') + message;
    const int sqlCode = static_cast<int>(isc_sqlcode(status));
    return TOvError(message, codes, sqlCode);
}

void check(const ISC_STATUS *status, const QString &context)
{
    if (status[0] == 1 && status[1] != 0)
        throw toError(status, context);
}

bool isLockConflict(const TOvError &error)
{
    return error.hasCode(FbCode::LockConflict) || error.hasCode(FbCode::UpdateConflict) ||
           error.code() == FbCode::Deadlock;
}

bool isLostConnection(const TOvError &error)
{
    static const qint64 lost[] = {isc_network_error,      isc_net_read_err, isc_net_write_err,
                                  isc_lost_db_connection, isc_conn_lost,    isc_shutdown,
                                  isc_att_shutdown};
    for (qint64 code : lost) {
        if (error.hasCode(code))
            return true;
    }
    return false;
}

} // namespace FbStatus
