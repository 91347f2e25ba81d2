#pragma once

#include "data/OvSession.h"
#include "domain/attachments/Attachment.h"
#include "domain/notify/OvNotifyLogSource.h"
#include "ui/editors/FrmBaseEdit.h"

#include <QDateTime>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDomDocument;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableView;
class QTextBrowser;
class QTimeEdit;
class QTreeWidget;
class TAttachmentListDataSource;
class TCFManager;
class TOvCustomFieldRowsCtrl;
class TOvCustomFieldValues;
class TOvPopupGroupEdit;
class TOvPropertyGrid;
class TNotifyLogCtrl;
class TPopupTreeCtrl;
class TOvNotifyLogDbSource;
class TOvRichEdit;
class TOvStatusBinding;
class TOvStatusManager;
class TRecurrenceManager;
class TTableCheckController;
class TTableCheckData;

// The editor of the items of the task hierarchy: folders, tasks, calendar events and to-dos.
// The item type decides which fields take part; a field an editor does not use is hidden and is
// neither loaded, checked nor written (the values of the hidden folder pages are carried).
class TFrmBaseEditItem : public TFrmBaseEdit
{
    Q_OBJECT

public:
    enum TItemType
    {
        ItemFolder = 1,
        ItemTask = 2,
        ItemCalendarEvent = 3,
        ItemToDo = 4
    };
    enum TReminderPoint
    {
        PointStart = 1,
        PointFinish = 2,
        PointDue = 3
    };

    static const QString InvalidGroupText;
    static const QString NoEditRightsText;
    static const QString NoMoveRightsText;
    static const QString NoCreateRightsText;
    static const QString InvalidPeriodText;
    static const QString InvalidReminderText;
    static const QString NoReminderResourcesText;
    static const QString InvalidDurationText;
    static const QString MissingAttachmentText;
    static const QString UpdateReminderQuestion;

    TFrmBaseEditItem(Tdm_db &dm, TOvDialogs &dialogs, const TOvSession &session, TOvStatusManager &statuses,
                     QWidget *parent = nullptr);
    ~TFrmBaseEditItem() override;

    // What the editor says when it is asked for the root group, which is no folder of its own.
    static const QString RootGroupText;

    virtual int itemType() const = 0;

    // What the opening view offers a new item.
    std::function<void(qint64 &groupId)> parentForNew;
    std::function<void(bool &hasDateTime, QDateTime &start, bool &allDay, QDateTime &finish)> datesForNew;
    std::function<void(qint64 &resourceId)> resourceForNew;
    std::function<void(qint64 &workflowId)> workflowForNew;
    // The change-log writer of the opening view; without one the editor uses its own. The group
    // picker's commands write through it too.
    void setChangeLog(TNotifyLogCtrl *writer);
    void setEventManager(TOvEventManager *manager) override;
    // The custom field definitions; without them the item has no custom field rows. Set before
    // loading.
    void setCustomFields(const TCFManager *manager) { m_cfManager = manager; }
    // Replaces the recurrence dialog (tests): gets the start time of day, the span in days, the
    // rule and whether "remove" is offered; returns 0 cancel, 1 ok (start and span updated),
    // 2 remove.
    using TRecurrenceEditor =
        std::function<int(QTime &startTime, double &spanDays, TRecurrenceManager &rule, bool canRemove)>;
    void setRecurrenceEditor(TRecurrenceEditor editor) { m_recurrenceEditor = std::move(editor); }

    // Which fields the item type uses.
    bool usesStatus() const { return itemType() == ItemTask || itemType() == ItemToDo; }
    bool usesStartFinish() const { return itemType() == ItemTask || itemType() == ItemCalendarEvent; }
    bool usesDateTime() const { return itemType() != ItemFolder; }
    bool usesDetails() const { return itemType() != ItemFolder; }
    bool usesCustomFieldsPage() const { return itemType() == ItemTask; }
    // Values are loaded and written by every editor but the folder's, on a page of their own
    // only for tasks.
    bool usesCustomFields() const { return usesDetails() && m_cfManager; }

