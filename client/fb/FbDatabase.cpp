#include "fb/FbDatabase.h"

#include "fb/FbApi.h"

#include "fb/FbCommon.h"
#include "fb/FbEventListener.h"
#include "fb/FbParameterBlock.h"
#include "fb/FbSqlText.h"

#include <QElapsedTimer>

#include <algorithm>
#include <atomic>

namespace {
std::atomic<int> connectTimeoutSeconds{0};

constexpr char CreateTemplate[] = "CREATE DATABASE '%1' USER '%2' PASSWORD '%3' PAGE_SIZE 16384 "
                                  "DEFAULT CHARACTER SET NONE";
} // namespace

TFbDatabase::~TFbDatabase()
{
    forceDetach();
    for (TFbEventListener *listener : std::as_const(m_listeners))
        listener->attachmentDestroyed();
}

void TFbDatabase::addEventListener(TFbEventListener *listener)
{
    if (listener && !m_listeners.contains(listener))
        m_listeners.append(listener);
}

void TFbDatabase::removeEventListener(TFbEventListener *listener)
{
    m_listeners.removeAll(listener);
}

void TFbDatabase::closingListeners() noexcept
{
    for (TFbEventListener *listener : std::as_const(m_listeners))
        listener->attachmentClosing();
}

void TFbDatabase::openedListeners()
{
    // A listener that cannot queue tries again later by itself; the attachment stands.
    const QList<TFbEventListener *> listeners = m_listeners;
    for (TFbEventListener *listener : listeners)
        listener->attachmentOpened();
}

void TFbDatabase::remember(const QString &connection, const QString &user, const QString &password)
{
    m_connection = connection;
    m_user = user;
    m_password = password;
}

void TFbDatabase::shutdownClient()
{
    fb_shutdown(0, fb_shutrsn_app_stopped);
}

void TFbDatabase::setConnectTimeout(int seconds)
{
    connectTimeoutSeconds = std::max(0, seconds);
}

int TFbDatabase::connectTimeout()
{
    return connectTimeoutSeconds;
}

QString TFbDatabase::noAnswerMessage(const QString &host, int seconds)
{
    return QStringLiteral("The database server %1 did not answer within %2 seconds.").arg(host).arg(seconds);
}

void TFbDatabase::attach(const QString &connection, const QString &user, const QString &password,
                         const QString &role)
{
    if (isConnected())
        detach();
    TFbParameterBlock dpb(isc_dpb_version1);
    dpb.addString(isc_dpb_user_name, user);
    dpb.addString(isc_dpb_password, password);
    if (!role.isEmpty())
        dpb.addString(isc_dpb_sql_role_name, role);
    dpb.addByte(isc_dpb_sql_dialect, 3);
    dpb.addByte(isc_dpb_utf8_filename, 1);
    const TFbConnectionString parts(connection);
    const int timeout = connectTimeout();
    if (timeout > 0 && !parts.isEmbedded())
        dpb.addInt32(isc_dpb_connect_timeout, timeout);

    ISC_STATUS_ARRAY status;
    const QByteArray name = connection.toUtf8();
    QElapsedTimer clock;
    clock.start();
    isc_attach_database(status, 0, name.constData(), &m_handle, dpb.size(), dpb.data());
    if (status[0] == 1 && status[1]) {
        m_handle = 0;
        TOvError error = FbStatus::toError(status);
        // The library reports a server that accepted the connection and then kept silent as a
        // rejection, only after the time-out; say what happened.
        if (timeout > 0 && error.hasCode(isc_connect_reject) && clock.elapsed() >= (timeout - 1) * 1000)
            error = TOvError(noAnswerMessage(parts.hostPart(), timeout), error.codes(), error.sqlCode());
        throw error;
    }
    remember(connection, user, password);
    openedListeners();
}

TFbDatabase::TFileProbe TFbDatabase::probeFile(const QString &connection, const QString &user,
                                               const QString &password)
{
    try {
        TFbDatabase probe;
        probe.attach(connection, user, password);
        probe.forceDetach();
        return TFileProbe::Database;
    } catch (const TOvError &error) {
        // Only a failed open means the server cannot reach a file there at all (and so cannot
        // write over one); a failed read, lock or format check means something is there.
        if (error.hasCode(isc_io_error) && error.hasCode(isc_io_open_err))
            return TFileProbe::Missing;
        if (error.hasCode(isc_io_error) || error.hasCode(isc_bad_db_format) || error.hasCode(isc_wrong_ods))
            return TFileProbe::NotDatabase;
        throw;
    }
}

