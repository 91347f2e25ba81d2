#pragma once

#include "domain/attachments/OvAttachmentStore.h"
#include "ui/framework/BaseTGViewCtrl.h"

#include <QPointer>

#include <functional>
#include <memory>

class TNotifyLogCtrl;
class TOvGridView;
class TOvQueryDataSet;
class Tdm_db;

// The "Attachments" panel: the links and stored files of the focused task in a grid, with new,
// edit, delete, open and save, and files dropped from the desktop attached at once.
class TOvAttachmentsViewCtrl : public TOvBaseTGViewCtrl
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

    static QList<TOvGridColumn> gridColumns();
    // The grid on the panel's dataset `qAttachments`, attached to this controller.
    TOvGridView *createContent(QWidget *host = nullptr);
    TOvQueryDataSet *qAttachments() const { return m_qAttachments.get(); }
    TOvAttachmentStore &store() { return m_store; }
    void setChangeLog(TNotifyLogCtrl *log) { m_changeLog = log; }
    void setMaxFileMb(int megabytes);
    // Asked for the limit at every use, so that a changed option applies at once.
    void setMaxFileMbSource(std::function<int()> source) { m_maxFileMbSource = std::move(source); }
    int maxFileMb() const;

    // Id and kind of the focused attachment; -1 and 0 without one.
    qint64 focusedId() const { return focusedID(); }
    int focusedKind() const;

    void openAttachment();
    void saveAttachment();
    // Attaches the files in order; folders and files over the limit are reported and skipped.
    void dropFiles(const QStringList &paths);

    bool wantsEvent(const TOvEvent &event) const override;
    bool isActive() const override;
    int deletedEventCode() const override;
    void buildWhere() override;
    void buildDeleteSQL(const QList<qint64> &ids) override;
    QString deleteConfirmationText() const override { return QString::fromLatin1(DeleteQuestion); }
    void actionNewExecute() override;
    void actionNewUpdate(TOvCommandState &state) override;
    void actionEditExecute() override;
    void actionEditUpdate(TOvCommandState &state) override;
    void actionDeleteExecute() override;
    void actionDeleteUpdate(TOvCommandState &state) override;
    // Open over an attachment, New over empty space.
    void doubleClick() override;
    // Files from outside are taken; rows dragged inside the panel are refused.
    void dragOver(QDragMoveEvent *event, const TOvHitInfo &hit) override;
    void dragDrop(QDropEvent *event, const TOvHitInfo &hit) override;

private:
    bool canEdit() const { return taskID() >= 0 && editable(); }
    void updateQuery();
    // Runs the change log of an attachment change in the write transaction, then commits.
    void logAndCommit(TFbTransaction &transaction, bool own);
    template <typename Run> void guarded(Run run);

    Tdm_db &m_dm;
    TOvAttachmentStore m_store;
    std::unique_ptr<TOvQueryDataSet> m_qAttachments;
    TNotifyLogCtrl *m_changeLog = nullptr;
    QPointer<TOvGridView> m_grid;
    int m_maxFileMb = 20;
    std::function<int()> m_maxFileMbSource;
};