    // Controls (tests and the keyboard order use them).
    QTabWidget *pages() const { return m_pages; }
    QWidget *generalPage() const { return m_generalPage; }
    QWidget *reminderPage() const { return m_reminderPage; }
    QWidget *resourcesPage() const { return m_resourcesPage; }
    QWidget *attachmentsPage() const { return m_attachmentsPage; }
    QWidget *notePage() const { return m_notePage; }
    QWidget *commentsPage() const { return m_commentsPage; }
    QWidget *watchPage() const { return m_watchPage; }
    QWidget *historyPage() const { return m_historyPage; }
    QWidget *customFieldsPage() const { return m_customFieldsPage; }
    TOvPropertyGrid *customFieldsGrid() const { return m_cfGrid; }
    QPushButton *clearCustomFieldButton() const { return m_cfClear; }
    // The item's custom field values as edited (none without definitions or for a folder).
    TOvCustomFieldValues *customFieldValues() const { return m_cfValues.get(); }
    QLineEdit *nameEdit() const { return m_name; }
    TOvPopupGroupEdit *groupField() const { return m_group; }
    TPopupTreeCtrl *groupPicker() const { return m_picker; }
    // Shows a group in the group field (empty when it is gone).
    void setGroup(qint64 id);
    qint64 groupId() const;
    QComboBox *workflowCombo() const { return m_workflow; }
    QComboBox *statusCombo() const { return m_status; }
    QComboBox *priorityCombo() const { return m_priority; }
    QSpinBox *completeSpin() const { return m_complete; }
    QCheckBox *dueDateCheck() const { return m_hasDue; }
    QDateEdit *dueDateEdit() const { return m_dueDate; }
    QCheckBox *dateTimeCheck() const { return m_hasDateTime; }
    QDateEdit *startDateEdit() const { return m_startDate; }
    QTimeEdit *startTimeEdit() const { return m_startTime; }
    QDateEdit *finishDateEdit() const { return m_finishDate; }
    QTimeEdit *finishTimeEdit() const { return m_finishTime; }
    QCheckBox *allDayCheck() const { return m_allDay; }
    QPushButton *recurrenceButton() const { return m_recurrenceButton; }
    QLabel *recurrenceLabel() const { return m_recurrenceText; }
    QComboBox *estimatedEdit() const { return m_estimated; }
    QComboBox *actualEdit() const { return m_actual; }
    QCheckBox *reminderCheck() const { return m_reminder; }
    QRadioButton *atRadio() const { return m_at; }
    QRadioButton *beforeRadio() const { return m_before; }
    QDateEdit *atDateEdit() const { return m_atDate; }
    QTimeEdit *atTimeEdit() const { return m_atTime; }
    QComboBox *leadTimeEdit() const { return m_leadTime; }
    QComboBox *pointCombo() const { return m_point; }
    QListWidget *recipientList() const { return m_recipients; }
    TTableCheckData &assignments() const { return *m_assignments; }
    TTableCheckData &watchList() const { return *m_watch; }
    TAttachmentList &attachmentList() { return m_attachmentList; }
    TAttachmentListDataSource &attachmentModel() const { return *m_attachmentModel; }
    TOvRichEdit *noteEdit() const { return m_note; }
    TOvRichEdit *commentEdit() const { return m_comment; }
    QTextBrowser *commentsView() const { return m_commentsView; }
    QTreeWidget *historyView() const { return m_history; }
    TRecurrenceManager &recurrence() const { return *m_rule; }
    bool recurring() const { return m_recurring; }
    qint64 calendarEntryId() const { return m_calendarEntryId; }
    qint64 taskNumber() const { return m_taskNumber; }

