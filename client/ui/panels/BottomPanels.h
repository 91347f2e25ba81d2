#pragma once

#include "ui/tasks/TaskViewsLoader.h"

#include <QObject>

#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QToolBar;
class TCommentsViewCtrl;
class TGridColumnMenuCtrl;
class TNoteViewCtrl;
class TOvAttachmentsViewCtrl;
class TOvNotifyEventsCtrl;

// Creates the panels of the bottom dock site that follow the focused task (notes, comments, attachments) and
// the notifications panel and binds them to the main window's panels, toolbars and actions.
class TOvBottomPanels : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *AttachmentColumnsMenu = "mnuAttachmentsColumns";
    using TServices = TOvTaskViewsLoader::TServices;

    explicit TOvBottomPanels(QObject *parent = nullptr);
    ~TOvBottomPanels() override;

    void load(const TServices &services);
    // Lets the controllers go while the database and the window still exist.
    void unload();

    TNoteViewCtrl *notes() const { return m_notes.get(); }
    TCommentsViewCtrl *comments() const { return m_comments.get(); }
    TOvAttachmentsViewCtrl *attachments() const { return m_attachments.get(); }
    TOvNotifyEventsCtrl *notifications() const { return m_notifications.get(); }
    // The notification check of "check now" and the task editor of "open task".
    void setNotifyHooks(std::function<int()> checkNow, std::function<void(qint64 taskId)> editTask);

private:
    QAction *action(const char *name) const;
    // Puts a picker in the toolbar in place of the named action.
    QComboBox *replaceWithPicker(QToolBar *bar, const char *actionName, QComboBox *picker);
    void loadNotes();
    void loadComments();
    void loadAttachments();
    void loadNotifications();

    TServices m_services;
    std::unique_ptr<TNoteViewCtrl> m_notes;
    std::unique_ptr<TCommentsViewCtrl> m_comments;
    std::unique_ptr<TOvAttachmentsViewCtrl> m_attachments;
    std::unique_ptr<TGridColumnMenuCtrl> m_attachmentColumns;
    std::unique_ptr<TOvNotifyEventsCtrl> m_notifications;
};
