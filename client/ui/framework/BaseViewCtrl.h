#pragma once

#include "data/Observer.h"
#include "domain/sql/SQLQueryData.h"
#include "ui/framework/BaseSimpleViewCtrl.h"
#include "ui/framework/OvQueryDataSet.h"
#include "ui/framework/OvRecordEditor.h"

#include <QList>
#include <QPointer>

#include <memory>

class TBaseViewCtrlHelper;
class TOvFilterManager;

// A view controller over one dataset: the query model its SQL is made from, the refresh cycle
// that keeps focus and selection, and the generic New, Edit, Duplicate, Delete and Refresh.
class TOvBaseViewCtrl : public TBaseSimpleViewCtrl
{
    Q_OBJECT

public:
    explicit TOvBaseViewCtrl(QObject *parent = nullptr);
    ~TOvBaseViewCtrl() override;

    // Dataset and query ----------------------------------------------------------------------
    TOvQueryDataSet *dataSet() const { return m_dataSet; }
    // Sets the dataset and hands it the display formats of dates and times.
    void setDataSet(TOvQueryDataSet *dataSet);
    // Created on first use.
    TSQLQueryData &queryData();
    TOvFilterManager *filterManager() const { return m_filterManager; }
    void setFilterManager(TOvFilterManager *manager) { m_filterManager = manager; }

    // Refresh --------------------------------------------------------------------------------
    // Re-reads the dataset now when it can (see canRefresh()), else marks a refresh pending.
    // focusId > 0 is focused afterwards.
    void refresh(qint64 focusId = -1);
    bool refreshing() const { return m_refreshing; }
    bool refreshPending() const { return m_refreshPending; }
    bool suspended() const { return m_suspended; }
    // Held back controllers never refresh (start-up switches this off; a lost connection on).
    void setSuspended(bool on) { m_suspended = on; }
    bool keepSelection() const { return m_keepSelection; }
    void setKeepSelection(bool on) { m_keepSelection = on; }
    // The id to focus after the next refresh; -1 none.
    qint64 focusAfterRefresh() const { return m_focusAfterRefresh; }
    void setFocusAfterRefresh(qint64 id) { m_focusAfterRefresh = id; }
    // Runs a pending refresh when the controller can refresh now.
    void refreshIfPending();

    // Selection ------------------------------------------------------------------------------
    const QList<qint64> &selection() const { return m_selection; }
    // Broadcasts "id" = the focused record on every focus change (panels that follow a list).
    TBroadcaster &focusBroadcaster() { return m_focusBroadcaster; }

    // The time format of the program's dates and times (the system's short one unless set).
    static QString timeFormat();
    static void setTimeFormat(const QString &format);

    // Reads a field of the focused record; invalid when there is none.
    virtual QVariant focusedValue(const QString &fieldName);

    // Virtual operations -----------------------------------------------------------------------
    virtual void collectSelection(bool includeFocused);
    virtual void selectRecords(const QList<qint64> &ids);
    virtual bool hasSelectedRows() const;
    virtual bool isSelected(qint64 id) const;
    virtual void clearGridSelection();
    // The adapter of the attached widget; none in the base.
    virtual TBaseViewCtrlHelper *dataController() const { return nullptr; }
    virtual std::unique_ptr<TOvRecordEditor> createEditor() { return {}; }
    virtual void prepareEditor(TOvRecordEditor &editor) { Q_UNUSED(editor); }
    virtual qint64 focusedID() const;
    virtual void locate(qint64 id);
    virtual QString keyFieldName() const { return QStringLiteral("ID"); }
    virtual void buildDeleteSQL(const QList<qint64> &ids);
    virtual void focusedChanged();
    virtual int deletedEventCode() const = 0;
    virtual void beginRefresh();
    virtual void executeRefresh();
    virtual void buildWhere();
    virtual void endRefresh();
    // Opens the editor on id (0 = new); true when it was saved, id then holds the saved id.
    virtual bool editRecord(qint64 &id, bool duplicate);
    virtual void beforeDelete() {}
    virtual QString deleteConfirmationText() const;
    virtual void actionNewExecute();
    virtual void actionNewUpdate(TOvCommandState &state);
    virtual void actionEditExecute();
    virtual void actionEditUpdate(TOvCommandState &state);
    virtual void actionDeleteExecute();
    virtual void actionDeleteUpdate(TOvCommandState &state);
    virtual void actionRefreshExecute();
    virtual void actionRefreshUpdate(TOvCommandState &state);
    virtual void actionDuplicateExecute();
    virtual void actionDuplicateUpdate(TOvCommandState &state);
    virtual bool canRefresh() const;
    virtual void getSelection(QList<qint64> &ids);

    void invalidate() override;
    void afterTaskChanged() override;
    void dockPanelActivated() override;
    void pageChanged(int index) override;

protected:
    // After setDataSet(): widgets take the new dataset.
    virtual void dataSetAttached() {}
    // The select handed to the dataset on a refresh, without its order.
    virtual TSQLQueryData dataSetSelect();
    QList<qint64> &selectionList() { return m_selection; }
    // Whether the focused record is the root task (commands on it are off).
    bool focusedIsRoot();

private:
    QPointer<TOvQueryDataSet> m_dataSet;
    std::unique_ptr<TSQLQueryData> m_queryData;
    TOvFilterManager *m_filterManager = nullptr;
    bool m_refreshing = false;
    bool m_keepSelection = false;
    bool m_refreshPending = false;
    bool m_suspended = true;
    qint64 m_focusAfterRefresh = -1;
    qint64 m_focusedBeforeRefresh = -1;
    bool m_severalSelected = false;
    QList<qint64> m_selection;
    TBroadcaster m_focusBroadcaster;
    std::unique_ptr<TOvEventBatch> m_refreshBatch;
};
