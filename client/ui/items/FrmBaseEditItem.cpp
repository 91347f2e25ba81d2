#include "ui/items/FrmBaseEditItem.h"

#include "data/OvPermissions.h"

#include "data/OvDialogs.h"
#include "data/dm_dm_u.h"
#include "data/rtf/OvRtf.h"
#include "domain/attachments/AttachmentListDataSource.h"
#include "domain/attachments/OvAttachmentStore.h"
#include "domain/common/OvDuration.h"
#include "domain/customfields/CustomFields.h"
#include "domain/customfields/OvCustomFieldValues.h"
#include "domain/notify/NotifyLogCtrl.h"
#include "domain/recurrence/OvTaskRecurrenceWriter.h"
#include "domain/recurrence/RecurrenceManager.h"
#include "domain/workflow/OvStatusBinding.h"
#include "domain/workflow/OvWorkflow.h"
#include "fb/FbQuery.h"
#include "fb/FbTransaction.h"
#include "shared/OvError.h"
#include "ui/attachments/AttachmentMemData.h"
#include "ui/attachments/FrmEditAttachment.h"
#include "ui/customfields/OvCustomFieldRowsCtrl.h"
#include "ui/editors/TableCheckController.h"
#include "ui/editors/TableCheckData.h"
#include "ui/items/OvPopupGroupEdit.h"
#include "ui/recurrence/FrmEditRecurrence.h"
#include "ui/tasks/PopupTreeCtrl.h"
#include "widgets/propertygrid/OvPropertyGrid.h"
#include "widgets/richedit/OvRichEdit.h"
#include "widgets/tree/OvTreeList.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QDir>
#include <QDomDocument>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSpinBox>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTimeEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

const QString TFrmBaseEditItem::InvalidGroupText = QStringLiteral("Invalid task group");
const QString TFrmBaseEditItem::NoEditRightsText =
    QStringLiteral("You don't have privileges to edit this task.");
const QString TFrmBaseEditItem::NoMoveRightsText =
    QStringLiteral("Invalid task group.\nYou don't have privileges to move the task.");
const QString TFrmBaseEditItem::NoCreateRightsText =
    QStringLiteral("You don't have privileges to create task here.");
const QString TFrmBaseEditItem::InvalidPeriodText = QStringLiteral("Invalid Time period.");
const QString TFrmBaseEditItem::InvalidReminderText =
    QStringLiteral("Invalid reminder settings. 'Start','Finish' or 'Due' dates don't exist.");
const QString TFrmBaseEditItem::NoReminderResourcesText =
    QStringLiteral("You need to select resources for reminder.");
const QString TFrmBaseEditItem::InvalidDurationText = QStringLiteral("You must enter a valid number.");
const QString TFrmBaseEditItem::MissingAttachmentText = QStringLiteral("Can't find attachment file.");
const QString TFrmBaseEditItem::UpdateReminderQuestion = QStringLiteral(
    "Reminder settings were changed. \nDo you want to update reminder time for added resources?");

namespace {
constexpr double MinutesPerDay = 1440.0;

double toDays(const QDateTime &value)
{
    // Days since 1899-12-30, the stored date arithmetic of the program.
    static const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
    return epoch.msecsTo(value) / 86400000.0;
}

} // namespace

// Durations --------------------------------------------------------------------------------------

QString TFrmBaseEditItem::durationText(int minutes)
{
    return TOvDuration::text(minutes);
}

int TFrmBaseEditItem::parseDuration(const QString &text, bool *ok)
{
    const std::optional<int> minutes = TOvDuration::parse(text);
    if (ok)
        *ok = minutes.has_value();
    return minutes.value_or(0);
}

// Construction -----------------------------------------------------------------------------------

const QString TFrmBaseEditItem::RootGroupText =
    QStringLiteral("The root task group is the top of the task tree and cannot be edited as a "
                   "folder.\nUse \"Edit name of root task group\" in the File menu to rename it.");

TFrmBaseEditItem::TFrmBaseEditItem(Tdm_db &dm, TOvDialogs &dialogs, const TOvSession &session,
                                   TOvStatusManager &statuses, QWidget *parent)
    : TFrmBaseEdit(dm, dialogs, parent), m_session(session), m_statusManager(statuses),
      m_binding(std::make_unique<TOvStatusBinding>(statuses)), m_xml(std::make_shared<QDomDocument>()),
      m_rule(std::make_unique<TRecurrenceManager>())
{
    m_rule->setXMLDoc(m_xml);
    buildPages();
    resize(760, 520);
    setMinimumSize(600, 460);
}

TFrmBaseEditItem::~TFrmBaseEditItem() = default;

void TFrmBaseEditItem::setChangeLog(TNotifyLogCtrl *writer)
{
    m_changeLog = writer;
    m_picker->setChangeLog(writer);
}

void TFrmBaseEditItem::setEventManager(TOvEventManager *manager)
{
    TFrmBaseEdit::setEventManager(manager);
    m_picker->setEventManager(manager);
}

TNotifyLogCtrl &TFrmBaseEditItem::changeLog()
{
    if (m_changeLog)
        return *m_changeLog;
    if (!m_ownChangeLog) {
        m_ownLogSource = std::make_unique<TOvNotifyLogDbSource>(dm(), m_session);
        m_ownChangeLog = std::make_unique<TNotifyLogCtrl>(*m_ownLogSource);
        TOvStatusManager *manager = &m_statusManager;
        m_ownChangeLog->setStatusLookup([manager](qint64 id) { return manager->statusNames(id); });
    }
    return *m_ownChangeLog;
}

QComboBox *TFrmBaseEditItem::makeDurationBox(const QString &name)
{
    auto *box = new QComboBox;
    box->setObjectName(name);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    for (int minutes : TOvDuration::choiceMinutes())
        box->addItem(durationText(minutes), minutes);
    box->setCurrentIndex(-1);
    box->setMinimumContentsLength(12);
    return box;
}

