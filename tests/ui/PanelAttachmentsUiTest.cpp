#include "domain/notify/NotifyLogCtrl.h"
#include "domain/notify/OvNotifyLogSource.h"
#include "tests/ui/TaskTestSupport.h"
#include "ui/framework/GridColumnMenuCtrl.h"
#include "ui/framework/OvCommandCodes.h"
#include "ui/main/Main.h"
#include "ui/panels/OvAttachmentsViewCtrl.h"
#include "widgets/grid/OvGridView.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QUrl>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

constexpr qint64 LinkId = 9301;

// The attachments panel on its grid, bound as the start-up binds it, on one task with a 1 MB
// limit.
class PanelAttachments : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TFrmMain::ensureIconTheme();
        folder = db.addGroup(db.root(), QStringLiteral("Household"));
        task = db.addTask(folder, QStringLiteral("Collect the receipts"));
        ctrl.setDialogs(&db.dialogs);
        ctrl.setQueryRead(&db.dm.query());
        ctrl.setQueryWrite(&db.dm.query_w());
        ctrl.setSPWrite(&db.dm.sp_w());
        ctrl.setChangeLog(&changeLog);
        ctrl.setMaxFileMb(1);
        ctrl.store().setUrlOpener([this](const QString &url) {
            opened.append(url);
            return true;
        });
        grid.reset(ctrl.createContent());
        for (int code : {TOvAttachmentsViewCtrl::CommandNew, TOvAttachmentsViewCtrl::CommandEdit,
                         TOvAttachmentsViewCtrl::CommandDelete, TOvAttachmentsViewCtrl::CommandOpen,
                         TOvAttachmentsViewCtrl::CommandSave}) {
            actions[code] = std::make_unique<QAction>();
            ctrl.setAction(code, actions[code].get());
        }
        db.bus.attach(ctrl.listener());
        grid->resize(700, 240);
        grid->show();
        tester = std::make_unique<QAbstractItemModelTester>(
            grid->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    }
    void TearDown() override
    {
        for (auto &[code, action] : actions)
            ctrl.setAction(code, nullptr);
    }
    void start(qint64 user = TTaskDbFixture::Admin, bool admin = true)
    {
        db.session.currentUserId = user;
        db.session.isAdmin = admin;
        ctrl.setCurrentUserId(user);
        ctrl.setSuspended(false);
        focus(task);
    }
    void focus(qint64 id)
    {
        TOvEventBatch batch(db.bus);
        db.bus.post(OvEventCode::TaskFocusSettled, id);
    }
    QString file(const QString &name, qint64 size)
    {
        const QString path = files.filePath(name);
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(QByteArray(size, 'x'));
        return path;
    }
    void addLink(qint64 id, const QString &url, const QString &note)
    {
        db.execute(QStringLiteral("execute procedure SP_ATTACHMENTS_IU(:t, :id, :url, 1, null, null, :note)"),
                   {{"t", task}, {"id", id}, {"url", url}, {"note", note}});
        TOvEventBatch batch(db.bus);
        db.bus.post(OvEventCode::AttachmentCreated, id);
    }
    qint64 stored()
    {
        db.dm.tr_r().commit();
        db.dm.tr_r().start();
        return db
            .scalar(QStringLiteral("select count(*) from mv_attachments where id_task=:t"), {{"t", task}})
            .toLongLong();
    }
    qint64 logged()
    {
        return db
            .scalar(QStringLiteral("select count(*) from task_log_s s join task_log l on l.id=s.id_task_log "
                                   "where l.id_task=:t and s.field_name='attachment'"),
                    {{"t", task}})
            .toLongLong();
    }
    bool enabled(int code)
    {
        ctrl.commands().updateActions();
        return actions[code]->isEnabled();
    }
    // The grid's rows as shown: type and name of each.
    QStringList shown()
    {
        QStringList rows;
        QAbstractItemModel *model = grid->model();
        for (int row = 0; row < model->rowCount(); ++row)
            rows.append(model->index(row, 1).data().toString() + QLatin1Char(' ') +
                        model->index(row, 2).data().toString());
        return rows;
    }
    QString header(int section) { return grid->model()->headerData(section, Qt::Horizontal).toString(); }
    // A drag from outside the program over the grid's rows, with the URLs given.
    bool dragAccepted(const QList<QUrl> &urls)
    {
        QMimeData mime;
        mime.setUrls(urls);
        QDragMoveEvent move(QPoint(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        move.ignore();
        ctrl.dragOver(&move, TOvHitInfo{});
        return move.isAccepted();
    }

    TTaskDbFixture db;
    qint64 folder = 0;
    qint64 task = 0;
    TOvNotifyLogDbSource logSource{db.dm, db.session};
    TNotifyLogCtrl changeLog{logSource};
    TOvAttachmentsViewCtrl ctrl{db.dm};
    std::unique_ptr<TOvGridView> grid;
    std::unique_ptr<QAbstractItemModelTester> tester;
    std::map<int, std::unique_ptr<QAction>> actions;
    QTemporaryDir files;
    QStringList opened;
};

TEST_F(PanelAttachments, DroppedFilesAreStoredExceptFoldersAndFilesOverTheLimit)
{
    start();
    TTaskEventLog events(db.bus);
    QDir(files.path()).mkdir(QStringLiteral("scans"));
    ctrl.dropFiles({file(QStringLiteral("receipt.txt"), 10), file(QStringLiteral("huge.bin"), 1048577),
                    files.filePath(QStringLiteral("scans")), file(QStringLiteral("taxi.txt"), 1048576)});
    EXPECT_EQ(stored(), 2);
    EXPECT_EQ(logged(), 1) << "one history line for the whole drop";
    EXPECT_EQ(events.count(OvEventCode::AttachmentCreated), 2);
    ASSERT_EQ(db.dialogs.errors.size(), 2);
    EXPECT_EQ(db.dialogs.errors[0], QStringLiteral("The size of file(huge.bin) is bigger than 1 MB"));
    EXPECT_TRUE(db.dialogs.errors[1].contains(QStringLiteral("scans")));
    QApplication::processEvents();
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("File receipt.txt"), QStringLiteral("File taxi.txt")}))
        << "the panel reads the new rows";
}

