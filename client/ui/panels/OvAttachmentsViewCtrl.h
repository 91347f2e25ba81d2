#pragma once

#include "domain/attachments/OvAttachmentStore.h"
#include "ui/framework/BaseSimpleViewCtrl.h"

#include <QPointer>
#include <QTreeWidget>

#include <memory>

class TNotifyLogCtrl;
class Tdm_db;

// The "Attachments" panel: the links and stored files of the focused task, with new, edit,
// delete, open and save, and files dropped from the desktop attached at once.
class TOvAttachmentsViewCtrl : public TBaseSimpleViewCtrl
{
    Q_OBJECT

public:
    static constexpr int CommandNew = 1;
    static constexpr int CommandEdit = 2;
    static constexpr int CommandDelete = 3;
    static constexpr int CommandOpen = 201;
    static constexpr int CommandSave = 202;
    static constexpr const char *NoRightsText = "You don't have privileges to edit this task.";
    static constexpr const char *TooLargeText = "The size of file(%1) is bigger than %2 MB";
    static constexpr const char *FolderText =
        "The folder %1 can't be attached; drop the files in it instead.";
    static constexpr const char *DeleteQuestion = "Do you want to delete the selected attachments?";

    explicit TOvAttachmentsViewCtrl(Tdm_db &db, QObject *parent = nullptr);
    ~TOvAttachmentsViewCtrl() override;

    QTreeWidget *createContent(QWidget *host = nullptr);
    QTreeWidget *list() const { return m_list; }
    TOvAttachmentStore &store() { return m_store; }
    void setChangeLog(TNotifyLogCtrl *log) { m_changeLog = log; }
    void setMaxFileMb(int megabytes);

    // Id and kind of the focused attachment; -1 and 0 without one.
    qint64 focusedId() const;
    int focusedKind() const;

    void newAttachment();
    void editAttachment();
    void deleteAttachments();
    void openAttachment();
    void saveAttachment();
    // Attaches the files in order; folders and files over the limit are reported and skipped.
    void dropFiles(const QStringList &paths);
    void loadAttachments();

    bool wantsEvent(const TOvEvent &event) const override;
    void afterTaskChanged() override { loadAttachments(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool canEdit() const { return taskID() >= 0 && editable(); }
    // Runs the change log of an attachment change in the write transaction, then commits.
    void logAndCommit(TFbTransaction &transaction, bool own);

    Tdm_db &m_dm;
    TOvAttachmentStore m_store;
    TNotifyLogCtrl *m_changeLog = nullptr;
    QPointer<QTreeWidget> m_list;
    int m_maxFileMb = 20;
};
