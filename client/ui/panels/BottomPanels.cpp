#include "ui/panels/BottomPanels.h"

#include "data/OvEvents.h"
#include "data/dm_dm_u.h"
#include "domain/settings/ApplicationPropertiesManager.h"
#include "ui/framework/GridColumnMenuCtrl.h"
#include "ui/framework/GridViewCtrlHelper.h"
#include "ui/main/Main.h"
#include "ui/main/OvDockPanel.h"
#include "ui/panels/CommentsViewCtrl.h"
#include "ui/panels/NoteViewCtrl.h"
#include "ui/panels/OvAttachmentsViewCtrl.h"
#include "ui/panels/OvNotifyEventsCtrl.h"
#include "ui/panels/RichEditController.h"
#include "widgets/grid/OvGridView.h"
#include "widgets/richedit/OvRichEdit.h"

#include <QAction>
#include <QComboBox>
#include <QFontComboBox>
#include <QIcon>
#include <QMenu>
#include <QToolBar>

TOvBottomPanels::TOvBottomPanels(QObject *parent) : QObject(parent)
{
}

TOvBottomPanels::~TOvBottomPanels()
{
    unload();
}

void TOvBottomPanels::unload()
{
    if (m_services.main && m_attachments)
        m_services.main->setFilesDroppedHandler({});
    m_notifications.reset();
    m_attachmentColumns.reset();
    m_attachments.reset();
    m_comments.reset();
    m_notes.reset();
}

QAction *TOvBottomPanels::action(const char *name) const
{
    return m_services.main ? m_services.main->action(QString::fromLatin1(name)) : nullptr;
}

QComboBox *TOvBottomPanels::replaceWithPicker(QToolBar *bar, const char *actionName, QComboBox *picker)
{
    QAction *placeholder = action(actionName);
    picker->setObjectName(QString::fromLatin1(actionName) + QStringLiteral("_Picker"));
    picker->setToolTip(placeholder ? placeholder->toolTip() : QString());
    picker->setFocusPolicy(Qt::TabFocus);
    if (bar && placeholder && bar->actions().contains(placeholder)) {
        bar->insertWidget(placeholder, picker);
        bar->removeAction(placeholder);
    } else if (bar) {
        bar->addWidget(picker);
    }
    return picker;
}

void TOvBottomPanels::load(const TServices &services)
{
    m_services = services;
    if (!services.main || !services.db)
        return;
    loadNotes();
    loadComments();
    loadAttachments();
    loadNotifications();
}

void TOvBottomPanels::loadNotes()
{
    Tdm_db *db = m_services.db;
    m_notes = std::make_unique<TNoteViewCtrl>();
    m_notes->setDialogs(m_services.dialogs);
    m_notes->setQueryRead(&db->query());
    m_notes->setQueryWrite(&db->query_w());
    m_notes->setCurrentUserId(m_services.userId);
    m_notes->setChangeLog(m_services.changeLog);
    auto *edit = new TOvRichEdit;
    edit->setObjectName(QStringLiteral("reNote"));
    m_notes->attachEdit(edit);
    QToolBar *bar = nullptr;
    if (TOvDockPanel *panel = m_services.main->dockPanel(QString::fromLatin1(TFrmMain::PanelNotes))) {
        panel->setContent(edit);
        m_notes->setDockPanel(panel);
        m_notes->setCaptionControl(panel->captionLabel());
        bar = panel->toolBar();
    }
    m_notes->setAction(TNoteViewCtrl::CommandApply, action("ActionNote_Apply"));
    m_notes->setActionPrint(action("ActionNote_Print"));
    m_notes->setActionPrintPreview(action("ActionNote_PrintPreview"));
    TRichEditController::TActions format;
    format.bold = action("ActionNote_Bold");
    format.italic = action("ActionNote_Italic");
    format.underline = action("ActionNote_Underline");
    format.bullets = action("ActionNote_Bullets");
    format.alignLeft = action("ActionNote_AlignLeft");
    format.alignCenter = action("ActionNote_AlignCenter");
    format.alignRight = action("ActionNote_AlignRight");
    format.fontSizeUp = action("ActionNote_FontSizeUp");
    format.fontSizeDown = action("ActionNote_FontSizeDown");
    format.fontColor = action("ActionNote_FontColor");
    auto *fontName = new QFontComboBox;
    fontName->setMaximumWidth(180);
    format.fontName = replaceWithPicker(bar, "ActionNote_FontName", fontName);
    format.fontSize = replaceWithPicker(bar, "ActionNote_FontSize", new QComboBox);
    m_notes->formatting()->bind(format);
    if (m_services.events)
        m_services.events->attach(m_notes->listener());
}