TEST_F(PanelAttachments, NothingIsStoredWhenOnlyRefusedFilesAreDropped)
{
    start();
    ctrl.dropFiles({file(QStringLiteral("huge.bin"), 2 * 1048576)});
    EXPECT_EQ(stored(), 0);
    EXPECT_EQ(logged(), 0) << "no history line for nothing attached";
}

TEST_F(PanelAttachments, TheLimitIsReadAtEveryDrop)
{
    int limit = 1;
    ctrl.setMaxFileMbSource([&limit] { return limit; });
    start();
    const QString big = file(QStringLiteral("scan.pdf"), 2 * 1048576);
    ctrl.dropFiles({big});
    EXPECT_EQ(stored(), 0);
    limit = 3;
    ctrl.dropFiles({big});
    EXPECT_EQ(stored(), 1) << "a limit raised in the options applies without a restart";
}

TEST_F(PanelAttachments, OnlyLocalFilesAreTakenByADrag)
{
    start();
    EXPECT_TRUE(dragAccepted({QUrl::fromLocalFile(file(QStringLiteral("receipt.txt"), 10))}));
    EXPECT_FALSE(dragAccepted({}));
    EXPECT_FALSE(dragAccepted({QUrl(QStringLiteral("https://example.org/prices"))}));
    EXPECT_FALSE(grid->view()->dragEnabled()) << "rows are not dragged out of the panel";
}

TEST_F(PanelAttachments, TheGridShowsIconTypeNameAndDescription)
{
    start();
    addLink(LinkId, QStringLiteral("https://example.org/prices"), QStringLiteral("price list\nof May"));
    ctrl.dropFiles({file(QStringLiteral("receipt.txt"), 10)});
    QApplication::processEvents();
    EXPECT_EQ(header(0), QString());
    EXPECT_EQ(header(1), QStringLiteral("Type"));
    EXPECT_EQ(header(2), QStringLiteral("Name"));
    EXPECT_EQ(header(3), QStringLiteral("Description"));
    // In the order they were added (the link's id is the higher one).
    ASSERT_EQ(shown(), (QStringList{QStringLiteral("File receipt.txt"),
                                    QStringLiteral("Link https://example.org/prices")}));
    EXPECT_EQ(grid->model()->index(1, 3).data().toString(), QStringLiteral("price list of May"))
        << "a description of several lines on one line";
    for (int row : {0, 1})
        EXPECT_FALSE(grid->model()->index(row, 0).data(Qt::DecorationRole).value<QIcon>().isNull()) << row;
}

