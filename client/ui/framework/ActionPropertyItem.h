#pragma once

#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QAction;
class TActionPropertiesHelper;

// What a command's update handler decides for the action bound to it. The handler starts from
// enabled and from the action's current checked state, visibility and caption.
struct TOvCommandState
{
    bool enabled = true;
    bool checked = false;
    bool visible = true;
    // Set to change the action's caption; left unset the caption stays.
    std::optional<QString> text;
};

// One entry of a controller's command table: the bound action (or none) and the handlers.
class TActionPropertyItem
{
public:
    using TExecuteHandler = std::function<void()>;
    using TUpdateHandler = std::function<void(TOvCommandState &state)>;

    TActionPropertyItem(TActionPropertiesHelper &owner, int code) : m_owner(owner), m_code(code) {}
    TActionPropertyItem(const TActionPropertyItem &) = delete;
    TActionPropertyItem &operator=(const TActionPropertyItem &) = delete;

    TActionPropertiesHelper &owner() const { return m_owner; }
    int code() const { return m_code; }
    QAction *action() const { return m_action; }
    const TExecuteHandler &executeHandler() const { return m_execute; }
    const TUpdateHandler &updateHandler() const { return m_update; }

private:
    friend class TActionPropertiesHelper;

    TActionPropertiesHelper &m_owner;
    int m_code;
    QPointer<QAction> m_action;
    QMetaObject::Connection m_triggered;
    TExecuteHandler m_execute;
    TUpdateHandler m_update;
};
