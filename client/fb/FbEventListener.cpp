#include "fb/FbEventListener.h"

#include "fb/FbApi.h"

#include "fb/FbCommon.h"
#include "fb/FbDatabase.h"

#include <QMetaObject>

#include <atomic>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

static_assert(std::is_same_v<ISC_LONG, int>, "the event id is kept as int");

namespace {
// What the library's callback needs of one queued request. The callback finds it by its key, so
// that a callback that comes late (after a cancel, after the listener is gone) finds nothing
// instead of a freed object.
struct TRequest
{
    TFbEventListener *owner = nullptr;
    QByteArray result;
};

std::mutex g_requestsMutex;
std::unordered_map<quint64, TRequest> g_requests;
std::atomic<quint64> g_nextKey{1};

// isc_event_block takes the names as its variable arguments: one call per count of names.
template <std::size_t... I>
ISC_LONG eventBlockOf(ISC_UCHAR **events, ISC_UCHAR **results, char **names, std::index_sequence<I...>)
{
    return isc_event_block(events, results, static_cast<ISC_USHORT>(sizeof...(I)), names[I]...);
}

template <std::size_t... N>
ISC_LONG eventBlock(ISC_UCHAR **events, ISC_UCHAR **results, char **names, std::size_t count,
                    std::index_sequence<N...>)
{
    using TBlock = ISC_LONG (*)(ISC_UCHAR **, ISC_UCHAR **, char **);
    static constexpr TBlock Blocks[] = {[](ISC_UCHAR **e, ISC_UCHAR **r, char **n) {
        return eventBlockOf(e, r, n, std::make_index_sequence<N + 1>{});
    }...};
    return Blocks[count - 1](events, results, names);
}

void eventCallback(void *arg, ISC_USHORT length, const ISC_UCHAR *updated)
{
    const auto key = static_cast<quint64>(reinterpret_cast<quintptr>(arg));
    std::lock_guard lock(g_requestsMutex);
    const auto found = g_requests.find(key);
    if (found == g_requests.end())
        return;
    TFbEventListener *owner = found->second.owner;
    // Without counts the library ended the request: cancelled, or the connection is gone.
    const bool ended = length == 0 || !updated;
    if (!ended)
        found->second.result = QByteArray(reinterpret_cast<const char *>(updated), length);
    // The owner cannot go while the lock is held: it removes its requests under the same lock.
    QMetaObject::invokeMethod(owner, ended ? "lost" : "deliver", Qt::QueuedConnection, Q_ARG(quint64, key));
}
} // namespace

TFbEventListener::TFbEventListener(QStringList eventNames, QObject *parent)
    : QObject(parent), m_names(std::move(eventNames))
{
    m_retry.setSingleShot(true);
    m_retry.setInterval(DefaultRetryMs);
    connect(&m_retry, &QTimer::timeout, this, [this] {
        if (m_database && m_database->isConnected() && !m_key)
            queueOrRetry(true);
    });
}

TFbEventListener::~TFbEventListener()
{
    stop();
}

void TFbEventListener::listen(TFbDatabase &database)
{
    if (m_names.isEmpty() || m_names.size() > MaxEvents)
        throw TOvError(
            QStringLiteral("Between 1 and %1 event names can be listened to at once").arg(MaxEvents));
    for (const QString &name : m_names) {
        // Event names are identifiers of at most 127 bytes (a length byte in the buffer).
        if (name.isEmpty() || name.toUtf8().size() > 127)
            throw TOvError(QStringLiteral("\"%1\" is no valid event name").arg(name));
    }
    stop();
    std::vector<QByteArray> names;
    std::vector<char *> pointers;
    for (const QString &name : m_names)
        names.push_back(name.toUtf8());
    for (QByteArray &name : names)
        pointers.push_back(name.data());
    ISC_UCHAR *events = nullptr;
    ISC_UCHAR *results = nullptr;
    m_length = eventBlock(&events, &results, pointers.data(), pointers.size(),
                          std::make_index_sequence<MaxEvents>{});
    m_eventBuffer = reinterpret_cast<char *>(events);
    m_resultBuffer = reinterpret_cast<char *>(results);
    if (!m_eventBuffer || !m_resultBuffer || m_length <= 0) {
        freeBuffers();
        throw TOvError(QStringLiteral("The event buffers could not be made"));
    }
    m_database = &database;
    database.addEventListener(this);
    if (database.isConnected())
        queueOrRetry(true);
}

void TFbEventListener::stop() noexcept
{
    m_retry.stop();
    cancelRequest();
    if (m_database) {
        m_database->removeEventListener(this);
        m_database = nullptr;
    }
    freeBuffers();
    m_lastError.clear();
}

bool TFbEventListener::isQueued() const
{
    return m_key != 0;
}

