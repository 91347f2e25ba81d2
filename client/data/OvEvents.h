#pragma once

#include <QList>
#include <QtGlobal>

#include <exception>
#include <functional>

class TOvEventManager;

// One change announced inside the client: what happened (the code) and to which record (the
// value, usually a record id; -1 or 0 where no single id applies, meaning "any").
struct TOvEvent
{
    quint8 code = 0;
    qint64 value = -1;

    bool operator==(const TOvEvent &) const = default;
};

// Event codes of the bus: the one vocabulary shared by everybody who posts or subscribes.
namespace OvEventCode {
enum : quint8
{
    ResourceCreated = 1,
    ResourceChanged = 2,
    ResourceDeleted = 3,
    TaskDatesChanged = 5,
    TaskDeleted = 6,
    TaskCreated = 7,
    RecordOpening = 8,
    TaskChanged = 9,
    TaskGroupCreated = 11,
    TaskGroupChanged = 12,
    CalendarEventCreated = 14,
    CalendarEventChanged = 15,
    TodoCreated = 17,
    TodoChanged = 18,
    AssignmentsChanged = 21,
    AttachmentCreated = 23,
    AttachmentChanged = 24,
    AttachmentDeleted = 25,
    NewNotifications = 26,
    UserChanged = 27,
    RoleCreated = 28,
    RoleChanged = 29,
    RoleDeleted = 30,
    TaskFocusSettled = 31,
    ResourceFocusChanged = 32,
    PermissionsChanged = 33,
    RecordFocusSettled = 34,
    StatusCreated = 35,
    StatusChanged = 36,
    StatusDeleted = 37,
    ManualOrderChanged = 38,
    WorkFilterChanged = 39,
    FilterPresetsChanged = 40,
    FilterApplied = 41,
    CustomFieldCreated = 42,
    CustomFieldChanged = 43,
    CustomFieldDeleted = 44,
    WorkflowCreated = 45,
    WorkflowChanged = 46,
    WorkflowDeleted = 47,
    WorkflowSelected = 48,
    FindTask = 49
};
} // namespace OvEventCode

// A subscriber of the bus (one per view controller). Every handler is optional. A listener that
// goes away leaves its manager; a manager that goes away forgets its listeners.
class TOvEventListener
{
public:
    using THandler = std::function<void(TOvEventListener &listener)>;
    using TEventHandler = std::function<void(TOvEventListener &listener, const TOvEvent &event)>;

    TOvEventListener() = default;
    ~TOvEventListener();
    TOvEventListener(const TOvEventListener &) = delete;
    TOvEventListener &operator=(const TOvEventListener &) = delete;

    TOvEventManager *manager() const { return m_manager; }
    // Leaves the manager, if any.
    void detach();

    // Before a delivery, once per event of it, after it, and when attached.
    THandler onBegin;
    TEventHandler onEvent;
    THandler onEnd;
    THandler onAttach;

private:
    friend class TOvEventManager;
    TOvEventManager *m_manager = nullptr;
};

// The in-process event bus. Posts are delivered at once unless an update bracket is open or a
// delivery runs: events posted inside a bracket are delivered together when the outermost
// bracket closes, and events posted by a handler wait until the running delivery has ended, so a
// handler is never called recursively.
class TOvEventManager
{
public:
    TOvEventManager() = default;
    ~TOvEventManager();
    TOvEventManager(const TOvEventManager &) = delete;
    TOvEventManager &operator=(const TOvEventManager &) = delete;

    void post(quint8 code, qint64 value);
    void beginUpdate();
    // Closes a bracket and delivers what is pending; an unmatched call does nothing more.
    void endUpdate();
    // Adds the listener (once; it leaves another manager first) and calls its on-attach handler.
    void attach(TOvEventListener &listener);
    void detach(TOvEventListener &listener);
    // Delivers the pending events, then whatever the handlers posted meanwhile.
    void flush();

    int lockCount() const { return m_lockCount; }
    bool delivering() const { return m_delivering; }
    int listenerCount() const { return int(m_listeners.size()); }
    bool isAttached(const TOvEventListener &listener) const;
    const QList<TOvEvent> &pending() const { return m_pending; }
    const QList<TOvEvent> &deferred() const { return m_deferred; }

private:
    void deliver();

    QList<TOvEventListener *> m_listeners;
    QList<TOvEvent> m_pending;
    QList<TOvEvent> m_deferred;
    int m_lockCount = 0;
    bool m_delivering = false;
};

// Opens an update bracket of the bus for a scope. Leaving the scope normally delivers (and a
// handler's error propagates); leaving it by an exception still closes the bracket, and an error
// of a handler then is dropped in favour of the one already on its way.
class TOvEventBatch
{
public:
    explicit TOvEventBatch(TOvEventManager &manager)
        : m_manager(manager), m_uncaught(std::uncaught_exceptions())
    {
        m_manager.beginUpdate();
    }
    ~TOvEventBatch() noexcept(false)
    {
        if (std::uncaught_exceptions() == m_uncaught) {
            m_manager.endUpdate();
            return;
        }
        try {
            m_manager.endUpdate();
        } catch (...) {
        }
    }
    TOvEventBatch(const TOvEventBatch &) = delete;
    TOvEventBatch &operator=(const TOvEventBatch &) = delete;

private:
    TOvEventManager &m_manager;
    int m_uncaught;
};
