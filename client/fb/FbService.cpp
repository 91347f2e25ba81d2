#include "fb/FbService.h"

#include "fb/FbApi.h"

#include "fb/FbCommon.h"
#include "fb/FbDatabase.h"
#include "fb/FbParameterBlock.h"

#include <QElapsedTimer>

#include <ibase.h>

namespace {
// Closes the service attachment however the run ends.
class TServiceHandle
{
public:
    ~TServiceHandle()
    {
        if (handle) {
            ISC_STATUS_ARRAY status;
            isc_service_detach(status, &handle);
        }
    }
    isc_svc_handle handle = 0;
};
} // namespace

TFbService::TFbService(QString host, QString user, QString password)
    : m_host(std::move(host)), m_user(std::move(user)), m_password(std::move(password))
{
}

void TFbService::backup(const QString &databaseFile, const QString &backupFile, const LineHandler &onLine)
{
    TFbParameterBlock request;
    request.addTag(isc_action_svc_backup);
    request.addServiceString(isc_spb_dbname, databaseFile);
    request.addServiceString(isc_spb_bkp_file, backupFile);
    request.addTag(isc_spb_verbose);
    run(QByteArray(request.data(), request.size()), onLine);
}

void TFbService::restore(const QString &backupFile, const QString &databaseFile, const LineHandler &onLine)
{
    TFbParameterBlock request;
    request.addTag(isc_action_svc_restore);
    request.addServiceString(isc_spb_bkp_file, backupFile);
    request.addServiceString(isc_spb_dbname, databaseFile);
    request.addServiceInt32(isc_spb_options, isc_spb_res_create);
    request.addTag(isc_spb_verbose);
    run(QByteArray(request.data(), request.size()), onLine);
}

void TFbService::run(const QByteArray &request, const LineHandler &onLine)
{
    TFbParameterBlock spb;
    spb.addTag(isc_spb_version);
    spb.addTag(isc_spb_current_version);
    spb.addString(isc_spb_user_name, m_user);
    spb.addString(isc_spb_password, m_password);
    const int timeout = TFbDatabase::connectTimeout();
    if (timeout > 0 && !m_host.isEmpty())
        spb.addInt32(isc_spb_connect_timeout, timeout);

    const QByteArray name =
        (m_host.isEmpty() ? QStringLiteral("service_mgr") : m_host + QStringLiteral(":service_mgr")).toUtf8();
    TServiceHandle service;
    ISC_STATUS_ARRAY status;
    QElapsedTimer clock;
    clock.start();
    isc_service_attach(status, 0, name.constData(), &service.handle, static_cast<unsigned short>(spb.size()),
                       spb.data());
    if (status[0] == 1 && status[1]) {
        service.handle = 0;
        const TOvError error = FbStatus::toError(status);
        if (timeout > 0 && error.hasCode(isc_connect_reject) && clock.elapsed() >= (timeout - 1) * 1000)
            throw TOvError(TFbDatabase::noAnswerMessage(m_host, timeout), error.codes(), error.sqlCode());
        throw error;
    }
    isc_service_start(status, &service.handle, nullptr, static_cast<unsigned short>(request.size()),
                      request.constData());
    FbStatus::check(status);

    // Read the output line by line until the service reports the end; a failure of the
    // action itself comes back as the status of a query.
    const char items[] = {isc_info_svc_line};
    QByteArray buffer(16 * 1024, '\0');
    for (;;) {
        isc_service_query(status, &service.handle, nullptr, 0, nullptr, sizeof items, items,
                          static_cast<unsigned short>(buffer.size()), buffer.data());
        FbStatus::check(status);
        const char *p = buffer.constData();
        if (*p != isc_info_svc_line)
            break;
        const int length = isc_vax_integer(p + 1, 2);
        if (length == 0)
            break;
        if (onLine)
            onLine(QString::fromUtf8(p + 3, length));
    }
}
