#pragma once

#include "domain/notify/OvNotifyEventsRows.h"
#include "ui/framework/BaseSimpleViewCtrl.h"

#include <QPointer>
#include <QTreeWidget>

#include <functional>

class Tdm_db;

// The "Notifications" panel: the changes others made that concern the signed-in user, unread
// ones in bold, with mark as read, filters and a way to the task.
class TOvNotifyEventsCtrl : public TBaseSimpleViewCtrl
{
    Q_OBJECT

public:
    static constexpr int CommandShowUnreadOnly = 201;
    static constexpr int CommandMarkAsRead = 202;
    static constexpr int CommandMarkAllAsRead = 203;
    static constexpr int CommandShowDescription = 204;
    static constexpr int CommandLinkToTask = 205;
    static constexpr int CommandEditTask = 206;
    static constexpr int CommandFindTask = 207;
    static constexpr int CommandCheckNow = 208;

    // The description of a row while the preview line is on (the title's column).
    static constexpr int DescriptionRole = Qt::UserRole + 2;

    enum TColumn
    {
        ColumnTitle,
        ColumnDate,
        ColumnAuthor,
        ColumnTask,
        ColumnParent
    };

    explicit TOvNotifyEventsCtrl(QObject *parent = nullptr);

    QTreeWidget *createContent(QWidget *host = nullptr);
    QTreeWidget *list() const { return m_list; }
    TOvNotifyEventsRows &rows() { return m_rows; }
    // The notification check run by "check now"; gives the number of new notifications.
    void setCheckNow(std::function<int()> check) { m_checkNow = std::move(check); }
    // Opens a task in its editor.
    void setTaskEditor(std::function<void(qint64 taskId)> editor) { m_editTask = std::move(editor); }
    // The database module that "Open Task" asks whether the task is deleted or hidden.
    void setDataModule(Tdm_db *db) { m_dm = db; }

    static constexpr const char *TaskDeletedText = "Task has been deleted";
    static constexpr const char *NoViewRightText = "You don't have privileges to view this task.";

    bool showDescription() const { return m_showDescription; }
    void setShowDescription(bool on);
    void setShowUnreadOnly(bool on);
    void setLinkToTask(bool on);
    qint64 focusedRowId() const;
    qint64 focusedTaskId() const;
    void markAsRead();
    void markAllAsRead();
    void findTask();
    void editTask();
    void loadRows();

    QString sectionName() const override { return QStringLiteral("Notifications"); }
    void saveLayout(QSettings &file) override;
    void restoreLayout(QSettings &file) override;
    void userChanged() override;
    bool wantsEvent(const TOvEvent &event) const override;
    void eventReceived(const TOvEvent &event) override;
    void afterTaskChanged() override {}
    void refreshIfDirty() override;
    void invalidate() override;
    bool isActive() const override { return true; }

private:
    void runStatements(const QStringList &statements);

    TOvNotifyEventsRows m_rows;
    QPointer<QTreeWidget> m_list;
    std::function<int()> m_checkNow;
    std::function<void(qint64)> m_editTask;
    Tdm_db *m_dm = nullptr;
    bool m_showDescription = false;
    bool m_mustRead = true;
};
