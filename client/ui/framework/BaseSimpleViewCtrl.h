#pragma once

#include "data/OvEvents.h"
#include "ui/framework/ActionPropertiesHelper.h"
#include "ui/framework/OvPrintLink.h"

#include <QDockWidget>
#include <QHash>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <exception>
#include <functional>

class QAction;
class QSettings;
class TFbDatabase;
class TFbQuery;
class TOvDialogs;

// Root of every view controller: a non-visual object that serves the commands bound to it,
// listens to the event bus and refreshes lazily, only while it is visible and something it
// cares about has changed. It registers itself with the process's controller registry.
class TBaseSimpleViewCtrl : public QObject
{
    Q_OBJECT

public:
    using TEventCodeHandler = std::function<void(TBaseSimpleViewCtrl &controller)>;

    explicit TBaseSimpleViewCtrl(QObject *parent = nullptr);
    ~TBaseSimpleViewCtrl() override;

    // Database -----------------------------------------------------------------------------
    // Reads run on the read query's transaction; its database is the controller's database.
    TFbQuery *queryRead() const { return m_queryRead; }
    void setQueryRead(TFbQuery *query);
    // The SQL batch runs on the write query's transaction.
    TFbQuery *queryWrite() const { return m_queryWrite; }
    void setQueryWrite(TFbQuery *query) { m_queryWrite = query; }
    TFbQuery *spWrite() const { return m_spWrite; }
    void setSPWrite(TFbQuery *query) { m_spWrite = query; }
    TFbDatabase *db() const;
    bool isConnected() const;
    // Root task id of the database, read once; -1 while unknown.
    qint64 rootTaskId();

    // Commands -----------------------------------------------------------------------------
    TActionPropertiesHelper &commands() { return m_commands; }
    const TActionPropertiesHelper &commands() const { return m_commands; }
    void registerCommand(int code, TActionPropertiesHelper::TUpdateHandler update,
                         TActionPropertiesHelper::TExecuteHandler execute);
    void setAction(int code, QAction *action) { m_commands.setAction(code, action); }
    QAction *getAction(int code) const { return m_commands.getAction(code); }
    QAction *actionPrint() const;
    void setActionPrint(QAction *action);
    QAction *actionPrintPreview() const;
    void setActionPrintPreview(QAction *action);
    // Runs the action bound to the code, if it is enabled (Enter runs Edit this way); true when
    // it ran.
    bool runAction(int code);

    TOvPrintLink *printLink() const { return m_printLink; }
    void setPrintLink(TOvPrintLink *link) { m_printLink = link; }
    // Print dialog or preview of the print link; nothing without one.
    void print();
    void printPreview();

    // Session and page ------------------------------------------------------------------------
    qint64 currentUserId() const { return m_currentUserId; }
    void setCurrentUserId(qint64 id);
    // Main window page of the controller; -1 for a panel shared by all pages.
    int activePageIndex() const { return m_activePageIndex; }
    void setActivePageIndex(int index) { m_activePageIndex = index; }
    int currentPageIndex() const { return m_currentPageIndex; }

    // Caption and panel -----------------------------------------------------------------------
    QLabel *captionControl() const { return m_captionControl; }
    void setCaptionControl(QLabel *label);
    const QString &captionText() const { return m_captionText; }
    void setCaptionText(const QString &text);
    QDockWidget *dockPanel() const { return m_dockPanel; }
    void setDockPanel(QDockWidget *panel);

    // Task ------------------------------------------------------------------------------------
    bool taskDepended() const { return m_taskDepended; }
    void setTaskDepended(bool on) { m_taskDepended = on; }
    qint64 taskID() const { return m_taskId; }
    // The root task counts as none (-1).
    void setTaskID(qint64 id);
    bool editable() const { return m_editable; }
    bool dirty() const { return m_dirty; }