void TOvBottomPanels::loadComments()
{
    Tdm_db *db = m_services.db;
    m_comments = std::make_unique<TCommentsViewCtrl>();
    m_comments->setDialogs(m_services.dialogs);
    m_comments->setQueryRead(&db->query());
    m_comments->setQueryWrite(&db->query_w());
    m_comments->setCurrentUserId(m_services.userId);
    m_comments->setChangeLog(m_services.changeLog);
    m_comments->setDataModule(db);
    QWidget *content = m_comments->createContent();
    QToolBar *bar = nullptr;
    if (TOvDockPanel *panel = m_services.main->dockPanel(QString::fromLatin1(TFrmMain::PanelComments))) {
        panel->setContent(content);
        m_comments->setDockPanel(panel);
        m_comments->setCaptionControl(panel->captionLabel());
        bar = panel->toolBar();
    }
    m_comments->setAction(TCommentsViewCtrl::CommandAddComment, action("ActionComments_AddComment"));
    m_comments->setAction(TCommentsViewCtrl::CommandSwitchLayout, action("ActionComments_SwitchLayout"));
    if (QAction *layout = action("ActionComments_SwitchLayout"))
        layout->setCheckable(true);
    TRichEditController::TActions format;
    format.bold = action("ActionComments_Bold");
    format.italic = action("ActionComments_Italic");
    format.underline = action("ActionComments_Underline");
    format.bullets = action("ActionComments_Bullets");
    format.alignLeft = action("ActionComments_AlignLeft");
    format.alignCenter = action("ActionComments_AlignCenter");
    format.alignRight = action("ActionComments_AlignRight");
    format.fontSizeUp = action("ActionComments_FontSizeUp");
    format.fontSizeDown = action("ActionComments_FontSizeDown");
    format.fontColor = action("ActionComments_FontColor");
    format.fontSize = replaceWithPicker(bar, "ActionComments_FontSize", new QComboBox);
    m_comments->formatting()->bind(format);
    if (m_services.events)
        m_services.events->attach(m_comments->listener());
}

