#include "domain/workflow/OvStatusEditData.h"
#include "tests/ui/EditorTestSupport.h"
#include "ui/workflow/FrmEditStatus.h"
#include "ui/workflow/FrmEditStatusGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <functional>

namespace {

class WorkflowDialogs : public ::testing::Test
{
protected:
    qint64 firstWorkflow()
    {
        return db.scalar(QStringLiteral("select first 1 id from status_groups order by follow")).toLongLong();
    }
    QVariant status(qint64 id, const QString &column)
    {
        return db.scalar(QStringLiteral("select %1 from statuses where id=:id").arg(column),
                         {{QStringLiteral("id"), id}});
    }

    TEditorDbFixture db;
};

TEST_F(WorkflowDialogs, ANewStatusJoinsItsWorkflowLast)
{
    TEditorEventLog events(db.bus);
    const qint64 workflow = firstWorkflow();
    TFrmEditStatus editor(db.dm, db.dialogs);
    editor.setEventManager(&db.bus);
    editor.setStatusGroupId(workflow);
    editor.load(0);
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Create Status"));
    EXPECT_TRUE(editor.completeCheck()->isChecked());
    EXPECT_TRUE(editor.rangeRadio()->isChecked());
    EXPECT_EQ(editor.rangeMinSpin()->value(), 1);
    EXPECT_EQ(editor.rangeMaxSpin()->value(), 99);
    EXPECT_FALSE(editor.strongSpin()->isEnabled());
    editor.nameEdit()->setText(QStringLiteral("Waiting for review"));
    editor.strongRadio()->setChecked(true);
    EXPECT_TRUE(editor.strongSpin()->isEnabled());
    EXPECT_FALSE(editor.rangeMinSpin()->isEnabled());
    editor.strongSpin()->setValue(50);
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::red);
    editor.setBitmap(image);
    editor.executeOk();
    ASSERT_TRUE(db.dialogs.infos.isEmpty()) << db.dialogs.infos.join(QLatin1Char('\n')).toStdString();
    const qint64 id = editor.recordId();
    ASSERT_GT(id, 0);
    EXPECT_EQ(events.codes(), QList<int>{35});
    EXPECT_EQ(status(id, QStringLiteral("id_status_group")).toLongLong(), workflow);
    EXPECT_EQ(status(id, QStringLiteral("complete_min")).toInt(), 50);
    EXPECT_EQ(status(id, QStringLiteral("complete_max")).toInt(), 50);
    EXPECT_FALSE(status(id, QStringLiteral("bitmap")).toByteArray().isEmpty());
    const qint64 last =
        db.scalar(QStringLiteral("select first 1 id from statuses where id_status_group=:g order by "
                                 "follow desc"),
                  {{QStringLiteral("g"), workflow}})
            .toLongLong();
    EXPECT_EQ(last, id);

    // Reopened: a minimum equal to the maximum shows as a strong value.
    TFrmEditStatus again(db.dm, db.dialogs);
    again.load(id);
    EXPECT_EQ(again.windowTitle(), QStringLiteral("Edit Status"));
    EXPECT_TRUE(again.strongRadio()->isChecked());
    EXPECT_EQ(again.strongSpin()->value(), 50);
    EXPECT_FALSE(again.bitmap().isNull());
}

// The status dialog's checks, first failure wins; nothing is stored.
struct TStatusCase
{
    const char *label;
    std::function<void(TFrmEditStatus &)> fill;
    QString message;
};

class WorkflowStatusChecks : public WorkflowDialogs, public ::testing::WithParamInterface<TStatusCase>
{
};

TEST_P(WorkflowStatusChecks, RefusedWithTheMessage)
{
    const TStatusCase &c = GetParam();
    const int before = db.scalar(QStringLiteral("select count(*) from statuses")).toInt();
    TFrmEditStatus editor(db.dm, db.dialogs);
    editor.setStatusGroupId(firstWorkflow());
    editor.load(0);
    editor.nameEdit()->setText(QStringLiteral("Checked"));
    c.fill(editor);
    editor.executeOk();
    if (c.message.isEmpty()) {
        EXPECT_TRUE(db.dialogs.infos.isEmpty()) << db.dialogs.infos.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from statuses")).toInt(), before + 1);
        return;
    }
    ASSERT_EQ(db.dialogs.infos.size(), 1);
    EXPECT_EQ(db.dialogs.infos.first(), c.message);
    EXPECT_TRUE(editor.modified());
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from statuses")).toInt(), before);
}

