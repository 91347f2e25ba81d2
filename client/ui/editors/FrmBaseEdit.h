#pragma once

#include "domain/common/OvCheck.h"
#include "domain/sql/SQLQueryData.h"
#include "ui/editors/FrmBase.h"
#include "ui/framework/OvRecordEditor.h"

#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class IOvDataObject;
class TFbQuery;
class TFbTransaction;
class TOvBasePopupeditCtrl;
class TOvDialogs;
class TOvEventManager;
class Tdm_db;

// The editor of one record: loads it and keeps it locked while the dialog is open, collects the
// dialog's changes as SQL statements, validates, writes them in one transaction and announces
// the change on the event bus. In data-object mode it edits an object in memory instead.
class TFrmBaseEdit : public TFrmBase, public TOvRecordEditor
{
    Q_OBJECT

public:
    static const QString RecordGoneText;

    TFrmBaseEdit(Tdm_db &dm, TOvDialogs &dialogs, QWidget *parent = nullptr);
    ~TFrmBaseEdit() override;

    // Opening -------------------------------------------------------------------------------
    // Record id, or a new record for 0. A record that is gone or locked by someone else opens as
    // a new record (recordId() is 0 afterwards).
    void load(qint64 id);
    // A new record prefilled from record id.
    void loadCopy(qint64 id) override;
    // Data-object mode: no lock, no statements; Save writes into the object.
    void loadObject(IOvDataObject *object);

    // TOvRecordEditor --------------------------------------------------------------------------
    void setEventManager(TOvEventManager *manager) override { m_eventManager = manager; }
    void loadRecord(qint64 id) override { load(id); }
    bool execEditor() override;
    qint64 recordId() const override { return m_recordId; }

    // State ---------------------------------------------------------------------------------
    void setRecordId(qint64 id) { m_recordId = id; }
    TOvEventManager *eventManager() const { return m_eventManager; }
    bool modified() const { return m_modified; }
    void setModified(bool modified);
    bool editing() const { return m_editing; }
    bool locked() const;
    IOvDataObject *dataObject() const { return m_dataObject; }
    bool dataObjectMode() const { return m_dataObjectMode; }
    const QStringList &statements() const { return m_statements; }
    void addStatement(const QString &sql) { m_statements.append(sql); }
    TSQLBuilder &builder() { return m_builder; }
    Tdm_db &dm() const { return m_dm; }
    TOvDialogs &dialogs() const { return m_dialogs; }
    TFbQuery &readQuery() const { return *m_readQuery; }
    TFbQuery &writeQuery() const { return *m_writeQuery; }
    TFbQuery &spWrite() const { return *m_spWrite; }
    TFbTransaction &writeTransaction() const { return *m_writeTransaction; }

    // Drop-down hosting.
    TOvBasePopupeditCtrl *popupHost() const { return m_popupHost; }
    void setPopupHost(TOvBasePopupeditCtrl *host);

    // Marks the dialog modified when a control changes (line edits, check boxes, combo boxes,
    // spin boxes, text edits below root, or the whole dialog).
    void watchChanges(QWidget *root = nullptr);

    // Virtual operations -----------------------------------------------------------------------
    virtual bool recordExists(qint64 id);
    virtual QString editCaption() const { return {}; }
    virtual QString newCaption() const { return {}; }
    virtual QString targetTable() const { return {}; }
    virtual QString sourceView() const { return {}; }
    virtual int updatedEventCode() const { return 0; }
    virtual int insertedEventCode() const { return 0; }
    virtual void clearFields() {}
    virtual void afterCopyLoaded() {}
    virtual void loadDetails() {}
    // Reads the fields from the read query (positioned on the record) or, in data-object mode,
    // from the object.
    virtual void loadFields() {}
    virtual void fillStatement() {}
    virtual void addStatements() {}
    virtual void afterStatements() {}
    virtual void postExtraEvents() {}
    // The first failing check: its message and the objectName of the control to focus.
    virtual TOvCheck validate() { return {}; }
    // Reads the record (no query in data-object mode), then loadFields() and loadDetails().
    virtual void readRecord();
    // Writes the changes; throws on a database error (rolled back, the dialog stays modified).
    virtual void save();
    void executeOk() override;
    void executeCancel() override;
    void updateOk() override;
    // Closing releases the record lock.
    void done(int result) override;

signals:
    void modifiedChanged(bool modified);

protected:
    void closeDialog(int result) override;
    // Shows the check's message and puts the focus on its control (bringing its page forward).
    void showCheck(const TOvCheck &check);
    // Runs work that fills controls without marking the dialog modified.
    void withoutModifying(const std::function<void()> &work);

private:
    // Rolls the write transaction back, which releases the lock.
    void releaseLock();
    // Locks recordId(); false (and the error already reported) when that fails.
    bool lockRecord(qint64 id);

    Tdm_db &m_dm;
    TOvDialogs &m_dialogs;
    std::unique_ptr<TFbTransaction> m_writeTransaction;
    std::unique_ptr<TFbQuery> m_readQuery;
    std::unique_ptr<TFbQuery> m_writeQuery;
    std::unique_ptr<TFbQuery> m_spWrite;
    TSQLBuilder m_builder;
    QStringList m_statements;
    TOvEventManager *m_eventManager = nullptr;
    IOvDataObject *m_dataObject = nullptr;
    TOvBasePopupeditCtrl *m_popupHost = nullptr; // set only while the drop-down is open
    qint64 m_recordId = 0;
    bool m_editing = false;
    bool m_modified = false;
    bool m_dataObjectMode = false;
    bool m_loading = false;
};