    // Recipient commands of the Reminder page.
    void selectRecipientOwner();
    void selectRecipientMe();
    void selectRecipientAssignments();
    void selectAllRecipients(bool checked);
    // The checked recipients' ids.
    QList<qint64> checkedRecipients() const;
    // The recurrence button.
    void editRecurrence();
    // The recurrence summary of a recurring item (empty otherwise).
    QString recurrenceSummary() const;
    // Attachment commands on the focused attachment; New and Edit open the attachment dialog.
    void newAttachment();
    void editAttachment();
    void deleteAttachment();
    // Opens the focused attachment: a stored file through a copy, anything else by its name.
    void openAttachment();
    // "Save...": writes a stored, unchanged file where the user chooses.
    void saveAttachment();
    static bool canSaveAttachment(const TAttachment *attachment);
    // The size limit of a stored file (the maxFileSize setting).
    void setMaxAttachmentMb(int megabytes) { m_maxAttachmentMb = megabytes; }
    // Adds a link or file attachment (the attachment dialog's result).
    void addAttachment(bool isFile, const QString &name, const QString &note);

    // Start and finish as stored.
    QDateTime startValue() const;
    QDateTime finishValue() const;

    // Durations in minutes <-> the duration notation (0 and ok false for a text that does not
    // read).
    static QString durationText(int minutes);
    static int parseDuration(const QString &text, bool *ok = nullptr);

    QString targetTable() const override { return QStringLiteral("tasks"); }
    QString sourceView() const override { return QStringLiteral("mv_tasks"); }
    bool recordExists(qint64 id) override;
    void clearFields() override;
    void afterCopyLoaded() override;
    void loadFields() override;
    void loadDetails() override;
    void fillStatement() override;
    void addStatements() override;
    void afterStatements() override;
    TOvCheck validate() override;
    void enterAllowed(bool &allowed) override;
    void escapeAllowed(bool &allowed) override;

protected:
    void readPlacement(QSettings &file) override;
    void writePlacement(QSettings &file) const override;

private:
    // Selects the priority in the box, adding a value that is none of the levels.
    void showPriority(int priority);
    void buildPages();
    QWidget *buildGeneralPage();
    QWidget *buildReminderPage();
    QWidget *buildResourcesPage();
    QWidget *buildAttachmentsPage();
    QWidget *buildNotePage();
    QWidget *buildCommentsPage();
    QWidget *buildWatchPage();
    QWidget *buildHistoryPage();
    QWidget *buildCustomFieldsPage();
    bool customFieldEditorHasFocus() const;
    QStringList storedCustomFieldIds() const;
    void applyItemType();
    bool groupUsable(qint64 id);
    void showWorkflows();
    void showStatuses();
    void loadAssignments();
    void loadWatchList();
    void syncRecipients();
    void loadRecipients();
    void loadHistory();
    void loadComments();
    void runControlRules();
    void setPoint(int point);
    int point() const;
    double reminderTime() const;
    QDateTime reminderMoment() const;
    void writeChangeLog(const TOvResourceNames &assigned, const TOvResourceNames &removed,
                        const TOvResourceNames &affected, const QStringList &storedFields);
    int minutesOf(const QComboBox *box) const;
    void setMinutes(QComboBox *box, int minutes);
    QComboBox *makeDurationBox(const QString &name);
    TNotifyLogCtrl &changeLog();
    qint64 nextTaskNumber();

    const TOvSession &m_session;
    TOvStatusManager &m_statusManager;
    std::unique_ptr<TOvStatusBinding> m_binding;
    TNotifyLogCtrl *m_changeLog = nullptr;
    std::unique_ptr<TOvNotifyLogDbSource> m_ownLogSource;
    std::unique_ptr<TNotifyLogCtrl> m_ownChangeLog;
    TRecurrenceEditor m_recurrenceEditor;
    std::shared_ptr<QDomDocument> m_xml;
    std::unique_ptr<TRecurrenceManager> m_rule;
    TAttachmentList m_attachmentList;
    const TCFManager *m_cfManager = nullptr;
    std::unique_ptr<TOvCustomFieldValues> m_cfValues;

