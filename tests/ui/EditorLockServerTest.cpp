#include "tests/ui/EditorTestSupport.h"
#include "ui/resources/FrmEditResource.h"
#include "ui/resources/FrmEditRoleDB.h"

#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {
const QString LockConflictText =
    QStringLiteral("You can't edit this record now. Another user is editing this record at the moment.");

// Two clients attached through the server to one copy of the template database.
class EditorLockServer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TOvTestServer::available()) << "scripts/test.sh starts the server these tests need";
        const QString file = TOvTestServer::sharedTemplateCopy(dir.path());
        first = std::make_unique<TEditorDbFixture>(TOvTestServer::connection(file));
        second = std::make_unique<TEditorDbFixture>(TOvTestServer::connection(file));
    }

    QTemporaryDir dir;
    std::unique_ptr<TEditorDbFixture> first;
    std::unique_ptr<TEditorDbFixture> second;
};

TEST_F(EditorLockServer, SecondClientIsToldAtOnceAndGetsNoDialog)
{
    const qint64 id = first->addResource(QStringLiteral("Shared person"));
    TFrmEditResource holder(first->dm, first->dialogs, first->session);
    holder.load(id);
    ASSERT_EQ(holder.recordId(), id);
    ASSERT_TRUE(holder.locked());

    // The opener shows no dialog: the editor comes back with another id.
    EXPECT_FALSE(
        TFrmEditResource::editResource(second->dm, second->dialogs, second->session, &second->bus, id));
    EXPECT_EQ(second->dialogs.infos, QStringList{LockConflictText});

    // Closing the first dialog releases the record for the second client.
    holder.done(QDialog::Rejected);
    second->dialogs.infos.clear();
    TFrmEditResource editor(second->dm, second->dialogs, second->session);
    editor.load(id);
    EXPECT_EQ(editor.recordId(), id);
    EXPECT_TRUE(second->dialogs.infos.isEmpty());
    editor.phoneEdit()->setText(QStringLiteral("42"));
    editor.save();
    EXPECT_FALSE(editor.modified());
    EXPECT_EQ(
        first
            ->scalar(QStringLiteral("select phone from resources where id=:id"), {{QStringLiteral("id"), id}})
            .toString(),
        QStringLiteral("42"));
}

TEST_F(EditorLockServer, ANewRecordStaysLockedAfterItsSaveUntilTheDialogCloses)
{
    TFrmEditRoleDB creator(first->dm, first->dialogs);
    creator.load(0);
    creator.nameEdit()->setText(QStringLiteral("Fresh role"));
    creator.save();
    const qint64 id = creator.recordId();
    ASSERT_GT(id, 0);

    TFrmEditRoleDB other(second->dm, second->dialogs);
    other.load(id);
    EXPECT_EQ(other.recordId(), 0);
    EXPECT_EQ(second->dialogs.infos, QStringList{LockConflictText});

    creator.done(QDialog::Accepted);
    second->dialogs.infos.clear();
    other.load(id);
    EXPECT_EQ(other.recordId(), id);
    EXPECT_EQ(other.nameEdit()->text(), QStringLiteral("Fresh role"));
    EXPECT_TRUE(second->dialogs.infos.isEmpty());
}
} // namespace