TEST_F(PanelAttachments, SortingByNameReordersTheRowsInTheQuery)
{
    start();
    addLink(LinkId, QStringLiteral("https://example.org/zebra"), {});
    addLink(LinkId + 1, QStringLiteral("https://example.org/apple"), {});
    QApplication::processEvents();
    ASSERT_EQ(shown().size(), 2);
    grid->setSortColumns({{QStringLiteral("GVColumn_NAME"), Qt::AscendingOrder}});
    QApplication::processEvents();
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("Link https://example.org/apple"),
                                    QStringLiteral("Link https://example.org/zebra")}));
    EXPECT_TRUE(ctrl.qAttachments()->statementText().contains(QStringLiteral("NAME"), Qt::CaseInsensitive));
}

TEST_F(PanelAttachments, TheColumnMenuOffersTheTextColumnsAndHidesThem)
{
    start();
    TGridColumnMenuCtrl columns(grid.get());
    QMenu menu;
    columns.fill(menu);
    QStringList offered;
    for (QAction *item : menu.actions())
        offered.append(item->text());
    EXPECT_EQ(offered,
              (QStringList{QStringLiteral("Type"), QStringLiteral("Name"), QStringLiteral("Description")}));
    menu.actions().at(2)->trigger();
    EXPECT_FALSE(grid->column(QStringLiteral("GVColumn_NOTE")).visible);
}

TEST_F(PanelAttachments, TheLayoutKeepsWidthsAndHiddenColumns)
{
    start();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("layout.ini"));
    TOvGridColumn note = grid->column(QStringLiteral("GVColumn_NOTE"));
    note.visible = false;
    grid->updateColumn(note);
    {
        QSettings file(path, QSettings::IniFormat);
        ctrl.saveLayout(file);
    }
    {
        QSettings file(path, QSettings::IniFormat);
        EXPECT_EQ(file.value(QStringLiteral("gvAttachments/GVColumn_NOTE/Visible")).toBool(), false);
        EXPECT_TRUE(file.contains(QStringLiteral("gvAttachments/GVColumn_NAME/Width")));
    }
    note.visible = true;
    grid->updateColumn(note);
    QSettings file(path, QSettings::IniFormat);
    ctrl.restoreLayout(file);
    EXPECT_FALSE(grid->column(QStringLiteral("GVColumn_NOTE")).visible);
}

TEST_F(PanelAttachments, AStoredFileIsOpenedFromACopyAndDeleted)
{
    start();
    ctrl.dropFiles({file(QStringLiteral("receipt.txt"), 10)});
    QApplication::processEvents();
    ASSERT_GT(ctrl.focusedId(), 0);
    ASSERT_TRUE(enabled(TOvAttachmentsViewCtrl::CommandOpen));
    EXPECT_TRUE(enabled(TOvAttachmentsViewCtrl::CommandSave));
    actions[TOvAttachmentsViewCtrl::CommandOpen]->trigger();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.first().endsWith(QStringLiteral("receipt.txt")));
    EXPECT_FALSE(opened.first().startsWith(files.path())) << "a copy is opened, not the dropped file";

    const qint64 id = ctrl.focusedId();
    TTaskEventLog events(db.bus);
    db.dialogs.answer = true;
    actions[TOvAttachmentsViewCtrl::CommandDelete]->trigger();
    EXPECT_EQ(db.dialogs.questions.value(0), QString::fromLatin1(TOvAttachmentsViewCtrl::DeleteQuestion));
    EXPECT_EQ(stored(), 0);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from attachments")).toLongLong(), 0);
    EXPECT_EQ(logged(), 2);
    EXPECT_EQ(events.all(), QStringList{TTaskEventLog::event(OvEventCode::AttachmentDeleted, id)});
    QApplication::processEvents();
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_FALSE(enabled(TOvAttachmentsViewCtrl::CommandOpen));
}

TEST_F(PanelAttachments, DeletingSelectedRowsLogsOnceAndAnnouncesEach)
{
    start();
    addLink(LinkId, QStringLiteral("https://example.org/a"), {});
    addLink(LinkId + 1, QStringLiteral("https://example.org/b"), {});
    addLink(LinkId + 2, QStringLiteral("https://example.org/c"), {});
    QApplication::processEvents();
    grid->selectKeys({LinkId, LinkId + 2});
    TTaskEventLog events(db.bus);
    db.dialogs.answer = true;
    actions[TOvAttachmentsViewCtrl::CommandDelete]->trigger();
    EXPECT_EQ(stored(), 1);
    EXPECT_EQ(logged(), 1);
    EXPECT_EQ(events.count(OvEventCode::AttachmentDeleted), 2);
    QApplication::processEvents();
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Link https://example.org/b")});
}