    qint64 m_calendarEntryId = -1;
    bool m_draft = false;
    qint64 m_ownerId = 0;
    int m_done = 0;
    qint64 m_taskNumber = 0;
    qint64 m_originalGroup = -1;
    qint64 m_loadedStatus = -1;
    bool m_recurring = false;
    bool m_reminderChanged = false;
    bool m_private = false;
    int m_estimatedCarried = 0;
    int m_actualCarried = 0;
    qint64 m_defaultGroup = 0;
    bool m_settingBinding = false;
    int m_maxAttachmentMb = 20;

    QTabWidget *m_pages = nullptr;
    QWidget *m_generalPage = nullptr;
    QWidget *m_reminderPage = nullptr;
    QWidget *m_resourcesPage = nullptr;
    QWidget *m_attachmentsPage = nullptr;
    QWidget *m_notePage = nullptr;
    QWidget *m_commentsPage = nullptr;
    QWidget *m_watchPage = nullptr;
    QWidget *m_historyPage = nullptr;
    QWidget *m_customFieldsPage = nullptr;
    TOvPropertyGrid *m_cfGrid = nullptr;
    TOvCustomFieldRowsCtrl *m_cfRows = nullptr;
    QPushButton *m_cfClear = nullptr;
    int m_cfCaptionWidth = 0;
    QLineEdit *m_name = nullptr;
    TOvPopupGroupEdit *m_group = nullptr;
    TPopupTreeCtrl *m_picker = nullptr;
    QLabel *m_workflowLabel = nullptr;
    QComboBox *m_workflow = nullptr;
    QLabel *m_statusLabel = nullptr;
    QComboBox *m_status = nullptr;
    QLabel *m_priorityLabel = nullptr;
    QComboBox *m_priority = nullptr;
    QLabel *m_completeLabel = nullptr;
    QSpinBox *m_complete = nullptr;
    QCheckBox *m_hasDue = nullptr;
    QDateEdit *m_dueDate = nullptr;
    QCheckBox *m_hasDateTime = nullptr;
    QLabel *m_startLabel = nullptr;
    QDateEdit *m_startDate = nullptr;
    QTimeEdit *m_startTime = nullptr;
    QLabel *m_finishLabel = nullptr;
    QDateEdit *m_finishDate = nullptr;
    QTimeEdit *m_finishTime = nullptr;
    QCheckBox *m_allDay = nullptr;
    QPushButton *m_recurrenceButton = nullptr;
    QLabel *m_recurrenceText = nullptr;
    QLabel *m_estimatedLabel = nullptr;
    QComboBox *m_estimated = nullptr;
    QLabel *m_actualLabel = nullptr;
    QComboBox *m_actual = nullptr;
    QCheckBox *m_reminder = nullptr;
    QRadioButton *m_at = nullptr;
    QRadioButton *m_before = nullptr;
    QDateEdit *m_atDate = nullptr;
    QTimeEdit *m_atTime = nullptr;
    QComboBox *m_leadTime = nullptr;
    QComboBox *m_point = nullptr;
    QListWidget *m_recipients = nullptr;
    QList<QPushButton *> m_recipientButtons;
    TTableCheckData *m_assignments = nullptr;
    TTableCheckData *m_watch = nullptr;
    QTableView *m_assignmentView = nullptr;
    QTableView *m_watchView = nullptr;
    TTableCheckController *m_watchCtrl = nullptr;
    TAttachmentListDataSource *m_attachmentModel = nullptr;
    QTableView *m_attachmentView = nullptr;
    TOvRichEdit *m_note = nullptr;
    TOvRichEdit *m_comment = nullptr;
    QTextBrowser *m_commentsView = nullptr;
    QTreeWidget *m_history = nullptr;
    QPushButton *m_showComments = nullptr;
    QCheckBox *m_privateCheck = nullptr;
};
