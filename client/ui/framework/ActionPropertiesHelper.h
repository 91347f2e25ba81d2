#pragma once

#include "ui/framework/ActionPropertyItem.h"

#include <QList>

#include <map>
#include <memory>

class TBaseSimpleViewCtrl;

// A controller's command table: command code -> bound action, execute and update handlers.
// An action is bound to one entry at a time in the whole process: binding it to an entry takes
// it away from the entry that had it, which is how the main window moves shared commands from
// one controller to another.
class TActionPropertiesHelper
{
public:
    using TExecuteHandler = TActionPropertyItem::TExecuteHandler;
    using TUpdateHandler = TActionPropertyItem::TUpdateHandler;

    explicit TActionPropertiesHelper(TBaseSimpleViewCtrl &controller);
    ~TActionPropertiesHelper();
    TActionPropertiesHelper(const TActionPropertiesHelper &) = delete;
    TActionPropertiesHelper &operator=(const TActionPropertiesHelper &) = delete;

    TBaseSimpleViewCtrl &controller() const { return m_controller; }

    // Creates or replaces the entry; a bound action stays bound.
    void registerCommand(int code, TUpdateHandler update, TExecuteHandler execute);
    bool contains(int code) const { return m_items.count(code) > 0; }
    TActionPropertyItem *item(int code) const;
    QList<int> codes() const;

    // Nothing happens for a code without entry. Otherwise the previous action of the entry is
    // released and the new one (may be null) is routed to the entry.
    void setAction(int code, QAction *action);
    QAction *getAction(int code) const;
    // Releases every bound action.
    void unbindAll();

    // The state the command has now: disabled while the controller is inactive, else what the
    // update handler says (enabled when there is none).
    TOvCommandState commandState(int code) const;
    bool isEnabled(int code) const { return commandState(code).enabled; }
    // Runs the execute handler when the controller is active and the command is enabled;
    // true when it ran. Errors propagate.
    bool execute(int code);
    // Brings the bound action of one entry, or of every entry, up to date.
    void updateAction(int code);
    void updateActions();

    // The entry an action is bound to, or null.
    static TActionPropertyItem *bindingOf(const QAction *action);

private:
    void release(TActionPropertyItem &item);
    void apply(TActionPropertyItem &item);
    void triggered(TActionPropertyItem &item);

    TBaseSimpleViewCtrl &m_controller;
    std::map<int, std::unique_ptr<TActionPropertyItem>> m_items;
};