TEST_F(PanelAttachments, DeleteAnsweredNoKeepsTheRow)
{
    start();
    ctrl.dropFiles({file(QStringLiteral("receipt.txt"), 10)});
    QApplication::processEvents();
    db.dialogs.answer = false;
    actions[TOvAttachmentsViewCtrl::CommandDelete]->trigger();
    EXPECT_EQ(stored(), 1);
}

// What each command allows in a state of the panel.
struct TEnablingCase
{
    const char *state;
    bool newOn, editOn, deleteOn, openOn, saveOn;
};

class PanelAttachmentsEnabling : public PanelAttachments, public ::testing::WithParamInterface<TEnablingCase>
{
};

TEST_P(PanelAttachmentsEnabling, CommandsFollowTheTaskTheRightsAndTheFocusedRow)
{
    const TEnablingCase &c = GetParam();
    const QString state = QString::fromLatin1(c.state);
    if (state == QStringLiteral("reader")) {
        const qint64 zoe = db.addUser(QStringLiteral("Zoe"));
        for (const qint64 item : {db.root(), folder, task})
            db.setRight(item, zoe, TTaskDbFixture::See, true);
        start(zoe, false);
    } else {
        start();
    }
    if (state == QStringLiteral("link") || state == QStringLiteral("reader"))
        addLink(LinkId, QStringLiteral("https://example.org/prices"), {});
    if (state == QStringLiteral("file"))
        ctrl.dropFiles({file(QStringLiteral("receipt.txt"), 10)});
    if (state == QStringLiteral("no task"))
        focus(-1);
    QApplication::processEvents();
    EXPECT_EQ(enabled(TOvAttachmentsViewCtrl::CommandNew), c.newOn);
    EXPECT_EQ(enabled(TOvAttachmentsViewCtrl::CommandEdit), c.editOn);
    EXPECT_EQ(enabled(TOvAttachmentsViewCtrl::CommandDelete), c.deleteOn);
    EXPECT_EQ(enabled(TOvAttachmentsViewCtrl::CommandOpen), c.openOn);
    EXPECT_EQ(enabled(TOvAttachmentsViewCtrl::CommandSave), c.saveOn);
}

INSTANTIATE_TEST_SUITE_P(States, PanelAttachmentsEnabling,
                         ::testing::Values(TEnablingCase{"no task", false, false, false, false, false},
                                           TEnablingCase{"empty", true, false, false, false, false},
                                           TEnablingCase{"link", true, true, true, true, false},
                                           TEnablingCase{"file", true, true, true, true, true},
                                           TEnablingCase{"reader", false, false, false, true, false}));

TEST_F(PanelAttachments, OpenRunsTheLinkAndAReaderMayNotDrop)
{
    const qint64 zoe = db.addUser(QStringLiteral("Zoe"));
    for (const qint64 item : {db.root(), folder, task})
        db.setRight(item, zoe, TTaskDbFixture::See, true);
    start(zoe, false);
    addLink(LinkId, QStringLiteral("https://example.org/prices"), {});
    QApplication::processEvents();
    ASSERT_EQ(ctrl.focusedId(), LinkId);
    actions[TOvAttachmentsViewCtrl::CommandOpen]->trigger();
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://example.org/prices")});
    ctrl.dropFiles({file(QStringLiteral("receipt.txt"), 10)});
    EXPECT_EQ(stored(), 1);
    EXPECT_EQ(db.dialogs.infos, QStringList{QString::fromLatin1(TOvAttachmentsViewCtrl::NoRightsText)});
}

TEST_F(PanelAttachments, ADoubleClickOnAnAttachmentOpensIt)
{
    start();
    addLink(LinkId, QStringLiteral("https://example.org/prices"), {});
    QApplication::processEvents();
    QTreeView *view = grid->view();
    const QPoint row = view->visualRect(grid->model()->index(0, 2)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, row);
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://example.org/prices")});
}

TEST_F(PanelAttachments, WithoutATaskNothingCanBeAdded)
{
    start();
    focus(-1);
    ctrl.dropFiles({file(QStringLiteral("receipt.txt"), 10)});
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from attachments")).toLongLong(), 0);
}

} // namespace
