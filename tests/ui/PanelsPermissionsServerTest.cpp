#include "tests/ui/EditorTestSupport.h"
#include "ui/panels/OvGrantViewCtrl.h"
#include "widgets/grid/OvGridView.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {
// One administrator's Permissions panel on a folder, through the server.
struct TPermissionsClient
{
    explicit TPermissionsClient(const QString &connection) : db(connection)
    {
        panel.setDialogs(&db.dialogs);
        panel.setQueryRead(&db.dm.query());
        panel.setQueryWrite(&db.dm.query_w());
        panel.setCurrentUserId(db.session.currentUserId);
        db.bus.attach(panel.listener());
        panel.setDataSet(&data);
        grid.setColumns(TOvGrantViewCtrl::gridColumns());
        panel.attachGrid(&grid);
        panel.setSuspended(false);
        grid.resize(800, 300);
        grid.show();
    }
    void show(qint64 item)
    {
        TOvEventBatch batch(db.bus);
        db.bus.post(OvEventCode::RecordFocusSettled, item);
    }
    int shown(qint64 group)
    {
        const int count = data.rowCount();
        if (count > 0)
            data.fetchUpTo(count - 1);
        const int row = data.fetchedIndexOf(group);
        return row < 0 ? -1 : data.value(row, QStringLiteral("G_EDIT")).toInt();
    }

    TEditorDbFixture db;
    TOvGrantViewCtrl panel{db.dm, db.dialogs, db.session};
    TOvQueryDataSet data{db.dm.tr_r()};
    TOvGridView grid;
};

class PanelsPermissionsServer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TOvTestServer::available()) << "scripts/test.sh starts the server these tests need";
        const QString file = TOvTestServer::sharedTemplateCopy(dir.path());
        first = std::make_unique<TPermissionsClient>(TOvTestServer::connection(file));
        second = std::make_unique<TPermissionsClient>(TOvTestServer::connection(file));
        role = first->db.addRole(QStringLiteral("Editors"));
        folder = first->db.dm.nextId();
        first->db.execute(
            QStringLiteral("insert into tasks (id, id_parent, name, task_type, id_owner, id_status) "
                           "values (%1, %2, 'Projects', 1, 2, (select first 1 id from statuses))")
                .arg(folder)
                .arg(first->db.dm.rootTaskId()));
    }

    QTemporaryDir dir;
    std::unique_ptr<TPermissionsClient> first;
    std::unique_ptr<TPermissionsClient> second;
    qint64 role = 0;
    qint64 folder = 0;
};

TEST_F(PanelsPermissionsServer, AnotherAdministratorsChangeIsShownAndNotOverwritten)
{
    first->show(folder);
    second->show(folder);
    ASSERT_EQ(second->shown(role), TOvGrantViewCtrl::DenyByParent);

    // The first client allows; the second still shows what it read before.
    ASSERT_TRUE(first->panel.focusCell(role, TOvGrantViewCtrl::RightEdit));
    first->panel.setGrant(1);
    EXPECT_EQ(first->shown(role), TOvGrantViewCtrl::Allow);
    EXPECT_EQ(second->shown(role), TOvGrantViewCtrl::DenyByParent);

    // Its Deny would overwrite that Allow: it is refused, said, and the Allow is shown.
    ASSERT_TRUE(second->panel.focusCell(role, TOvGrantViewCtrl::RightEdit));
    second->panel.setGrant(0);
    EXPECT_EQ(second->db.dialogs.infos,
              QStringList{QString::fromLatin1(TOvGrantViewCtrl::ChangedMeanwhileText)});
    EXPECT_EQ(first->db
                  .scalar(QStringLiteral("select is_data from task_ag where id_task=%1 and id_ag=%2 and "
                                         "access_type=2")
                              .arg(folder)
                              .arg(role))
                  .toInt(),
              1);
    EXPECT_EQ(second->shown(role), TOvGrantViewCtrl::Allow);

    // Seen now, the Deny is the user's choice and is written.
    second->panel.setGrant(0);
    EXPECT_EQ(second->shown(role), TOvGrantViewCtrl::Deny);
    EXPECT_EQ(first->db
                  .scalar(QStringLiteral("select is_data from task_ag where id_task=%1 and id_ag=%2 and "
                                         "access_type=2")
                              .arg(folder)
                              .arg(role))
                  .toInt(),
              0);
}
} // namespace