void TFrmBaseEditItem::buildPages()
{
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pages"));
    contentLayout()->addWidget(m_pages);
    m_generalPage = buildGeneralPage();
    m_reminderPage = buildReminderPage();
    m_resourcesPage = buildResourcesPage();
    m_attachmentsPage = buildAttachmentsPage();
    m_notePage = buildNotePage();
    m_commentsPage = buildCommentsPage();
    m_watchPage = buildWatchPage();
    m_historyPage = buildHistoryPage();
    m_customFieldsPage = buildCustomFieldsPage();
    m_pages->addTab(m_generalPage, tr("General"));
    m_pages->addTab(m_reminderPage, tr("Reminder"));
    m_pages->addTab(m_resourcesPage, tr("Resources"));
    m_pages->addTab(m_attachmentsPage, tr("Attachments"));
    m_pages->addTab(m_notePage, tr("Note"));
    m_pages->addTab(m_commentsPage, tr("Comments"));
    m_pages->addTab(m_watchPage, tr("Watch List"));
    m_pages->addTab(m_historyPage, tr("History"));
    m_pages->addTab(m_customFieldsPage, tr("Custom Fields"));
    // Pages turn from anywhere in the dialog, the buttons below included, not only from inside
    // the pages.
    const auto turn = [this](int step) {
        const int count = m_pages->count();
        int index = m_pages->currentIndex();
        for (int i = 0; i < count; ++i) {
            index = (index + step + count) % count;
            if (m_pages->isTabVisible(index)) {
                m_pages->setCurrentIndex(index);
                if (QWidget *first = m_pages->currentWidget()->nextInFocusChain();
                    first && m_pages->currentWidget()->isAncestorOf(first))
                    first->setFocus(Qt::TabFocusReason);
                return;
            }
        }
    };
    for (const auto &[key, step] : {std::pair{QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
                                    std::pair{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1},
                                    std::pair{QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
                                    std::pair{QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1}}) {
        auto *action = new QAction(this);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, [turn, step = step] { turn(step); });
        addAction(action);
    }
    m_privateCheck = new QCheckBox(tr("Private"), this);
    m_privateCheck->setVisible(false);
    watchChanges(m_pages);
    connect(m_assignments, &TTableCheckData::changed, this, [this] { setModified(true); });
    connect(m_watch, &TTableCheckData::changed, this, [this] { setModified(true); });
}

QWidget *TFrmBaseEditItem::buildGeneralPage()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    int row = 0;
    const auto label = [](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text);
        l->setBuddy(buddy);
        return l;
    };
    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("Name"));
    m_name->setMaxLength(250);
    grid->addWidget(label(tr("&Name:"), m_name), row, 0);
    grid->addWidget(m_name, row++, 1, 1, 4);

    m_group = new TOvPopupGroupEdit;
    m_group->setObjectName(QStringLiteral("Task Group"));
    TPopupTreeCtrl::TServices pickerServices;
    pickerServices.db = &dm();
    pickerServices.dialogs = &dialogs();
    pickerServices.userId = m_session.currentUserId;
    pickerServices.layoutFile = placementFolder() + QStringLiteral("PopupTaskTree.dsk");
    m_picker = new TPopupTreeCtrl(pickerServices, this);
    m_group->setPicker(m_picker);
    // Closed with or without a pick: a group deleted meanwhile (inside the picker too) leaves
    // the field.
    connect(m_picker, &TPopupTreeCtrl::closed, this, [this] { setGroup(groupId()); });
    grid->addWidget(label(tr("Task &Group:"), m_group), row, 0);
    grid->addWidget(m_group, row++, 1, 1, 4);

    m_workflow = new QComboBox;
    m_workflow->setObjectName(QStringLiteral("Workflow"));
    m_workflowLabel = label(tr("&Workflow"), m_workflow);
    grid->addWidget(m_workflowLabel, row, 0);
    grid->addWidget(m_workflow, row, 1, 1, 2);
    m_status = new QComboBox;
    m_status->setObjectName(QStringLiteral("Status"));
    m_statusLabel = label(tr("&Status:"), m_status);
    grid->addWidget(m_statusLabel, row, 3);
    grid->addWidget(m_status, row++, 4);

    m_priority = new QComboBox;
    m_priority->setObjectName(QStringLiteral("Priority"));
    for (const auto &item : Tdm_service::priorityList())
        m_priority->addItem(item.text, item.value);
    m_priorityLabel = label(tr("&Priority:"), m_priority);
    grid->addWidget(m_priorityLabel, row, 0);
    grid->addWidget(m_priority, row, 1, 1, 2);
    m_complete = new QSpinBox;
    m_complete->setObjectName(QStringLiteral("Complete"));
    m_complete->setRange(0, 100);
    m_complete->setSuffix(QStringLiteral(" %"));
    m_completeLabel = label(tr("C&omplete:"), m_complete);
    grid->addWidget(m_completeLabel, row, 3);
    grid->addWidget(m_complete, row++, 4);

    m_hasDue = new QCheckBox(tr("D&ue Date"));
    m_dueDate = new QDateEdit;
    m_dueDate->setObjectName(QStringLiteral("Due Date"));
    m_dueDate->setCalendarPopup(true);
    grid->addWidget(m_hasDue, row, 0);
    grid->addWidget(m_dueDate, row++, 1, 1, 2);

    auto *dates = new QGroupBox;
    auto *dgrid = new QGridLayout(dates);
    m_hasDateTime = new QCheckBox(tr("&Date&&Time"));
    m_hasDateTime->setObjectName(QStringLiteral("Date&Time"));
    m_allDay = new QCheckBox(tr("A&ll Day"));
    dgrid->addWidget(m_hasDateTime, 0, 0);
    dgrid->addWidget(m_allDay, 0, 1);
    m_startDate = new QDateEdit;
    m_startDate->setObjectName(QStringLiteral("Start Date"));
    m_startDate->setCalendarPopup(true);
    m_startTime = new QTimeEdit;
    m_startTime->setDisplayFormat(QStringLiteral("HH:mm"));
    m_startLabel = label(tr("S&tart Time:"), m_startDate);
    dgrid->addWidget(m_startLabel, 1, 0);
    dgrid->addWidget(m_startDate, 1, 1);
    dgrid->addWidget(m_startTime, 1, 2);
    m_finishDate = new QDateEdit;
    m_finishDate->setObjectName(QStringLiteral("Finish Date"));
    m_finishDate->setCalendarPopup(true);
    m_finishTime = new QTimeEdit;
    m_finishTime->setDisplayFormat(QStringLiteral("HH:mm"));
    m_finishLabel = label(tr("&Finish Time:"), m_finishDate);
    dgrid->addWidget(m_finishLabel, 2, 0);
    dgrid->addWidget(m_finishDate, 2, 1);
    dgrid->addWidget(m_finishTime, 2, 2);
    m_recurrenceButton =
        new QPushButton(QIcon::fromTheme(QStringLiteral("view-refresh")), tr("&Recurrence..."));
    m_recurrenceText = new QLabel;
    m_recurrenceText->setWordWrap(true);
    dgrid->addWidget(m_recurrenceButton, 3, 0);
    dgrid->addWidget(m_recurrenceText, 3, 1, 1, 3);
    dgrid->setColumnStretch(3, 1);
    grid->addWidget(dates, row++, 0, 1, 5);

    m_estimated = makeDurationBox(QStringLiteral("Estimated Time"));
    m_estimatedLabel = label(tr("&Estimated Time:"), m_estimated);
    grid->addWidget(m_estimatedLabel, row, 0);
    grid->addWidget(m_estimated, row, 1, 1, 2);
    m_actual = makeDurationBox(QStringLiteral("Actual Time"));
    m_actualLabel = label(tr("&Actual Time:"), m_actual);
    grid->addWidget(m_actualLabel, row, 3);
    grid->addWidget(m_actual, row++, 4);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(4, 1);

    connect(m_workflow, &QComboBox::activated, this, [this](int index) {
        if (index < 0)
            return;
        m_binding->setWorkflow(m_workflow->itemData(index).toLongLong());
        showStatuses();
    });
    connect(m_status, &QComboBox::activated, this, [this](int index) {
        if (index < 0)
            return;
        m_binding->setStatus(m_status->itemData(index).toLongLong());
        showStatuses();
    });
    connect(m_complete, &QSpinBox::editingFinished, this, [this] {
        if (m_settingBinding || m_complete->value() == m_binding->complete())
            return;
        m_binding->setComplete(m_complete->value());
        showStatuses();
    });
    connect(m_hasDue, &QCheckBox::toggled, m_dueDate, &QWidget::setEnabled);
    connect(m_hasDue, &QCheckBox::toggled, this, [this] { runControlRules(); });
    connect(m_hasDateTime, &QCheckBox::toggled, this, [this] { runControlRules(); });
    connect(m_allDay, &QCheckBox::toggled, this, [this] { runControlRules(); });
    connect(m_startDate, &QDateEdit::dateChanged, this, [this](QDate date) {
        if (date > m_finishDate->date())
            m_finishDate->setDate(date);
    });
    connect(m_finishDate, &QDateEdit::dateChanged, this, [this](QDate date) {
        if (date < m_startDate->date())
            m_startDate->setDate(date);
    });
    connect(m_recurrenceButton, &QPushButton::clicked, this, [this] { editRecurrence(); });
    return page;
}

QWidget *TFrmBaseEditItem::buildReminderPage()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    m_reminder = new QCheckBox(tr("&Reminder"));
    grid->addWidget(m_reminder, 0, 0, 1, 3);
    m_at = new QRadioButton(tr("A&t"));
    m_atDate = new QDateEdit;
    m_atDate->setCalendarPopup(true);
    m_atTime = new QTimeEdit;
    m_atTime->setDisplayFormat(QStringLiteral("HH:mm"));
    grid->addWidget(m_at, 1, 0);
    grid->addWidget(m_atDate, 1, 1);
    grid->addWidget(m_atTime, 1, 2);
    m_before = new QRadioButton(tr("&Before"));
    m_leadTime = makeDurationBox(QStringLiteral("Reminder Before"));
    m_point = new QComboBox;
    m_point->setObjectName(QStringLiteral("Reminder Point"));
    setPoint(PointStart);
    grid->addWidget(m_before, 2, 0);
    grid->addWidget(m_leadTime, 2, 1);
    grid->addWidget(m_point, 2, 2);
    auto *recipientsLabel = new QLabel(tr("Re&sources:"));
    m_recipients = new QListWidget;
    m_recipients->setObjectName(QStringLiteral("Resources"));
    recipientsLabel->setBuddy(m_recipients);
    grid->addWidget(recipientsLabel, 3, 0, Qt::AlignTop);
    grid->addWidget(m_recipients, 3, 1, 1, 2);
    auto *buttons = new QVBoxLayout;
    const auto add = [this, buttons](const QString &text, auto slot) {
        auto *b = new QPushButton(text);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
        m_recipientButtons << b;
        return b;
    };
    add(tr("Select &Owner"), [this] { selectRecipientOwner(); });
    add(tr("Select &Me"), [this] { selectRecipientMe(); });
    add(tr("Select Assi&gnments"), [this] { selectRecipientAssignments(); });
    add(tr("Select A&ll"), [this] { selectAllRecipients(true); });
    add(tr("&Unselect All"), [this] { selectAllRecipients(false); });
    buttons->addStretch();
    grid->addLayout(buttons, 3, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(3, 1);
    connect(m_reminder, &QCheckBox::toggled, this, [this] { runControlRules(); });
    connect(m_at, &QRadioButton::clicked, this, [this] { runControlRules(); });
    connect(m_before, &QRadioButton::clicked, this, [this] { runControlRules(); });
    const auto changed = [this] { m_reminderChanged = true; };
    connect(m_leadTime, &QComboBox::currentTextChanged, this, changed);
    connect(m_point, &QComboBox::currentIndexChanged, this, changed);
    connect(m_atDate, &QDateEdit::dateChanged, this, changed);
    connect(m_atTime, &QTimeEdit::timeChanged, this, changed);
    connect(m_recipients, &QListWidget::itemChanged, this, [this] {
        m_reminderChanged = true;
        setModified(true);
    });
    return page;
}

QWidget *TFrmBaseEditItem::buildResourcesPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    m_assignments = new TTableCheckData(this);
    m_assignments->setHeaders({}, {tr("Name")});
    m_assignmentView = new QTableView;
    m_assignmentView->setObjectName(QStringLiteral("Assignments"));
    // Tab goes on to the next control, as everywhere else in the dialog, not from cell to cell.
    m_assignmentView->setTabKeyNavigation(false);
    m_assignmentView->setModel(m_assignments);
    new TTableCheckController(*m_assignments, *m_assignmentView, this);
    layout->addWidget(m_assignmentView);
    connect(m_assignments, &TTableCheckData::changed, this, [this] { syncRecipients(); });
    return page;
}