void TFbDatabase::setForcedWrites(const QString &connection, const QString &user, const QString &password,
                                  bool on)
{
    TFbParameterBlock dpb(isc_dpb_version1);
    dpb.addString(isc_dpb_user_name, user);
    dpb.addString(isc_dpb_password, password);
    dpb.addByte(isc_dpb_utf8_filename, 1);
    dpb.addByte(isc_dpb_force_write, on ? 1 : 0);
    ISC_STATUS_ARRAY status;
    isc_db_handle handle = 0;
    const QByteArray name = connection.toUtf8();
    isc_attach_database(status, 0, name.constData(), &handle, dpb.size(), dpb.data());
    FbStatus::check(status);
    isc_detach_database(status, &handle);
    FbStatus::check(status);
}

void TFbDatabase::detach()
{
    if (!m_handle)
        return;
    closingListeners();
    ISC_STATUS_ARRAY status;
    isc_detach_database(status, &m_handle);
    if (status[0] == 1 && status[1]) {
        const TOvError error = FbStatus::toError(status);
        m_handle = 0;
        throw error;
    }
    m_handle = 0;
}

void TFbDatabase::forceDetach() noexcept
{
    if (!m_handle)
        return;
    closingListeners();
    ISC_STATUS_ARRAY status;
    isc_detach_database(status, &m_handle);
    m_handle = 0;
}

void TFbDatabase::createWithStatement(const QString &createStatement)
{
    if (isConnected())
        detach();
    ISC_STATUS_ARRAY status;
    isc_tr_handle transaction = 0;
    const QByteArray sql = createStatement.toUtf8();
    isc_dsql_execute_immediate(status, &m_handle, &transaction, 0, sql.constData(), 3, nullptr);
    if (status[0] == 1 && status[1]) {
        m_handle = 0;
        FbStatus::check(status);
    }
    openedListeners();
}

void TFbDatabase::create(const QString &connection, const QString &user, const QString &password)
{
    createWithStatement(QString::fromLatin1(CreateTemplate)
                            .arg(fbEscapeString(connection), fbEscapeString(user), fbEscapeString(password)));
    remember(connection, user, password);
}

void TFbDatabase::drop()
{
    if (!m_handle)
        return;
    closingListeners();
    ISC_STATUS_ARRAY status;
    isc_drop_database(status, &m_handle);
    if (status[0] == 1 && status[1])
        FbStatus::check(status);
    m_handle = 0;
}

QByteArray TFbDatabase::infoItem(char item)
{
    if (!m_handle)
        throw TOvError(QStringLiteral("Not connected to a database"));
    ISC_STATUS_ARRAY status;
    QByteArray buffer(64 * 1024, '\0');
    const char items[] = {item, isc_info_end};
    isc_database_info(status, &m_handle, sizeof items, items, static_cast<short>(buffer.size() - 1),
                      buffer.data());
    FbStatus::check(status);
    return buffer;
}

int TFbDatabase::attachedUserCount()
{
    const QByteArray buffer = infoItem(isc_info_user_names);
    int count = 0;
    const char *p = buffer.constData();
    const char *end = p + buffer.size();
    while (p + 3 <= end && *p == isc_info_user_names) {
        const int length = isc_vax_integer(p + 1, 2);
        p += 3 + length;
        ++count;
    }
    return count;
}

QString TFbDatabase::databaseFileName()
{
    // isc_info_db_id: item, length, count of strings, then counted strings (file, site).
    const QByteArray buffer = infoItem(isc_info_db_id);
    const char *p = buffer.constData();
    if (*p != isc_info_db_id)
        return {};
    const int itemLength = isc_vax_integer(p + 1, 2);
    if (itemLength < 2)
        return {};
    const int nameLength = static_cast<unsigned char>(p[4]);
    return QString::fromUtf8(p + 5, nameLength);
}

int TFbDatabase::intInfoItem(char item)
{
    const QByteArray buffer = infoItem(item);
    if (buffer.at(0) != item)
        return 0;
    const int length = isc_vax_integer(buffer.constData() + 1, 2);
    return isc_vax_integer(buffer.constData() + 3, static_cast<short>(length));
}

int TFbDatabase::pageSize()
{
    return intInfoItem(isc_info_page_size);
}

int TFbDatabase::sqlDialect()
{
    return intInfoItem(isc_info_db_sql_dialect);
}