void TFbEventListener::freeBuffers() noexcept
{
    if (m_eventBuffer)
        isc_free(m_eventBuffer);
    if (m_resultBuffer)
        isc_free(m_resultBuffer);
    m_eventBuffer = nullptr;
    m_resultBuffer = nullptr;
    m_length = 0;
}

void TFbEventListener::attachmentClosing() noexcept
{
    m_retry.stop();
    cancelRequest();
}

void TFbEventListener::attachmentOpened()
{
    if (m_database && m_eventBuffer && !m_key)
        queueOrRetry(true);
}

void TFbEventListener::attachmentDestroyed() noexcept
{
    m_retry.stop();
    // The library dropped the requests together with the attachment.
    {
        std::lock_guard lock(g_requestsMutex);
        g_requests.erase(m_key);
    }
    m_key = 0;
    m_database = nullptr;
}

void TFbEventListener::queueOrRetry(bool fresh)
{
    try {
        queue(fresh);
    } catch (const TOvError &error) {
        m_lastError = error.message();
        m_retry.start();
        emit queueFailed(m_lastError);
    }
}

void TFbEventListener::resetCounts() noexcept
{
    // The buffer: a version byte, then per name its length byte, the name and a 4-byte count.
    auto *buffer = reinterpret_cast<unsigned char *>(m_eventBuffer);
    int at = 1;
    while (at < m_length) {
        const int nameLength = buffer[at];
        at += 1 + nameLength;
        for (int i = 0; i < 4 && at < m_length; ++i)
            buffer[at++] = 0;
    }
}

void TFbEventListener::queue(bool fresh)
{
    if (!m_database || !m_database->isConnected() || !m_eventBuffer)
        return;
    // Counts of zero make the server tell its own at once; counts kept from before (another
    // attachment, a server that restarted) might never be passed.
    if (fresh)
        resetCounts();
    const quint64 key = g_nextKey++;
    {
        std::lock_guard lock(g_requestsMutex);
        g_requests[key] = TRequest{this, {}};
    }
    ISC_STATUS_ARRAY status;
    ISC_LONG eventId = 0;
    isc_que_events(status, m_database->handle(), &eventId, static_cast<short>(m_length),
                   reinterpret_cast<const ISC_UCHAR *>(m_eventBuffer), eventCallback,
                   reinterpret_cast<void *>(static_cast<quintptr>(key)));
    if (status[0] == 1 && status[1]) {
        {
            std::lock_guard lock(g_requestsMutex);
            g_requests.erase(key);
        }
        FbStatus::check(status, QStringLiteral("Listening to database events"));
    }
    m_key = key;
    m_eventId = eventId;
    if (fresh) {
        m_learning = true;
        m_lastError.clear();
        emit queued();
    }
}

void TFbEventListener::cancelRequest() noexcept
{
    // The request is forgotten, not cancelled with the library: isc_cancel_events while the
    // library delivers that very request (as it does at once after queueing) crashes the client
    // library. A forgotten request is one delivery at most, which the callback drops because it
    // finds no key; detaching the attachment drops it in the library.
    if (!m_key)
        return;
    {
        std::lock_guard lock(g_requestsMutex);
        g_requests.erase(m_key);
    }
    m_key = 0;
    m_eventId = 0;
}

void TFbEventListener::deliver(quint64 key)
{
    QByteArray result;
    {
        std::lock_guard lock(g_requestsMutex);
        const auto found = g_requests.find(key);
        // Cancelled in the meantime, or a request of before a reconnect.
        if (found == g_requests.end() || key != m_key)
            return;
        result = std::move(found->second.result);
        g_requests.erase(found);
    }
    m_key = 0;
    m_eventId = 0;
    if (!m_eventBuffer)
        return;
    if (result.size() < m_length) {
        // Counts that cannot be read: start again from what the server says now.
        queueOrRetry(true);
        return;
    }
    ISC_ULONG counts[ISC_STATUS_LENGTH] = {};
    isc_event_counts(counts, static_cast<short>(m_length), reinterpret_cast<ISC_UCHAR *>(m_eventBuffer),
                     reinterpret_cast<const ISC_UCHAR *>(result.constData()));
    const bool learning = m_learning;
    m_learning = false;
    // Queued again before anyone hears of it, so that a handler may stop the listener and so
    // that postings from now on are counted.
    queueOrRetry(false);
    if (learning)
        return;
    for (int i = 0; i < m_names.size() && i < MaxEvents; ++i) {
        if (counts[i] > 0)
            emit eventPosted(m_names.at(i), int(counts[i]));
    }
}

void TFbEventListener::lost(quint64 key)
{
    {
        std::lock_guard lock(g_requestsMutex);
        if (key != m_key || !g_requests.erase(key))
            return;
    }
    m_key = 0;
    m_eventId = 0;
    m_lastError = QStringLiteral("The database server ended the event notification");
    m_retry.start();
    emit queueFailed(m_lastError);
}