QWidget *TFrmBaseEditItem::buildAttachmentsPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    m_attachmentModel = new TAttachmentListDataSource(m_attachmentList, this);
    m_attachmentView = new QTableView;
    m_attachmentView->setObjectName(QStringLiteral("Attachments"));
    // Tab goes on to the next control, as everywhere else in the dialog, not from cell to cell.
    m_attachmentView->setTabKeyNavigation(false);
    m_attachmentView->setModel(new TAttachmentMemData(*m_attachmentModel, this));
    m_attachmentView->setColumnWidth(TAttachmentMemData::ColumnIcon, 28);
    m_attachmentView->setColumnWidth(TAttachmentMemData::ColumnType, 60);
    m_attachmentView->setColumnWidth(TAttachmentMemData::ColumnName, 260);
    m_attachmentView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_attachmentView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_attachmentView->verticalHeader()->hide();
    m_attachmentView->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_attachmentView);
    auto *bar = new QHBoxLayout;
    auto *add = new QPushButton(QIcon::fromTheme(QStringLiteral("list-add")), tr("&New Attachment"));
    add->setAutoDefault(false);
    bar->addWidget(add);
    connect(add, &QPushButton::clicked, this, [this] { newAttachment(); });
    auto *edit = new QPushButton(QIcon::fromTheme(QStringLiteral("document-edit")), tr("&Edit Attachment"));
    edit->setAutoDefault(false);
    bar->addWidget(edit);
    connect(edit, &QPushButton::clicked, this, [this] { editAttachment(); });
    const auto shortcut = [this, page](const QKeySequence &key, auto slot) {
        auto *action = new QAction(page);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(action, &QAction::triggered, this, slot);
        page->addAction(action);
    };
    shortcut(QKeySequence(Qt::Key_Insert), [this] { newAttachment(); });
    shortcut(QKeySequence(Qt::Key_F4), [this] { editAttachment(); });
    shortcut(QKeySequence(Qt::Key_Delete), [this] { deleteAttachment(); });
    connect(m_attachmentView, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            editAttachment();
    });
    auto *del = new QPushButton(QIcon::fromTheme(QStringLiteral("edit-delete")), tr("&Delete Attachment"));
    del->setAutoDefault(false);
    auto *open = new QPushButton(QIcon::fromTheme(QStringLiteral("document-open")), tr("&Open Attachment"));
    open->setAutoDefault(false);
    auto *save = new QPushButton(QIcon::fromTheme(QStringLiteral("document-save-as")), tr("&Save..."));
    save->setAutoDefault(false);
    save->setToolTip(tr("Save attachment file"));
    bar->addWidget(del);
    bar->addWidget(open);
    bar->addWidget(save);
    bar->addStretch();
    layout->addLayout(bar);
    connect(del, &QPushButton::clicked, this, [this] { deleteAttachment(); });
    connect(open, &QPushButton::clicked, this, [this] { openAttachment(); });
    connect(save, &QPushButton::clicked, this, [this] { saveAttachment(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_O), [this] { openAttachment(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_S), [this] { saveAttachment(); });
    // Edit, Delete and Open need an attachment; Save a stored file that was not changed.
    const auto update = [this, edit, del, open, save] {
        TAttachment *a = m_attachmentModel->attachmentAt(m_attachmentView->currentIndex().row());
        for (QPushButton *b : {edit, del, open})
            b->setEnabled(a);
        save->setEnabled(canSaveAttachment(a));
    };
    connect(m_attachmentView->model(), &QAbstractItemModel::modelReset, this, update);
    connect(m_attachmentView->model(), &QAbstractItemModel::rowsInserted, this, update);
    connect(m_attachmentView->model(), &QAbstractItemModel::rowsRemoved, this, update);
    connect(m_attachmentView->model(), &QAbstractItemModel::dataChanged, this, update);
    connect(m_attachmentView->selectionModel(), &QItemSelectionModel::currentChanged, this, update);
    update();
    return page;
}

QWidget *TFrmBaseEditItem::buildNotePage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    m_note = new TOvRichEdit;
    m_note->setObjectName(QStringLiteral("Note"));
    layout->addWidget(m_note);
    return page;
}

QWidget *TFrmBaseEditItem::buildCommentsPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    m_comment = new TOvRichEdit;
    m_comment->setObjectName(QStringLiteral("New Comment"));
    m_comment->setMinimumHeight(120);
    layout->addWidget(m_comment, 1);
    auto *label = new QLabel(tr("&List of comments:"));
    m_commentsView = new QTextBrowser;
    label->setBuddy(m_commentsView);
    layout->addWidget(label);
    layout->addWidget(m_commentsView, 2);
    return page;
}

QWidget *TFrmBaseEditItem::buildWatchPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    m_watch = new TTableCheckData(this);
    m_watch->setHeaders({}, {tr("List of supervisors")});
    m_watchView = new QTableView;
    m_watchView->setObjectName(QStringLiteral("Watch List"));
    // Tab goes on to the next control, as everywhere else in the dialog, not from cell to cell.
    m_watchView->setTabKeyNavigation(false);
    m_watchView->setModel(m_watch);
    m_watchCtrl = new TTableCheckController(*m_watch, *m_watchView, this);
    layout->addWidget(m_watchView);
    auto *bar = new QHBoxLayout;
    auto *all = new QPushButton(tr("&Check All"));
    auto *none = new QPushButton(tr("&Uncheck All"));
    all->setAutoDefault(false);
    none->setAutoDefault(false);
    bar->addWidget(all);
    bar->addWidget(none);
    bar->addStretch();
    layout->addLayout(bar);
    connect(all, &QPushButton::clicked, m_watchCtrl->checkAllAction(), &QAction::trigger);
    connect(none, &QPushButton::clicked, m_watchCtrl->uncheckAllAction(), &QAction::trigger);
    return page;
}

QWidget *TFrmBaseEditItem::buildHistoryPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *label = new QLabel(tr("List of &changes:"));
    m_history = new QTreeWidget;
    m_history->setHeaderHidden(true);
    m_history->setRootIsDecorated(false);
    m_history->setItemsExpandable(false);
    label->setBuddy(m_history);
    m_showComments = new QPushButton(tr("Show Co&mments"));
    m_showComments->setCheckable(true);
    m_showComments->setChecked(true);
    m_showComments->setAutoDefault(false);
    auto *top = new QHBoxLayout;
    top->addWidget(label);
    top->addStretch();
    top->addWidget(m_showComments);
    layout->addLayout(top);
    layout->addWidget(m_history);
    connect(m_showComments, &QPushButton::toggled, this, [this] { loadHistory(); });
    return page;
}

QWidget *TFrmBaseEditItem::buildCustomFieldsPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *label = new QLabel(tr("Custom &fields:"));
    m_cfGrid = new TOvPropertyGrid;
    m_cfGrid->setObjectName(QStringLiteral("vgCF"));
    label->setBuddy(m_cfGrid);
    m_cfRows = new TOvCustomFieldRowsCtrl(*m_cfGrid, this);
    layout->addWidget(label);
    layout->addWidget(m_cfGrid, 1);
    auto *bar = new QHBoxLayout;
    m_cfClear = new QPushButton(QIcon::fromTheme(QStringLiteral("edit-clear")), tr("Clear &Value"));
    m_cfClear->setObjectName(QStringLiteral("ClearCustomField"));
    m_cfClear->setAutoDefault(false);
    m_cfClear->setToolTip(tr("Removes the value of the selected field (Ctrl+Del)"));
    bar->addWidget(m_cfClear);
    bar->addStretch();
    layout->addLayout(bar);
    auto *clear = new QAction(page);
    clear->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    clear->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    page->addAction(clear);
    const auto clearValue = [this] {
        m_cfRows->clearCurrent();
        m_cfClear->setEnabled(m_cfRows->canClearCurrent());
    };
    connect(clear, &QAction::triggered, this, clearValue);
    connect(m_cfClear, &QPushButton::clicked, this, clearValue);
    connect(m_cfRows, &TOvCustomFieldRowsCtrl::changed, this, [this] {
        setModified(true);
        m_cfClear->setEnabled(m_cfRows->canClearCurrent());
    });
    connect(m_cfGrid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { m_cfClear->setEnabled(m_cfRows->canClearCurrent()); });
    m_cfClear->setEnabled(false);
    return page;
}

bool TFrmBaseEditItem::customFieldEditorHasFocus() const
{
    QWidget *focus = QApplication::focusWidget();
    return focus && m_cfGrid->openEditor() && m_cfGrid->isAncestorOf(focus);
}

QStringList TFrmBaseEditItem::storedCustomFieldIds() const
{
    QStringList ids;
    TFbQuery query(dm().tr_r());
    query.execute(QStringLiteral("select id from custom_fields"));
    while (query.next())
        ids << query.value(0).toString();
    return ids;
}

void TFrmBaseEditItem::applyItemType()
{
    // A folder's picker only picks: no new groups, no editing.
    m_picker->setReadOnly(itemType() == ItemFolder);
    const bool status = usesStatus();
    const bool startFinish = usesStartFinish();
    const bool event = itemType() == ItemCalendarEvent;
    for (QWidget *w : {static_cast<QWidget *>(m_statusLabel), static_cast<QWidget *>(m_status),
                       static_cast<QWidget *>(m_priorityLabel), static_cast<QWidget *>(m_priority),
                       static_cast<QWidget *>(m_completeLabel), static_cast<QWidget *>(m_complete),
                       static_cast<QWidget *>(m_hasDue), static_cast<QWidget *>(m_dueDate)})
        w->setVisible(status);
    // A calendar event shows the workflow list, empty.
    m_workflowLabel->setVisible(status || event);
    m_workflow->setVisible(status || event);
    for (QWidget *w : {static_cast<QWidget *>(m_startLabel), static_cast<QWidget *>(m_startDate),
                       static_cast<QWidget *>(m_startTime), static_cast<QWidget *>(m_finishLabel),
                       static_cast<QWidget *>(m_finishDate), static_cast<QWidget *>(m_finishTime),
                       static_cast<QWidget *>(m_allDay)})
        w->setVisible(startFinish);
    m_hasDateTime->setVisible(usesDateTime());
    m_recurrenceButton->setEnabled(usesStartFinish());
    m_recurrenceButton->setVisible(usesDateTime());
    m_recurrenceText->setVisible(usesDateTime());
    m_hasDateTime->parentWidget()->setVisible(usesDateTime());
    for (QWidget *w : {static_cast<QWidget *>(m_estimatedLabel), static_cast<QWidget *>(m_estimated),
                       static_cast<QWidget *>(m_actualLabel), static_cast<QWidget *>(m_actual)})
        w->setVisible(usesDetails());
    const auto showTab = [this](QWidget *page, bool on) {
        m_pages->setTabVisible(m_pages->indexOf(page), on);
    };
    for (QWidget *page :
         {m_reminderPage, m_resourcesPage, m_attachmentsPage, m_notePage, m_commentsPage, m_historyPage})
        showTab(page, usesDetails());
    showTab(m_customFieldsPage, usesCustomFieldsPage());
    if (itemType() == ItemFolder) {
        setMinimumSize(420, 240), resize(520, 300);
    } else {
        // Every page's tab in view, none behind scroll arrows.
        const int tabs = m_pages->tabBar()->sizeHint().width() +
                         2 * m_pages->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 32;
        setMinimumWidth(std::max(600, tabs));
        if (width() < minimumWidth())
            resize(minimumWidth(), height());
    }
}