    // Events ----------------------------------------------------------------------------------
    TOvEventListener &listener() { return m_listener; }
    // The bus the listener is attached to, or null.
    TOvEventManager *eventManager() const { return m_listener.manager(); }
    void subscribe(int code) { m_subscribed.insert(code); }
    void unsubscribe(int code) { m_subscribed.remove(code); }
    bool isSubscribed(int code) const { return m_subscribed.contains(code); }
    const QSet<int> &receivedCodes() const { return m_received; }
    bool eventSeen() const { return m_eventSeen; }
    // Stores or replaces the handler run once per delivery that holds the code.
    void onEventCode(int code, TEventCodeHandler handler);

    // SQL batch -------------------------------------------------------------------------------
    QStringList &sqlBatch() { return m_sqlBatch; }
    // Runs the batch on the write query; false (nothing done) without write query or statements.
    // 21 statements or more show the busy message. On error the transaction this call started is
    // rolled back and the error propagates.
    bool executeSQLBatch();
    static constexpr int BusyMessageThreshold = 21;
    static constexpr int BusyMessageStep = 20;

    // User interaction ------------------------------------------------------------------------
    // Message boxes and the busy message; the registry's when none is set.
    TOvDialogs &dialogs() const;
    void setDialogs(TOvDialogs *dialogs) { m_dialogs = dialogs; }
    // Shows an error to the user (a silent abort shows nothing).
    void reportError(const std::exception &error) const;

    // A dock panel counts as showing when it is visible, docked and, in a group of tabbed
    // panels, the current tab; no panel counts as showing.
    static bool isDockPanelShowing(const QDockWidget *panel);
    bool isViewVisible() const { return isDockPanelShowing(m_dockPanel); }

    // Virtual operations ----------------------------------------------------------------------
    virtual QString sectionName() const;
    virtual void userChanged() {}
    virtual void updateCaption();
    virtual void eventsEnd();
    virtual void eventsBegin();
    virtual void eventReceived(const TOvEvent &event);
    virtual void listenerAttached() {}
    virtual void invalidate();
    virtual bool wantsEvent(const TOvEvent &event) const;
    // wantsEvent() of a panel that edits the focused task's text: a change of another task and a
    // focus settling on the task already shown are not its business.
    bool wantsFocusedTaskEvent(const TOvEvent &event) const;
    virtual void queryReadChanged() {}
    virtual void dockPanelActivated();
    virtual void afterTaskChanged() {}
    virtual void beforeTaskChanged() {}
    virtual bool isActive() const;
    virtual void loadTaskCaption(qint64 taskId);
    virtual void refreshIfDirty();
    virtual void saveLayout(QSettings &file) { Q_UNUSED(file); }
    virtual void restoreLayout(QSettings &file) { Q_UNUSED(file); }
    virtual void pageChanged(int index);

    // Asks the registry to bring the bound actions up to date soon.
    void scheduleActionUpdate() const;

protected:
    void setDirty(bool dirty) { m_dirty = dirty; }
    void setEditable(bool editable) { m_editable = editable; }

    virtual void actionPrintExecute();
    virtual void actionPrintUpdate(TOvCommandState &state);
    virtual void actionPrintPreviewExecute();
    virtual void actionPrintPreviewUpdate(TOvCommandState &state);

private:
    TActionPropertiesHelper m_commands;
    TOvEventListener m_listener;
    QPointer<TOvPrintLink> m_printLink;
    TFbQuery *m_queryRead = nullptr;
    TFbQuery *m_queryWrite = nullptr;
    TFbQuery *m_spWrite = nullptr;
    TOvDialogs *m_dialogs = nullptr;
    QPointer<QLabel> m_captionControl;
    QString m_captionText;
    QPointer<QDockWidget> m_dockPanel;
    QMetaObject::Connection m_dockConnection;
    qint64 m_currentUserId = 0;
    int m_activePageIndex = -1;
    int m_currentPageIndex = -1;
    bool m_taskDepended = false;
    qint64 m_taskId = -1;
    qint64 m_rootTaskId = -1;
    bool m_dirty = false;
    bool m_editable = false;
    QStringList m_sqlBatch;
    QSet<int> m_subscribed;
    QSet<int> m_received;
    bool m_eventSeen = false;
    QHash<int, TEventCodeHandler> m_codeHandlers;
};
