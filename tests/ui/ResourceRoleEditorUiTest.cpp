#include "tests/ui/EditorTestSupport.h"
#include "ui/resources/FrmEditRole.h"
#include "ui/resources/FrmEditRoleDB.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
// The role dialog on a database row: name required, a new role is shared, and the codes of a
// created or changed role are posted.
struct TRoleCase
{
    const char *name;
    bool existing;
    const char *typed;
    bool saved;
    int code;
};

class ResourceRoleEditor : public ::testing::TestWithParam<TRoleCase>
{
protected:
    TEditorDbFixture db;
};

TEST_P(ResourceRoleEditor, SavesANamedSharedRole)
{
    const TRoleCase &c = GetParam();
    const qint64 existing = c.existing ? db.addRole(QStringLiteral("Old name")) : 0;
    TEditorEventLog log(db.bus);
    TFrmEditRoleDB editor(db.dm, db.dialogs);
    editor.setEventManager(&db.bus);
    editor.load(existing);
    EXPECT_EQ(editor.windowTitle(), c.existing ? QStringLiteral("Edit role") : QStringLiteral("New role"));
    if (c.existing) {
        EXPECT_EQ(editor.nameEdit()->text(), QStringLiteral("Old name"));
    }
    editor.show();
    editor.nameEdit()->setText(QString::fromUtf8(c.typed));
    editor.executeOk();
    if (!c.saved) {
        EXPECT_EQ(db.dialogs.infos, QStringList{QStringLiteral("You need to fill 'Name'")});
        EXPECT_TRUE(editor.isVisible());
        EXPECT_TRUE(log.events.isEmpty());
        return;
    }
    EXPECT_FALSE(editor.isVisible());
    const qint64 id = editor.recordId();
    ASSERT_GT(id, 0);
    EXPECT_EQ(
        db.scalar(QStringLiteral("select name from access_groups where id=:id"), {{QStringLiteral("id"), id}})
            .toString(),
        QString::fromUtf8(c.typed).trimmed());
    EXPECT_EQ(db.scalar(QStringLiteral("select is_default from access_groups where id=:id"),
                        {{QStringLiteral("id"), id}})
                  .toInt(),
              0);
    EXPECT_EQ(log.events, (QList<TOvEvent>{{quint8(c.code), id}}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ResourceRoleEditor,
    ::testing::Values(TRoleCase{"NewNamed", false, "Reviewers", true, OvEventCode::RoleCreated},
                      TRoleCase{"NewTrimmed", false, "  Spaced  ", true, OvEventCode::RoleCreated},
                      TRoleCase{"NewEmpty", false, "", false, 0},
                      TRoleCase{"NewBlank", false, "   ", false, 0},
                      TRoleCase{"ExistingRenamed", true, "New name", true, OvEventCode::RoleChanged},
                      TRoleCase{"ExistingEmptied", true, "", false, 0}),
    [](const auto &info) { return std::string(info.param.name); });

// The name dialog of the resource editor's Roles page.
TEST(ResourceRoleNameDialog, RefusesAnEmptyNameAndKeepsTheDialogOpen)
{
    TEditorDialogs dialogs;
    TFrmEditRole dialog(dialogs);
    dialog.setRoleName(QString(), true);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("New role"));
    dialog.show();
    QTest::keyClick(dialog.nameEdit(), Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialogs.infos, QStringList{QStringLiteral("You need to fill 'Name'")});
    QTest::keyClicks(dialog.nameEdit(), QStringLiteral("Auditors"));
    QTest::keyClick(dialog.nameEdit(), Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.roleName(), QStringLiteral("Auditors"));

    TFrmEditRole renamed(dialogs);
    renamed.setRoleName(QStringLiteral("Auditors"), false);
    EXPECT_EQ(renamed.windowTitle(), QStringLiteral("Edit role"));
    renamed.show();
    QTest::keyClick(renamed.nameEdit(), Qt::Key_Escape);
    EXPECT_EQ(renamed.result(), QDialog::Rejected);
}
} // namespace