// Groups and statuses ----------------------------------------------------------------------------

void TFrmBaseEditItem::setGroup(qint64 id)
{
    m_group->setGroup(id, TPopupTreeCtrl::groupName(dm().tr_r(), id));
}

qint64 TFrmBaseEditItem::groupId() const
{
    return m_group->groupId();
}

bool TFrmBaseEditItem::groupUsable(qint64 id)
{
    if (id < 1)
        return false;
    return TFbQuery::scalar(dm().tr_r(),
                            QStringLiteral("select count(*) from tasks where id=:id and task_type=1 and "
                                           "is_delete=0"),
                            {{QStringLiteral("id"), id}})
               .toInt() > 0;
}

void TFrmBaseEditItem::showWorkflows()
{
    m_settingBinding = true;
    m_workflow->clear();
    if (itemType() != ItemCalendarEvent) {
        for (const auto &item : m_binding->workflows().items)
            m_workflow->addItem(item.text, item.value);
        m_workflow->setCurrentIndex(m_workflow->findData(m_binding->workflowId()));
    }
    m_settingBinding = false;
    showStatuses();
}

void TFrmBaseEditItem::showStatuses()
{
    m_settingBinding = true;
    m_status->clear();
    for (const auto &item : m_binding->statuses().items) {
        const TOvStatusData *status = m_statusManager.findStatus(item.value.toLongLong());
        QIcon icon;
        if (status && !status->bitmap.isNull())
            icon = QIcon(QPixmap::fromImage(status->bitmap));
        m_status->addItem(icon, item.text, item.value);
    }
    m_status->setCurrentIndex(m_status->findData(m_binding->statusId()));
    if (m_workflow->findData(m_binding->workflowId()) >= 0)
        m_workflow->setCurrentIndex(m_workflow->findData(m_binding->workflowId()));
    m_complete->setValue(m_binding->complete());
    m_settingBinding = false;
}

// Lists ------------------------------------------------------------------------------------------

void TFrmBaseEditItem::loadAssignments()
{
    if (recordId() > 0) {
        m_assignments->loadFromQuery(
            dm().tr_r(),
            QStringLiteral(
                "select R.id as rid, R.name,A.id as aid  from resources R left join assignments A on "
                "A.id_resource = R.id and A.id_task = %1 where R.is_resource = 1 and R.id<>1 and "
                "R.is_delete=0order by R.name")
                .arg(quint32(recordId())),
            TTableCheckData::CheckLinked);
    } else {
        m_assignments->loadFromQuery(
            dm().tr_r(),
            QStringLiteral("select R.id as rid, R.name,null as aid  from resources R where "
                           "R.is_resource = 1  and R.id<>1 and R.is_delete=0order by R.name"),
            TTableCheckData::CheckNone);
        qint64 resource = -1;
        if (resourceForNew)
            resourceForNew(resource);
        const int row = m_assignments->visibleIndexOf(resource);
        if (row >= 0)
            m_assignments->rows()[row].checked = true;
    }
}

void TFrmBaseEditItem::loadWatchList()
{
    m_watch->loadFromQuery(
        dm().tr_r(),
        QStringLiteral("select R.id as id, R.name as name,TW.id as id_tw from resources R left join "
                       "task_watch TW on TW.id_resource_watch = R.id and TW.id_task=%1 where "
                       "R.id<>1 and R.is_delete = 0 ")
            .arg(quint32(recordId())),
        recordId() > 0 ? TTableCheckData::CheckLinked : TTableCheckData::CheckNone);
}

void TFrmBaseEditItem::syncRecipients()
{
    const QSignalBlocker block(m_recipients);
    const auto &rows = m_assignments->rows();
    for (int i = 0; i < rows.size(); ++i) {
        const auto &row = rows.at(i);
        QListWidgetItem *found = nullptr;
        for (int j = 0; j < m_recipients->count(); ++j)
            if (m_recipients->item(j)->data(Qt::UserRole).toLongLong() == row.id)
                found = m_recipients->item(j);
        if (!found) {
            found = new QListWidgetItem(row.texts.value(0), m_recipients);
            found->setData(Qt::UserRole, row.id);
            found->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            found->setCheckState(Qt::Unchecked);
        }
        found->setData(Qt::UserRole + 1, row.checked);
        QFont font = found->font();
        font.setBold(row.checked);
        found->setFont(font);
    }
    bool anyAssigned = false;
    for (int j = 0; j < m_recipients->count(); ++j)
        anyAssigned = anyAssigned || m_recipients->item(j)->data(Qt::UserRole + 1).toBool();
    if (m_recipientButtons.size() > 2)
        m_recipientButtons.at(2)->setEnabled(anyAssigned && m_recipients->isEnabled());
}

void TFrmBaseEditItem::loadRecipients()
{
    m_recipients->clear();
    syncRecipients();
    if (recordId() <= 0)
        return;
    const QSignalBlocker block(m_recipients);
    TFbQuery query(dm().tr_r());
    query.execute(
        QStringLiteral("select R.id,R.name from TASK_REMINDER_RESOURCE RT left join resources R on R.id = "
                       "RT.id_resource where RT.id_task = %1 and R.is_delete=0")
            .arg(quint32(recordId())));
    while (query.next()) {
        const qint64 id = query.value(0).toLongLong();
        QListWidgetItem *found = nullptr;
        for (int j = 0; j < m_recipients->count(); ++j)
            if (m_recipients->item(j)->data(Qt::UserRole).toLongLong() == id)
                found = m_recipients->item(j);
        if (!found) {
            found = new QListWidgetItem(query.value(1).toString(), m_recipients);
            found->setData(Qt::UserRole, id);
            found->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        }
        found->setCheckState(Qt::Checked);
    }
}

QList<qint64> TFrmBaseEditItem::checkedRecipients() const
{
    QList<qint64> ids;
    for (int j = 0; j < m_recipients->count(); ++j)
        if (m_recipients->item(j)->checkState() == Qt::Checked)
            ids << m_recipients->item(j)->data(Qt::UserRole).toLongLong();
    return ids;
}

void TFrmBaseEditItem::selectRecipientOwner()
{
    for (int j = 0; j < m_recipients->count(); ++j)
        if (m_recipients->item(j)->data(Qt::UserRole).toLongLong() == m_ownerId)
            m_recipients->item(j)->setCheckState(Qt::Checked);
}

void TFrmBaseEditItem::selectRecipientMe()
{
    for (int j = 0; j < m_recipients->count(); ++j)
        if (m_recipients->item(j)->data(Qt::UserRole).toLongLong() == m_session.currentUserId)
            m_recipients->item(j)->setCheckState(Qt::Checked);
}

void TFrmBaseEditItem::selectRecipientAssignments()
{
    syncRecipients();
    for (int j = 0; j < m_recipients->count(); ++j)
        if (m_recipients->item(j)->data(Qt::UserRole + 1).toBool())
            m_recipients->item(j)->setCheckState(Qt::Checked);
}