void TOvBottomPanels::loadAttachments()
{
    Tdm_db *db = m_services.db;
    m_attachments = std::make_unique<TOvAttachmentsViewCtrl>(*db);
    m_attachments->setDialogs(m_services.dialogs);
    m_attachments->setQueryRead(&db->query());
    m_attachments->setQueryWrite(&db->query_w());
    m_attachments->setCurrentUserId(m_services.userId);
    m_attachments->setChangeLog(m_services.changeLog);
    if (TOvAppPropertiesMng *settings = m_services.settings) {
        if (settings->maxFileSize() > 0)
            m_attachments->setMaxFileMb(settings->maxFileSize());
        // A limit changed in the options applies at the next drop, without a restart.
        m_attachments->setMaxFileMbSource([settings] { return settings->maxFileSize(); });
    }
    m_attachments->setSuspended(true);
    TOvGridView *grid = m_attachments->createContent();
    if (TOvDockPanel *panel = m_services.main->dockPanel(QString::fromLatin1(TFrmMain::PanelAttachments))) {
        panel->setContent(grid);
        m_attachments->setDockPanel(panel);
        m_attachments->setCaptionControl(panel->captionLabel());
    }
    const std::pair<const char *, int> bindings[] = {
        {"ActionAttachment_New", TOvAttachmentsViewCtrl::CommandNew},
        {"ActionAttachment_Edit", TOvAttachmentsViewCtrl::CommandEdit},
        {"ActionAttachment_Delete", TOvAttachmentsViewCtrl::CommandDelete},
        {"ActionAttachment_Open", TOvAttachmentsViewCtrl::CommandOpen},
        {"ActionAttachment_Save", TOvAttachmentsViewCtrl::CommandSave},
    };
    for (const auto &[name, code] : bindings)
        m_attachments->setAction(code, action(name));
    if (QMenu *menu = m_services.main->menu(QString::fromLatin1(TFrmMain::MenuAttachments))) {
        // The panel's own columns menu, at the end of its popup menu.
        if (!menu->findChild<QMenu *>(QString::fromLatin1(AttachmentColumnsMenu))) {
            menu->addSeparator();
            QMenu *columns =
                menu->addMenu(QIcon::fromTheme(QStringLiteral("view-list-details")), tr("Columns"));
            columns->setObjectName(QString::fromLatin1(AttachmentColumnsMenu));
        }
        m_attachmentColumns = std::make_unique<TGridColumnMenuCtrl>(grid);
        m_attachmentColumns->addMenu(menu->findChild<QMenu *>(QString::fromLatin1(AttachmentColumnsMenu)));
        m_attachments->gridHelper().setPopupMenu(menu);
    }
    // Files dropped anywhere on the main window go to the focused task.
    TOvAttachmentsViewCtrl *ctrl = m_attachments.get();
    m_services.main->setFilesDroppedHandler([ctrl](const QStringList &files) {
        try {
            ctrl->dropFiles(files);
        } catch (const std::exception &error) {
            ctrl->reportError(error);
        }
    });
    if (m_services.events)
        m_services.events->attach(m_attachments->listener());
}

void TOvBottomPanels::loadNotifications()
{
    Tdm_db *db = m_services.db;
    m_notifications = std::make_unique<TOvNotifyEventsCtrl>();
    m_notifications->setDialogs(m_services.dialogs);
    m_notifications->setQueryRead(&db->query());
    m_notifications->setQueryWrite(&db->query_w());
    m_notifications->setCurrentUserId(m_services.userId);
    m_notifications->setDataModule(db);
    QTreeWidget *list = m_notifications->createContent();
    if (TOvDockPanel *panel = m_services.main->dockPanel(QString::fromLatin1(TFrmMain::PanelNotifications))) {
        panel->setContent(list);
        m_notifications->setDockPanel(panel);
    }
    const std::pair<const char *, int> bindings[] = {
        {"ActionNotifications_ShowUnReadingOnly", TOvNotifyEventsCtrl::CommandShowUnreadOnly},
        {"ActionNotifications_MarkAsRead", TOvNotifyEventsCtrl::CommandMarkAsRead},
        {"ActionNotifications_MarkAllAsRead", TOvNotifyEventsCtrl::CommandMarkAllAsRead},
        {"ActionNotifications_ShowDescription", TOvNotifyEventsCtrl::CommandShowDescription},
        {"ActionNotifications_LinkToTask", TOvNotifyEventsCtrl::CommandLinkToTask},
        {"ActionNotifications_EditTask", TOvNotifyEventsCtrl::CommandEditTask},
        {"ActionNotifications_FindTask", TOvNotifyEventsCtrl::CommandFindTask},
        {"ActionNotifications_CheckNow", TOvNotifyEventsCtrl::CommandCheckNow},
    };
    for (const auto &[name, code] : bindings)
        m_notifications->setAction(code, action(name));
    if (QMenu *menu = m_services.main->menu(QString::fromLatin1(TFrmMain::MenuNotifications))) {
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(list, &QWidget::customContextMenuRequested, menu,
                [menu, list](const QPoint &at) { menu->popup(list->viewport()->mapToGlobal(at)); });
    }
    if (m_services.events)
        m_services.events->attach(m_notifications->listener());
}

void TOvBottomPanels::setNotifyHooks(std::function<int()> checkNow,
                                     std::function<void(qint64 taskId)> editTask)
{
    if (!m_notifications)
        return;
    m_notifications->setCheckNow(std::move(checkNow));
    m_notifications->setTaskEditor(std::move(editTask));
}
