#include "domain/notify/NotifyLogCtrl.h"
#include "domain/notify/OvNotifyLogSource.h"
#include "tests/ui/EditorTestSupport.h"
#include "ui/panels/OvAttachmentsViewCtrl.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr qint64 Task = 9201;

// The attachments panel of the administrator on one task, with a 1 MB limit.
class PanelAttachments : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db.execute(QStringLiteral("insert into tasks (id, id_parent, name, task_type, id_owner, priority) "
                                  "values (:id, 101, 'Collect the receipts', 2, 2, 500)"),
                   {{"id", Task}});
        ctrl.setDialogs(&db.dialogs);
        ctrl.setQueryRead(&db.dm.query());
        ctrl.setQueryWrite(&db.dm.query_w());
        ctrl.setCurrentUserId(db.session.currentUserId);
        ctrl.setChangeLog(&changeLog);
        ctrl.setMaxFileMb(1);
        ctrl.store().setUrlOpener([this](const QString &url) {
            opened.append(url);
            return true;
        });
        list.reset(ctrl.createContent());
        for (int code : {TOvAttachmentsViewCtrl::CommandNew, TOvAttachmentsViewCtrl::CommandEdit,
                         TOvAttachmentsViewCtrl::CommandDelete, TOvAttachmentsViewCtrl::CommandOpen,
                         TOvAttachmentsViewCtrl::CommandSave}) {
            actions[code] = std::make_unique<QAction>();
            ctrl.setAction(code, actions[code].get());
        }
        db.bus.attach(ctrl.listener());
        db.bus.post(OvEventCode::TaskFocusSettled, Task);
    }
    QString file(const QString &name, qint64 size)
    {
        const QString path = files.filePath(name);
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(QByteArray(size, 'x'));
        return path;
    }
    qint64 stored()
    {
        return db
            .scalar(QStringLiteral("select count(*) from mv_attachments where id_task=:t"), {{"t", Task}})
            .toLongLong();
    }
    qint64 logged()
    {
        return db
            .scalar(QStringLiteral("select count(*) from task_log_s s join task_log l on l.id=s.id_task_log "
                                   "where l.id_task=:t and s.field_name='attachment'"),
                    {{"t", Task}})
            .toLongLong();
    }
    bool enabled(int code)
    {
        ctrl.commands().updateActions();
        return actions[code]->isEnabled();
    }

    TEditorDbFixture db;
    TOvNotifyLogDbSource logSource{db.dm, db.session};
    TNotifyLogCtrl changeLog{logSource};
    TOvAttachmentsViewCtrl ctrl{db.dm};
    std::unique_ptr<QTreeWidget> list;
    std::map<int, std::unique_ptr<QAction>> actions;
    QTemporaryDir files;
    QStringList opened;
};

TEST_F(PanelAttachments, DroppedFilesAreStoredExceptFoldersAndFilesOverTheLimit)
{
    TEditorEventLog events(db.bus);
    QDir(files.path()).mkdir(QStringLiteral("scans"));
    ctrl.dropFiles({file(QStringLiteral("receipt.txt"), 10), file(QStringLiteral("huge.bin"), 1048577),
                    files.filePath(QStringLiteral("scans")), file(QStringLiteral("taxi.txt"), 1048576)});
    EXPECT_EQ(stored(), 2);
    EXPECT_EQ(logged(), 1) << "one history line for the whole drop";
    EXPECT_EQ(events.codes(), (QList<int>{OvEventCode::AttachmentCreated, OvEventCode::AttachmentCreated}));
    ASSERT_EQ(db.dialogs.errors.size(), 2);
    EXPECT_EQ(db.dialogs.errors[0], QStringLiteral("The size of file(huge.bin) is bigger than 1 MB"));
    EXPECT_TRUE(db.dialogs.errors[1].contains(QStringLiteral("scans")));
    QApplication::processEvents();
    ASSERT_EQ(list->topLevelItemCount(), 2) << "the panel reads the new rows";
    EXPECT_EQ(list->topLevelItem(0)->text(2), QStringLiteral("receipt.txt"));
    EXPECT_EQ(list->topLevelItem(1)->text(1), QStringLiteral("File"));
}

TEST_F(PanelAttachments, NothingIsStoredWhenOnlyRefusedFilesAreDropped)
{
    ctrl.dropFiles({file(QStringLiteral("huge.bin"), 2 * 1048576)});
    EXPECT_EQ(stored(), 0);
    EXPECT_EQ(logged(), 0) << "no history line for nothing attached";
}

TEST_F(PanelAttachments, AStoredFileIsOpenedFromACopyAndDeleted)
{
    ctrl.dropFiles({file(QStringLiteral("receipt.txt"), 10)});
    QApplication::processEvents();
    ASSERT_GT(ctrl.focusedId(), 0);
    ASSERT_TRUE(enabled(TOvAttachmentsViewCtrl::CommandOpen));
    EXPECT_TRUE(enabled(TOvAttachmentsViewCtrl::CommandSave));
    actions[TOvAttachmentsViewCtrl::CommandOpen]->trigger();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.first().endsWith(QStringLiteral("receipt.txt")));
    EXPECT_FALSE(opened.first().startsWith(files.path())) << "a copy is opened, not the dropped file";

    TEditorEventLog events(db.bus);
    db.dialogs.answer = true;
    actions[TOvAttachmentsViewCtrl::CommandDelete]->trigger();
    EXPECT_EQ(stored(), 0);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from attachments")).toLongLong(), 0);
    EXPECT_EQ(logged(), 2);
    EXPECT_EQ(events.codes(), QList<int>{OvEventCode::AttachmentDeleted});
    QApplication::processEvents();
    EXPECT_EQ(list->topLevelItemCount(), 0);
    EXPECT_FALSE(enabled(TOvAttachmentsViewCtrl::CommandOpen));
}

TEST_F(PanelAttachments, DeleteAnsweredNoKeepsTheRow)
{
    ctrl.dropFiles({file(QStringLiteral("receipt.txt"), 10)});
    QApplication::processEvents();
    db.dialogs.answer = false;
    actions[TOvAttachmentsViewCtrl::CommandDelete]->trigger();
    EXPECT_EQ(stored(), 1);
}

TEST_F(PanelAttachments, SaveIsForStoredFilesOnly)
{
    db.execute(
        QStringLiteral("execute procedure SP_ATTACHMENTS_IU(:t, 9301, 'https://example.org/prices', 1, "
                       "null, null, 'price list')"),
        {{"t", Task}});
    db.bus.post(OvEventCode::AttachmentCreated, 9301);
    QApplication::processEvents();
    ASSERT_EQ(ctrl.focusedId(), 9301);
    EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("Link"));
    EXPECT_EQ(list->topLevelItem(0)->text(3), QStringLiteral("price list"));
    EXPECT_TRUE(enabled(TOvAttachmentsViewCtrl::CommandOpen));
    EXPECT_TRUE(enabled(TOvAttachmentsViewCtrl::CommandEdit));
    EXPECT_FALSE(enabled(TOvAttachmentsViewCtrl::CommandSave));
    actions[TOvAttachmentsViewCtrl::CommandOpen]->trigger();
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://example.org/prices")});
}

TEST_F(PanelAttachments, WithoutATaskNothingCanBeAdded)
{
    db.bus.post(OvEventCode::TaskFocusSettled, -1);
    EXPECT_FALSE(enabled(TOvAttachmentsViewCtrl::CommandNew));
    ctrl.dropFiles({file(QStringLiteral("receipt.txt"), 10)});
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from attachments")).toLongLong(), 0);
}

} // namespace