void TFrmBaseEditItem::selectAllRecipients(bool checked)
{
    for (int j = 0; j < m_recipients->count(); ++j)
        m_recipients->item(j)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void TFrmBaseEditItem::loadHistory()
{
    m_history->clear();
    if (recordId() <= 0)
        return;
    TFbQuery query(dm().tr_r());
    query.execute(
        QStringLiteral("select * from mv_task_log where id_task=:id_task order by date_modified, id"),
        {{QStringLiteral("id_task"), recordId()}});
    QMap<qint64, QTreeWidgetItem *> groups;
    const QLocale locale;
    while (query.next()) {
        const qint64 entry = query.value(QStringLiteral("ID_TASK_LOG")).toLongLong();
        QTreeWidgetItem *group = groups.value(entry);
        if (!group) {
            const QDateTime at = query.value(QStringLiteral("DATE_MODIFIED")).toDateTime();
            group = new QTreeWidgetItem(m_history);
            group->setText(0, QStringLiteral("'%1' at %2")
                                  .arg(query.value(QStringLiteral("DISP_RESOURCE")).toString(),
                                       locale.toString(at, QLocale::ShortFormat)));
            QFont font = group->font(0);
            font.setBold(true);
            group->setFont(0, font);
            groups.insert(entry, group);
        }
        auto *line = new QTreeWidgetItem(group);
        line->setText(0, query.value(QStringLiteral("DESCRIPTION")).toString());
        const QVariant comment = query.value(QStringLiteral("COMMENT_TEXT"));
        if (m_showComments->isChecked() && comment.isValid()) {
            const QStringList lines = rtfToPlainText(comment.toByteArray()).split(QLatin1Char('\n'));
            for (const QString &text : lines.mid(0, 5)) {
                auto *preview = new QTreeWidgetItem(line);
                preview->setText(0, text);
                preview->setForeground(0, palette().color(QPalette::PlaceholderText));
            }
        }
    }
    m_history->expandAll();
}

void TFrmBaseEditItem::loadComments()
{
    m_commentsView->clear();
    if (recordId() <= 0)
        return;
    TFbQuery query(dm().tr_r());
    query.execute(
        QStringLiteral("select * from mv_task_comments where id_task=:id_task order by date_modified"),
        {{QStringLiteral("id_task"), recordId()}});
    QString html;
    const QLocale locale;
    while (query.next()) {
        const QString head =
            QStringLiteral("'%1' at %2")
                .arg(query.value(QStringLiteral("DISP_RESOURCE")).toString(),
                     locale.toString(query.value(QStringLiteral("DATE_MODIFIED")).toDateTime(),
                                     QLocale::ShortFormat));
        QStringList lines = rtfToPlainText(query.value(QStringLiteral("COMMENT_TEXT")).toByteArray())
                                .split(QLatin1Char('\n'))
                                .mid(0, 5);
        for (QString &line : lines)
            line = line.toHtmlEscaped();
        html += QStringLiteral("<p><b>%1</b><br>%2</p>")
                    .arg(head.toHtmlEscaped(), lines.join(QStringLiteral("<br>")));
    }
    m_commentsView->setHtml(html);
}

// Reminder ---------------------------------------------------------------------------------------

void TFrmBaseEditItem::setPoint(int point)
{
    const QSignalBlocker block(m_point);
    m_point->clear();
    m_point->addItem(tr("Start Time"), PointStart);
    m_point->addItem(tr("Finish Time"), PointFinish);
    m_point->addItem(tr("Due Date"), PointDue);
    m_point->setCurrentIndex(m_point->findData(point));
}

int TFrmBaseEditItem::point() const
{
    return m_point->currentIndex() < 0 ? PointStart : m_point->currentData().toInt();
}

QDateTime TFrmBaseEditItem::reminderMoment() const
{
    if (!m_reminder->isChecked())
        return {};
    if (m_at->isChecked())
        return QDateTime(m_atDate->date(), m_atTime->time());
    QDateTime base;
    switch (point()) {
    case PointFinish:
        base = finishValue();
        break;
    case PointDue:
        base = QDateTime(m_dueDate->date(), QTime(0, 0));
        break;
    default:
        base = startValue();
    }
    return base.addSecs(qint64(minutesOf(m_leadTime)) * -60);
}

double TFrmBaseEditItem::reminderTime() const
{
    const QDateTime moment = reminderMoment();
    return moment.isValid() ? toDays(moment) : 0;
}

// Control rules ----------------------------------------------------------------------------------

void TFrmBaseEditItem::runControlRules()
{
    setModified(true);
    m_reminderChanged = true;
    if (!m_hasDateTime->isChecked())
        m_recurring = false;
    const bool dateTime = m_hasDateTime->isChecked();
    if (usesDateTime()) {
        const bool recurrenceOn = dateTime && usesStartFinish();
        m_recurrenceButton->setEnabled(recurrenceOn);
        m_recurrenceText->setEnabled(recurrenceOn);
        const bool datesOn = !m_recurring && recurrenceOn;
        for (QWidget *w : {static_cast<QWidget *>(m_startDate), static_cast<QWidget *>(m_startTime),
                           static_cast<QWidget *>(m_finishDate), static_cast<QWidget *>(m_finishTime),
                           static_cast<QWidget *>(m_allDay)})
            w->setEnabled(datesOn);
        m_startTime->setVisible(usesStartFinish() && !m_allDay->isChecked());
        m_finishTime->setVisible(usesStartFinish() && !m_allDay->isChecked());
        const QString summary = recurrenceSummary();
        m_recurrenceText->setText(summary);
        m_recurrenceText->setVisible(m_recurring);
        m_recurrenceButton->setToolTip(summary);
    }
    const bool reminder = m_reminder->isChecked();
    m_at->setEnabled(reminder && !(m_recurring && dateTime));
    m_before->setEnabled(reminder);
    if (!m_at->isChecked() && !m_before->isChecked())
        m_at->setChecked(true);
    if (m_recurring && m_at->isChecked())
        m_before->setChecked(true);
    const bool at = m_at->isChecked() && m_at->isEnabled();
    const bool before = m_before->isChecked() && m_before->isEnabled();
    m_atDate->setEnabled(at);
    m_atTime->setEnabled(at);
    m_leadTime->setEnabled(before);
    m_point->setEnabled(before);
    m_recipients->setEnabled(reminder);
    for (QPushButton *b : std::as_const(m_recipientButtons))
        b->setEnabled(reminder);
    syncRecipients();
    m_dueDate->setEnabled(m_hasDue->isChecked());
}

QString TFrmBaseEditItem::recurrenceSummary() const
{
    if (!m_recurring)
        return {};
    const QLocale locale;
    const QDateTime start = startValue();
    const QDateTime finish = finishValue();
    const double span = start.msecsTo(finish) / 86400000.0;
    QString text =
        m_rule->text() + QStringLiteral(" from ") + locale.toString(start.time(), QLocale::ShortFormat);
    if (span < 1)
        text += QStringLiteral(" to ") + locale.toString(finish.time(), QLocale::ShortFormat);
    else if (finish.time() >= start.time())
        text += QStringLiteral(" for ") + durationText(int(std::lround(span * MinutesPerDay)));
    else
        text += QStringLiteral(" to ") + locale.toString(finish.time(), QLocale::ShortFormat);
    return text;
}

void TFrmBaseEditItem::editRecurrence()
{
    QTime startTime = m_allDay->isChecked() ? QTime(0, 0) : m_startTime->time();
    double span = startValue().msecsTo(finishValue()) / 86400000.0;
    // A pattern not yet in force starts on the item's start day.
    if (!m_recurring)
        m_rule->range().setStart(m_startDate->date());
    int result = 0;
    if (m_recurrenceEditor) {
        result = m_recurrenceEditor(startTime, span, *m_rule, m_recurring);
    } else {
        bool removed = m_recurring;
        if (TFrmEditRecurrence::editRecurrence(dialogs(), *m_rule, startTime, span, removed, this))
            result = removed ? 2 : 1;
    }
    if (result == 0)
        return;
    if (result == 2) {
        m_recurring = false;
    } else {
        const QDate first = QDate(1899, 12, 30).addDays(m_rule->activeRule().firstOccurrence());
        const QDateTime start(first, startTime);
        const QDateTime finish = start.addMSecs(qint64(std::llround(span * 86400000.0)));
        withoutModifying([&] {
            m_startTime->setTime(startTime);
            m_startDate->setDate(first);
            m_finishDate->setDate(finish.date());
            m_finishTime->setTime(finish.time());
            m_allDay->setChecked(false);
            if (startTime == QTime(0, 0) && finish.time() == QTime(0, 0)) {
                m_allDay->setChecked(true);
                m_finishDate->setDate(finish.date().addDays(-1));
            }
        });
        m_recurring = true;
    }
    runControlRules();
}

QDateTime TFrmBaseEditItem::startValue() const
{
    if (m_allDay->isChecked())
        return QDateTime(m_startDate->date(), QTime(0, 0));
    return QDateTime(m_startDate->date(), QTime(m_startTime->time().hour(), m_startTime->time().minute()));
}

QDateTime TFrmBaseEditItem::finishValue() const
{
    if (m_allDay->isChecked())
        return QDateTime(m_finishDate->date().addDays(1), QTime(0, 0));
    return QDateTime(m_finishDate->date(), QTime(m_finishTime->time().hour(), m_finishTime->time().minute()));
}

int TFrmBaseEditItem::minutesOf(const QComboBox *box) const
{
    return parseDuration(box->currentText());
}

void TFrmBaseEditItem::setMinutes(QComboBox *box, int minutes)
{
    const int index = box->findData(minutes);
    if (index >= 0)
        box->setCurrentIndex(index);
    else
        box->setEditText(durationText(minutes));
}

// Attachments ------------------------------------------------------------------------------------

void TFrmBaseEditItem::newAttachment()
{
    TAttachmentDataObject values;
    if (!TFrmEditAttachment::editAttachment(dialogs(), values, true, false, m_maxAttachmentMb, this))
        return;
    addAttachment(values.type == TAttachmentDataObject::TypeFile, values.url, values.description);
}

void TFrmBaseEditItem::editAttachment()
{
    TAttachment *a = m_attachmentModel->attachmentAt(m_attachmentView->currentIndex().row());
    if (!a)
        return;
    TAttachmentDataObject values;
    values.type = a->isFile() ? TAttachmentDataObject::TypeFile : TAttachmentDataObject::TypeLink;
    values.url = a->name();
    values.description = a->note();
    const bool locked = a->isFile() && a->id() > 0 && a->state() != TAttachment::StateNew;
    if (!TFrmEditAttachment::editAttachment(dialogs(), values, false, locked, m_maxAttachmentMb, this))
        return;
    if (!locked) {
        a->setKindFlag(values.type == TAttachmentDataObject::TypeFile ? TAttachment::KindFile
                                                                      : TAttachment::KindLink);
        a->setName(values.url);
    }
    a->setNote(values.description);
    m_attachmentModel->reload();
    setModified(true);
}

bool TFrmBaseEditItem::canSaveAttachment(const TAttachment *a)
{
    return a && a->isFile() && a->state() == TAttachment::StateUnchanged && a->id() > 0;
}

void TFrmBaseEditItem::openAttachment()
{
    TAttachment *a = m_attachmentModel->attachmentAt(m_attachmentView->currentIndex().row());
    if (!a)
        return;
    if (canSaveAttachment(a))
        TOvAttachmentStore(dm()).openAttachment(a->id());
    else if (a->isFile())
        QDesktopServices::openUrl(QUrl::fromLocalFile(a->name()));
    else
        QDesktopServices::openUrl(QUrl::fromUserInput(a->name()));
}

void TFrmBaseEditItem::saveAttachment()
{
    TAttachment *a = m_attachmentModel->attachmentAt(m_attachmentView->currentIndex().row());
    if (canSaveAttachment(a))
        TOvAttachmentStore(dm()).saveAttachment(a->id());
}

void TFrmBaseEditItem::deleteAttachment()
{
    const int row = m_attachmentView->currentIndex().row();
    if (row < 0 || !m_attachmentModel->attachmentAt(row))
        return;
    m_attachmentModel->deleteRecord(row);
    setModified(true);
}

void TFrmBaseEditItem::addAttachment(bool isFile, const QString &name, const QString &note)
{
    const int row = m_attachmentModel->appendRecord();
    TAttachment *a = m_attachmentModel->attachmentAt(row);
    a->setKindFlag(isFile ? TAttachment::KindFile : TAttachment::KindLink);
    a->setName(name);
    a->setNote(note);
    a->setState(TAttachment::StateNew);
    m_attachmentModel->reload();
    m_attachmentView->setCurrentIndex(m_attachmentView->model()->index(m_attachmentModel->rowOf(a), 0));
    setModified(true);
}

// Virtual operations -----------------------------------------------------------------------------

bool TFrmBaseEditItem::recordExists(qint64 id)
{
    try {
        return TFbQuery::scalar(dm().tr_r(),
                                QStringLiteral("select count(*) from %1 where id=%2 and is_delete=0")
                                    .arg(targetTable())
                                    .arg(quint32(id)))
                   .toLongLong() > 0;
    } catch (const TOvSilentAbort &) {
        throw;
    } catch (const std::exception &) {
        return false;
    }
}

void TFrmBaseEditItem::readPlacement(QSettings &file)
{
    TFrmBaseEdit::readPlacement(file);
    file.beginGroup(QStringLiteral("Default"));
    m_defaultGroup = file.value(QStringLiteral("id_parent"), 0).toLongLong();
    m_showComments->setChecked(file.value(QStringLiteral("TaskLog_ViewComments"), true).toBool());
    bool ok = false;
    const int captionWidth = file.value(QStringLiteral("vgCF_Pos")).toInt(&ok);
    if (ok && captionWidth > 0)
        m_cfCaptionWidth = captionWidth, m_cfGrid->setRowHeaderWidth(captionWidth);
    file.endGroup();
}

void TFrmBaseEditItem::writePlacement(QSettings &file) const
{
    TFrmBaseEdit::writePlacement(file);
    file.beginGroup(QStringLiteral("Default"));
    if (groupId() > 0)
        file.setValue(QStringLiteral("id_parent"), groupId());
    file.setValue(QStringLiteral("TaskLog_ViewComments"), m_showComments->isChecked());
    file.setValue(QStringLiteral("vgCF_Pos"), m_cfGrid->rowHeaderWidth());
    file.endGroup();
}

void TFrmBaseEditItem::clearFields()
{
    applyItemType();
    m_calendarEntryId = -1;
    m_originalGroup = -1;
    m_loadedStatus = -1;
    m_draft = false;
    m_ownerId = m_session.currentUserId;
    m_done = 0;
    m_taskNumber = 0;
    m_recurring = false;
    m_private = false;
    m_estimatedCarried = m_actualCarried = 0;
    m_name->clear();
    if (m_defaultGroup == 0) {
        QSettings file(placementFile(), QSettings::IniFormat);
        m_defaultGroup = file.value(QStringLiteral("Default/id_parent"), 0).toLongLong();
    }
    qint64 group = -1;
    if (parentForNew)
        parentForNew(group);
    if (group < 1)
        group = groupUsable(m_defaultGroup) ? m_defaultGroup : dm().rootTaskId();
    setGroup(group);
    setMinutes(m_estimated, 0);
    setMinutes(m_actual, 0);
    showPriority(500);
    qint64 workflow = -1;
    if (workflowForNew)
        workflowForNew(workflow);
    if (usesStatus())
        m_binding->startNewTask(workflow);
    showWorkflows();
    m_complete->setValue(0);
    bool hasDateTime = false;
    bool allDay = false;
    QDateTime start = QDateTime::currentDateTime();
    start.setTime(QTime(start.time().hour(), start.time().minute()));
    QDateTime finish = start.addSecs(30 * 60);
    if (datesForNew)
        datesForNew(hasDateTime, start, allDay, finish);
    m_hasDateTime->setChecked(hasDateTime);
    m_allDay->setChecked(allDay);
    m_startDate->setDate(start.date());
    m_startTime->setTime(start.time());
    m_finishDate->setDate(allDay ? finish.date().addDays(-1) : finish.date());
    m_finishTime->setTime(finish.time());
    m_dueDate->setDate(finish.date());
    m_hasDue->setChecked(false);
    m_note->clear();
    loadAssignments();
    m_recipients->clear();
    syncRecipients();
    m_reminder->setChecked(false);
    m_at->setChecked(true);
    m_atDate->setDate(QDate::currentDate());
    m_atTime->setTime(QTime::currentTime());
    setMinutes(m_leadTime, 5);
    setPoint(PointStart);
    m_privateCheck->setChecked(false);
    loadWatchList();
    m_history->clear();
    m_commentsView->clear();
    m_comment->clear();
    m_attachmentList.clear();
    m_attachmentModel->reload();
    m_cfValues.reset();
    if (usesCustomFields()) {
        m_cfValues = std::make_unique<TOvCustomFieldValues>(*m_cfManager);
        m_cfValues->setDefaults();
    }
    m_cfRows->setValues(m_cfValues.get(), m_cfManager);
    if (m_cfCaptionWidth <= 0) {
        // Wide enough for the longest caption, within reason.
        int widest = 0;
        if (m_cfValues)
            for (const TOvCustomFieldRow &row : m_cfValues->rows())
                widest = std::max(widest, m_cfGrid->fontMetrics().horizontalAdvance(row.caption()));
        m_cfGrid->setRowHeaderWidth(std::clamp(widest + 28, 140, 320));
    }
    m_pages->setCurrentWidget(m_generalPage);
    m_name->setFocus();
    runControlRules();
}

void TFrmBaseEditItem::afterCopyLoaded()
{
    m_calendarEntryId = -1;
    m_draft = false;
    m_ownerId = m_session.currentUserId;
    m_done = 0;
    m_taskNumber = 0;
    m_history->clear();
    m_commentsView->clear();
    m_assignments->forgetLinks();
    m_watch->forgetLinks();
    TOvAttachmentStore(dm()).makeNew(m_attachmentList, QDir::tempPath());
    m_attachmentModel->reload();
    m_reminderChanged = false;
}

void TFrmBaseEditItem::showPriority(int priority)
{
    // A stored value that is none of the six levels (written by an import or another program)
    // is offered as its number, in its place among them, so that saving other changes keeps it.
    const TOvValueList &levels = Tdm_service::priorityList();
    for (int i = m_priority->count() - 1; i >= 0; --i) {
        const int shown = m_priority->itemData(i).toInt();
        if (std::none_of(levels.cbegin(), levels.cend(),
                         [shown](const TOvValueItem &level) { return level.value.toInt() == shown; }))
            m_priority->removeItem(i);
    }
    int index = m_priority->findData(priority);
    if (index < 0) {
        index = 0;
        while (index < m_priority->count() && m_priority->itemData(index).toInt() > priority)
            ++index;
        m_priority->insertItem(index, QString::number(priority), priority);
    }
    m_priority->setCurrentIndex(index);
}

void TFrmBaseEditItem::loadFields()
{
    // The root is the invisible top of the tree: it has no group to be saved in, and its name
    // has a command of its own. Refused here, before anything can be changed.
    if (recordId() > 0 && recordId() == dm().rootTaskId())
        throw TOvError(RootGroupText);
    const TFbQuery &q = readQuery();
    const auto value = [&q](const char *name) { return q.value(QString::fromLatin1(name)); };
    m_done = value("DONE").toInt();
    if (usesStartFinish()) {
        m_calendarEntryId = value("ID_EVENT").isValid() ? value("ID_EVENT").toLongLong() : -1;
        m_taskNumber = value("TASK_NUMBER").toLongLong();
        m_draft = value("IS_DRAFT_MODE").toInt() == 1;
        setWindowTitle(QStringLiteral("%1(#%2)").arg(editCaption()).arg(m_taskNumber));
    }
    m_name->setText(value("NAME").toString());
    m_originalGroup = value("ID_PARENT").toLongLong();
    setGroup(m_originalGroup);
    const int estimated = int(std::lround(value("ESTIMATED_TIME").toDouble() * MinutesPerDay));
    const int actual = int(std::lround(value("ACTUAL_TIME").toDouble() * MinutesPerDay));
    m_estimatedCarried = estimated;
    m_actualCarried = actual;
    setMinutes(m_estimated, estimated);
    setMinutes(m_actual, actual);
    showPriority(value("PRIORITY").toInt());
    m_loadedStatus = value("ID_STATUS").isValid() ? value("ID_STATUS").toLongLong() : -1;
    if (usesStatus()) {
        m_binding->startExistingTask(m_loadedStatus, value("COMPLETE").toInt());
        showWorkflows();
    }
    m_hasDue->setChecked(value("IS_HAVE_DUEDATE").toInt() == 1);
    if (value("DUE_DATE").isValid())
        m_dueDate->setDate(value("DUE_DATE").toDateTime().date());
    m_hasDateTime->setChecked(value("IS_HAVE_DATETIME").toInt() == 1);
    m_recurring = value("IS_RECURRENCE").toInt() == 1;
    const QVariant rule = value("RECURRENCE");
    if (rule.isValid() && !rule.toByteArray().isEmpty()) {
        try {
            m_rule->loadFromBytes(rule.toByteArray());
        } catch (const std::exception &) {
            // A damaged pattern opens as the default one; saving writes a sound one.
        }
    }
    const bool allDay = value("IS_ALL_DAY_TASK").toInt() == 1;
    m_allDay->setChecked(allDay);
    const QDateTime begin = value("BEGIN_DATE").toDateTime();
    const QDateTime end = value("END_DATE").toDateTime();
    if (begin.isValid()) {
        m_startDate->setDate(begin.date());
        m_startTime->setTime(begin.time());
    }
    if (end.isValid()) {
        m_finishDate->setDate(end.date().addDays(allDay ? -1 : 0));
        m_finishTime->setTime(end.time());
    }
    m_note->setRtf(value("NOTE").toByteArray());
    m_ownerId = value("ID_OWNER").toLongLong();
    m_private = value("IS_PRIVATE").toInt() == 1;
    m_privateCheck->setChecked(m_private);
    m_privateCheck->setEnabled(m_ownerId == m_session.currentUserId);
    m_reminder->setChecked(value("IS_HAVEREMINDER").toInt() == 1);
    const QDateTime at = value("REMINDER_AT").toDateTime();
    if (at.isValid()) {
        m_atDate->setDate(at.date());
        m_atTime->setTime(at.time());
    }
    setPoint(value("REMINDER_BEFORE_TYPE").isValid() ? value("REMINDER_BEFORE_TYPE").toInt() : PointStart);
    setMinutes(m_leadTime, int(std::lround(value("REMINDER_BEFORE").toDouble() * MinutesPerDay)));
    const int type = value("REMINDER_TYPE").toInt();
    if (type == 2)
        m_before->setChecked(true);
    else
        m_at->setChecked(true);
}

void TFrmBaseEditItem::loadDetails()
{
    loadHistory();
    loadComments();
    loadWatchList();
    loadAssignments();
    TOvAttachmentStore(dm()).load(m_attachmentList, recordId());
    m_attachmentModel->reload();
    loadRecipients();
    if (m_cfValues) {
        m_cfValues->load(dm().tr_r(), recordId());
        m_cfRows->showValues();
    }
    runControlRules();
    m_reminderChanged = false;
}

TOvCheck TFrmBaseEditItem::validate()
{
    if (m_name->text().trimmed().isEmpty())
        return TOvCheck::fill(QStringLiteral("Name"));
    const qint64 group = groupId();
    if (group < 1)
        return TOvCheck::fill(QStringLiteral("Task Group"));
    const QString groupControl = QStringLiteral("Task Group");
    if (editing() && group == recordId())
        return {InvalidGroupText, groupControl};
    const qint64 user = m_session.currentUserId;
    if (editing() && !TOvPermissions(dm()).checkParentForTask(recordId(), group))
        return {InvalidGroupText, groupControl};
    if (editing() && !TOvPermissions(dm()).checkEditable(recordId(), user))
        return {NoEditRightsText, {}};
    if (editing() && group != m_originalGroup &&
        (!TOvPermissions(dm()).checkCreate(group, user) ||
         !TOvPermissions(dm()).checkDelete(m_originalGroup, user)))
        return {NoMoveRightsText, {}};
    if (!editing() && !TOvPermissions(dm()).checkCreate(group, user))
        return {NoCreateRightsText, {}};
    if (usesStatus() && m_priority->currentIndex() < 0)
        return TOvCheck::fill(QStringLiteral("Priority"));
    if (usesStatus() && m_status->currentIndex() < 0)
        return TOvCheck::fill(QStringLiteral("Status"));
    // A duration that does not read would be stored as none.
    if (usesDetails()) {
        for (QComboBox *box : {m_estimated, m_actual, m_leadTime}) {
            bool ok = false;
            parseDuration(box->currentText(), &ok);
            if (!ok)
                return {InvalidDurationText, box->objectName()};
        }
    }
    if (usesStartFinish() && m_hasDateTime->isChecked()) {
        const qint64 spanSecs = startValue().secsTo(finishValue());
        if (spanSecs < 60 || spanSecs > qint64(3650) * 86400)
            return {InvalidPeriodText, QStringLiteral("Finish Date")};
    }
    if (usesDetails() && m_reminder->isChecked() && m_before->isChecked()) {
        const int p = point();
        if (!m_hasDateTime->isChecked() && (p == PointStart || p == PointFinish))
            return {InvalidReminderText, QStringLiteral("Reminder Point")};
        if (!m_hasDue->isChecked() && p == PointDue)
            return {InvalidReminderText, QStringLiteral("Reminder Point")};
    }
    if (usesDetails() && m_reminder->isChecked() && checkedRecipients().isEmpty())
        return {NoReminderResourcesText, QStringLiteral("Resources")};
    if (usesDetails() && !m_attachmentList.checkFiles())
        return {MissingAttachmentText, QStringLiteral("Attachments")};
    // Required fields are checked where the user sees them: an editor without the page could
    // never be saved for a required field without a default.
    if (m_cfValues && usesCustomFieldsPage()) {
        m_cfRows->readValues();
        QString message;
        const int row = m_cfValues->validate(&message);
        if (row >= 0) {
            m_pages->setCurrentWidget(m_customFieldsPage);
            m_cfRows->focusRow(row);
            QTimer::singleShot(0, this, [this, row] { m_cfRows->focusRow(row); });
            return {message, m_cfGrid->objectName()};
        }
    }
    return {};
}

qint64 TFrmBaseEditItem::nextTaskNumber()
{
    return TFbQuery::scalar(dm().tr_r(),
                            QStringLiteral("select gen_id(GEN_TASK_NUMBER, 1) from rdb$database"))
        .toLongLong();
}

void TFrmBaseEditItem::fillStatement()
{
    TSQLBuilder &b = builder();
    b.setInteger(QStringLiteral("done"), m_done ? 1 : 0);
    if (m_taskNumber == 0)
        m_taskNumber = nextTaskNumber();
    b.setInteger(QStringLiteral("task_number"), m_taskNumber);
    b.setInteger(QStringLiteral("task_type"), itemType());
    if (!editing())
        b.setInteger(QStringLiteral("id_owner"), m_session.currentUserId);
    b.setString(QStringLiteral("name"), m_name->text().trimmed());
    b.setInteger(QStringLiteral("id_parent"), groupId());
    const int estimated = usesDetails() ? minutesOf(m_estimated) : m_estimatedCarried;
    const int actual = usesDetails() ? minutesOf(m_actual) : m_actualCarried;
    b.setFloat(QStringLiteral("estimated_time"), estimated / MinutesPerDay);
    b.setFloat(QStringLiteral("actual_time"), actual / MinutesPerDay);
    if (usesStatus()) {
        b.setInteger(QStringLiteral("priority"), m_priority->currentData().toInt());
        b.setInteger(QStringLiteral("id_status"), m_binding->statusId());
        b.setInteger(QStringLiteral("complete"), m_complete->value());
        b.setInteger(QStringLiteral("is_have_duedate"), m_hasDue->isChecked() ? 1 : 0);
        b.setDateTime(QStringLiteral("due_date"), QDateTime(m_dueDate->date(), QTime(0, 0)),
                      TSQLBuilder::DateAndTime);
    }
    if (usesDateTime())
        b.setInteger(QStringLiteral("is_recurrence"), m_recurring ? 1 : 0);
    if (usesStartFinish()) {
        b.setInteger(QStringLiteral("is_all_day_task"), m_allDay->isChecked() ? 1 : 0);
        b.setDateTime(QStringLiteral("begin_date"), startValue(), TSQLBuilder::DateAndTime);
        b.setDateTime(QStringLiteral("end_date"), finishValue(), TSQLBuilder::DateAndTime);
    }
    if (usesDateTime())
        b.setInteger(QStringLiteral("is_have_datetime"), m_hasDateTime->isChecked() ? 1 : 0);
    b.setInteger(QStringLiteral("is_private"), m_private ? 1 : 0);
    if (usesDetails()) {
        b.setInteger(QStringLiteral("is_havereminder"), m_reminder->isChecked() ? 1 : 0);
        b.setDateTime(QStringLiteral("reminder_at"), QDateTime(m_atDate->date(), m_atTime->time()),
                      TSQLBuilder::DateAndTime);
        b.setInteger(QStringLiteral("reminder_before_type"), point());
        b.setCurrency(QStringLiteral("reminder_before"),
                      std::round(minutesOf(m_leadTime) / MinutesPerDay * 10000) / 10000);
        b.setInteger(QStringLiteral("reminder_type"), m_at->isChecked() ? 1 : 2);
    }
}

void TFrmBaseEditItem::addStatements()
{
    const qint64 id = recordId();
    TOvResourceNames assigned, removed, affected;
    TSQLBuilder b;
    for (const auto &row : m_assignments->rows()) {
        const bool stored = row.linkId.isValid() && !row.linkId.isNull();
        if (row.checked && !stored) {
            b.reset();
            b.setTableName(QStringLiteral("assignments"));
            b.setInteger(QStringLiteral("id_task"), id);
            b.setInteger(QStringLiteral("id_resource"), row.id);
            addStatement(b.buildInsert());
            assigned.insert(row.id, row.texts.value(0));
        } else if (!row.checked && stored) {
            addStatement(QStringLiteral("delete from assignments where id=%1").arg(row.linkId.toLongLong()));
            removed.insert(row.id, row.texts.value(0));
        }
        if (row.checked)
            affected.insert(row.id, row.texts.value(0));
    }
    for (auto it = removed.cbegin(); it != removed.cend(); ++it)
        affected.insert(it.key(), it.value());
    addStatement(QStringLiteral("execute procedure SP_CHECK_UNASSIGNED(%1)").arg(quint32(id)));

    for (const auto &row : m_watch->rows()) {
        const bool stored = row.linkId.isValid() && !row.linkId.isNull();
        if (!row.checked && stored) {
            addStatement(QStringLiteral("delete from task_watch where id=%1").arg(row.linkId.toLongLong()));
        } else if (row.checked && !stored) {
            b.reset();
            b.setTableName(QStringLiteral("task_watch"));
            b.setInteger(QStringLiteral("id_resource_watch"), row.id);
            b.setInteger(QStringLiteral("id_task"), id);
            addStatement(b.buildInsert());
        }
    }

    if (usesDetails()) {
        const QList<qint64> checked = checkedRecipients();
        const double time = reminderTime();
        if (checked.isEmpty()) {
            addStatement(
                QStringLiteral("delete from TASK_REMINDER_RESOURCE where id_task=%1").arg(quint32(id)));
        } else {
            QSet<qint64> have;
            bool kept = false;
            if (editing()) {
                TFbQuery query(dm().tr_r());
                query.execute(
                    QStringLiteral("select RT.id,R.id,R.name from TASK_REMINDER_RESOURCE RT left join "
                                   "resources R on R.id = RT.id_resource where RT.id_task = %1 and "
                                   "R.is_delete=0")
                        .arg(quint32(id)));
                while (query.next()) {
                    const qint64 resource = query.value(1).toLongLong();
                    if (!checked.contains(resource)) {
                        addStatement(QStringLiteral("delete from TASK_REMINDER_RESOURCE where id=%1")
                                         .arg(query.value(0).toLongLong()));
                    } else {
                        have.insert(resource);
                        kept = true;
                    }
                }
            }
            for (qint64 resource : checked) {
                if (have.contains(resource))
                    continue;
                b.reset();
                b.setTableName(QStringLiteral("TASK_REMINDER_RESOURCE"));
                b.setInteger(QStringLiteral("id_task"), id);
                b.setInteger(QStringLiteral("id_resource"), resource);
                b.setDateTime(QStringLiteral("reminder_time"), time, TSQLBuilder::DateAndTime);
                b.setInteger(QStringLiteral("is_active"), 1);
                addStatement(b.buildInsert());
            }
            const int complete = usesStatus() ? m_complete->value() : 0;
            if (complete < 100 && m_reminderChanged && kept && editing() && m_reminder->isChecked() &&
                dialogs().confirm(UpdateReminderQuestion)) {
                b.reset();
                b.setTableName(QStringLiteral("TASK_REMINDER_RESOURCE"));
                b.setDateTime(QStringLiteral("reminder_time"), time, TSQLBuilder::DateAndTime);
                b.setInteger(QStringLiteral("is_active"), 1);
                b.setWhereText(QStringLiteral("id_task=%1").arg(quint32(id)));
                addStatement(b.buildUpdate());
            }
            if (complete == 100 || !m_reminder->isChecked())
                addStatement(QStringLiteral("update TASK_REMINDER_RESOURCE set is_active=0 where id_task=%1")
                                 .arg(quint32(id)));
        }
    }

    // Fields another administrator deleted meanwhile have no definition row: nothing of them is
    // written or logged.
    QStringList storedFields;
    if (m_cfValues) {
        m_cfRows->readValues();
        storedFields = storedCustomFieldIds();
        const auto isStored = [&storedFields](const QString &fieldId) {
            return storedFields.contains(fieldId, Qt::CaseInsensitive);
        };
        for (const QString &sql : m_cfValues->buildStatements(id, isStored))
            addStatement(sql);
    }

    writeChangeLog(assigned, removed, affected, storedFields);

    if (usesDateTime() && !m_hasDateTime->isChecked() && editing() && m_calendarEntryId > 0)
        addStatement(
            QStringLiteral("delete from calendar_events where id=%1").arg(quint32(m_calendarEntryId)));
}

void TFrmBaseEditItem::writeChangeLog(const TOvResourceNames &assigned, const TOvResourceNames &removed,
                                      const TOvResourceNames &affected, const QStringList &storedFields)
{
    TNotifyLogCtrl &log = changeLog();
    const qint64 id = recordId();
    const qint64 group = groupId();
    const TOvStatusData *status = usesStatus() ? m_statusManager.findStatus(m_binding->statusId()) : nullptr;
    const bool draftNow = status && status->isDraftMode;
    log.clearChanges();
    if (editing()) {
        TFbQuery old(dm().tr_r());
        old.execute(QStringLiteral("select * from %1 where id=%2").arg(sourceView()).arg(quint32(id)));
        if (old.next()) {
            const auto v = [&old](const char *name) { return old.value(QString::fromLatin1(name)); };
            log.compareName(v("NAME").toString(), m_name->text().trimmed());
            if (usesStatus()) {
                log.comparePriority(v("PRIORITY").toInt(), m_priority->currentData().toInt());
                log.compareStatus(v("ID_STATUS").toLongLong(), m_binding->statusId());
                log.compareComplete(v("COMPLETE").toDouble(), m_complete->value());
            }
            log.compareParent(v("ID_PARENT").toLongLong(), group, v("DISP_PARENT").toString(),
                              m_group->currentText().trimmed());
            if (usesDetails()) {
                log.compareEstimatedTime(v("ESTIMATED_TIME").toDouble(),
                                         minutesOf(m_estimated) / MinutesPerDay);
                log.compareActualTime(v("ACTUAL_TIME").toDouble(), minutesOf(m_actual) / MinutesPerDay);
            }
            if (usesStartFinish()) {
                const bool oldDt = v("IS_HAVE_DATETIME").toInt() == 1;
                const bool oldAllDay = v("IS_ALL_DAY_TASK").toInt() == 1;
                const bool dt = m_hasDateTime->isChecked();
                const bool allDay = m_allDay->isChecked();
                log.compareBeginDate(TOvLogDate::from(oldDt, v("BEGIN_DATE").toDateTime(), !oldAllDay),
                                     TOvLogDate::from(dt, startValue(), !allDay));
                log.compareEndDate(TOvLogDate::from(oldDt, v("END_DATE").toDateTime(), !oldAllDay),
                                   TOvLogDate::from(dt, finishValue(), !allDay));
            }
            if (usesStatus())
                log.compareDueDate(
                    TOvLogDate::from(v("IS_HAVE_DUEDATE").toInt() == 1, v("DUE_DATE").toDateTime(), false),
                    TOvLogDate::from(m_hasDue->isChecked(), QDateTime(m_dueDate->date(), QTime(0, 0)),
                                     false));
            if (usesDetails()) {
                const QString oldPlain = v("NOTE_PLAIN").toString();
                const QString newPlain = m_note->isEmpty() ? QString() : m_note->plainText();
                if (oldPlain != newPlain)
                    log.compareNote(oldPlain, newPlain);
                for (int i = 0; i < m_attachmentList.count(); ++i)
                    if (m_attachmentList.at(i)->state() != TAttachment::StateUnchanged) {
                        log.attachmentChanged();
                        break;
                    }
            }
            if (m_cfValues) {
                TOvCustomFieldValues stored(*m_cfManager);
                stored.load(dm().tr_r(), id);
                for (int i = 0; i < m_cfValues->rowCount(); ++i) {
                    const TOvCustomFieldRow &row = m_cfValues->row(i);
                    if (!storedFields.contains(row.fieldId, Qt::CaseInsensitive))
                        continue;
                    log.compareCustomField(row.fieldId, row.title,
                                           stored.displayText(stored.indexOfField(row.fieldId)),
                                           m_cfValues->displayText(i));
                }
            }
        }
        old.close();
    } else {
        log.addGlobalChange(QStringLiteral("Task has been created"));
    }
    log.addAssigned(assigned);
    log.addUnassigned(removed);
    if (usesDetails() && !m_comment->isEmpty())
        log.commentChanged();
    QStringList statements;
    const QString description = log.appendChangeLogRows(id, statements);
    for (const QString &sql : std::as_const(statements))
        addStatement(sql);

    TOvResourceNames recipients = affected;
    recipients.insert(m_ownerId, QString());
    if (editing() && group != m_originalGroup) {
        TFbQuery watchers(dm().tr_r());
        watchers.execute(QStringLiteral("select distinct id_resource,name from GET_RESOURCE_WATCH(%1,%2)")
                             .arg(quint32(group))
                             .arg(quint32(m_session.currentUserId)));
        while (watchers.next())
            recipients.insert(watchers.value(0).toLongLong(), watchers.value(1).toString());
    }
    if (draftNow)
        for (const auto &row : m_watch->rows())
            recipients.insert(row.id, row.texts.value(0));
    const TOvStatusData *loaded = m_statusManager.findStatus(m_loadedStatus);
    const int draft = draftNow && (!editing() || (loaded && loaded->isDraftMode)) ? 1 : 0;
    statements.clear();
    log.writeEvent(statements, TNotifyLogCtrl::eventName(m_taskNumber, m_name->text()),
                   editing() ? -1 : group, draft, {}, id, recipients, description);
    for (const QString &sql : std::as_const(statements))
        addStatement(sql);
}

void TFrmBaseEditItem::afterStatements()
{
    const qint64 id = recordId();
    if (!usesDetails())
        return;
    if (!m_comment->isEmpty())
        dm().addTaskComment(m_comment->rtf(), m_comment->plainText(), id, &writeTransaction());
    TOvAttachmentStore(dm()).save(m_attachmentList, id, writeTransaction());
    TFbQuery &q = writeQuery();
    QVariantMap note{{QStringLiteral("note"), QVariant()}, {QStringLiteral("note_plain"), QVariant()}};
    if (!m_note->isEmpty()) {
        note[QStringLiteral("note")] = m_note->rtf();
        note[QStringLiteral("note_plain")] = m_note->plainText();
    }
    q.execute(QStringLiteral("update %1 set note=:note,note_plain=:note_plain where id=%2")
                  .arg(targetTable())
                  .arg(quint32(id)),
              note);
    q.close();
    if (!usesDateTime())
        return;
    q.execute(QStringLiteral("update %1 set recurrence=:rec where id=%2").arg(targetTable()).arg(quint32(id)),
              {{QStringLiteral("rec"), m_rule->saveToBytes()}});
    q.close();
    const double span = startValue().msecsTo(finishValue()) / 86400000.0;
    const QTime startTime = startValue().time();
    if (usesStatus() && m_complete->value() == 100 && m_recurring)
        TOvTaskRecurrenceWriter::duplicateRecurrenceTask(writeTransaction(), id, m_session.currentUserId,
                                                         span, startTime.msecsSinceStartOfDay() / 86400000.0,
                                                         *m_rule);
    if (usesStartFinish() && m_hasDateTime->isChecked()) {
        if (m_calendarEntryId < 1)
            m_calendarEntryId = dm().nextId();
        QList<qint64> resources;
        for (const auto &row : m_assignments->rows())
            if (row.checked)
                resources << row.id;
        if (resources.isEmpty())
            resources << 1;
        TOvTaskRecurrenceWriter::writeCalendarEvent(
            writeTransaction(), id, m_calendarEntryId, m_recurring ? m_rule.get() : nullptr, resources,
            m_allDay->isChecked(), finishValue(), startValue(), m_name->text().trimmed());
    }
}

void TFrmBaseEditItem::enterAllowed(bool &allowed)
{
    QWidget *focus = QApplication::focusWidget();
    allowed = !(focus && (m_note->isAncestorOf(focus) || m_comment->isAncestorOf(focus)));
    for (QComboBox *box : {m_priority, m_leadTime, m_point, m_actual, m_estimated})
        if (box->view() && box->view()->isVisible())
            allowed = false;
    if (customFieldEditorHasFocus() || m_group->isPopupOpen())
        allowed = false;
}

void TFrmBaseEditItem::escapeAllowed(bool &allowed)
{
    allowed = !customFieldEditorHasFocus() && !m_group->isPopupOpen();
    for (QComboBox *box : {m_priority, m_leadTime, m_point, m_actual, m_estimated})
        if (box->view() && box->view()->isVisible())
            allowed = false;
}