INSTANTIATE_TEST_SUITE_P(Checks, WorkflowStatusChecks,
                         ::testing::Values(TStatusCase{"NoName",
                                                       [](TFrmEditStatus &e) {
                                                           e.nameEdit()->clear();
                                                           e.rangeMinSpin()->setValue(
                                                               60); // a later failure does not win
                                                           e.rangeMaxSpin()->setValue(40);
                                                       },
                                                       QStringLiteral("You need to fill 'Name'")},
                                           TStatusCase{"EqualRange",
                                                       [](TFrmEditStatus &e) {
                                                           e.rangeMinSpin()->setValue(50);
                                                           e.rangeMaxSpin()->setValue(50);
                                                       },
                                                       QStringLiteral("Invalid range")},
                                           TStatusCase{"SameValueAsStrongValue",
                                                       [](TFrmEditStatus &e) {
                                                           e.strongRadio()->setChecked(true);
                                                           e.strongSpin()->setValue(50);
                                                       },
                                                       {}},
                                           TStatusCase{"RangeIgnoredWithoutComplete",
                                                       [](TFrmEditStatus &e) {
                                                           e.completeCheck()->setChecked(false);
                                                           e.rangeMinSpin()->setValue(50);
                                                           e.rangeMaxSpin()->setValue(50);
                                                       },
                                                       {}},
                                           TStatusCase{"ImageTooLarge",
                                                       [](TFrmEditStatus &e) {
                                                           QImage image(17, 16, QImage::Format_ARGB32);
                                                           image.fill(Qt::blue);
                                                           e.setBitmap(image);
                                                       },
                                                       QStringLiteral("The image size should be 16*16.")}),
                         [](const auto &info) { return std::string(info.param.label); });

TEST_F(WorkflowDialogs, TheLastActiveWorkflowStaysActive)
{
    TEditorEventLog events(db.bus);
    db.execute(QStringLiteral("update status_groups set is_active=0"));
    const qint64 only = firstWorkflow();
    db.execute(QStringLiteral("update status_groups set is_active=1 where id=:id"),
               {{QStringLiteral("id"), only}});
    {
        TFrmEditStatusGroup editor(db.dm, db.dialogs);
        editor.setEventManager(&db.bus);
        editor.load(only);
        ASSERT_EQ(editor.recordId(), only);
        editor.activeCheck()->setChecked(false);
        editor.executeOk();
        ASSERT_EQ(db.dialogs.infos.size(), 1);
        EXPECT_EQ(db.dialogs.infos.first(), TOvWorkflowEditData::KeepOneActiveText);
        EXPECT_TRUE(events.codes().isEmpty());
    }
    // With a second active workflow the first may be switched off.
    db.dialogs.infos.clear();
    TFrmEditStatusGroup created(db.dm, db.dialogs);
    created.setEventManager(&db.bus);
    created.load(0);
    EXPECT_EQ(created.windowTitle(), QStringLiteral("New workflow"));
    EXPECT_TRUE(created.activeCheck()->isChecked());
    created.nameEdit()->setText(QStringLiteral("Support"));
    created.executeOk();
    ASSERT_GT(created.recordId(), 0);
    EXPECT_EQ(events.codes(), QList<int>{45});
    TFrmEditStatusGroup editor(db.dm, db.dialogs);
    editor.setEventManager(&db.bus);
    editor.load(only);
    editor.activeCheck()->setChecked(false);
    editor.executeOk();
    EXPECT_TRUE(db.dialogs.infos.isEmpty()) << db.dialogs.infos.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(events.codes(), (QList<int>{45, 46}));
    EXPECT_EQ(db.scalar(QStringLiteral("select is_active from status_groups where id=:id"),
                        {{QStringLiteral("id"), only}})
                  .toInt(),
              0);
}
} // namespace
