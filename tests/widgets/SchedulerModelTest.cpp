#include "tests/support/OvGTest.h"
#include "widgets/scheduler/OvSchedulerModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

TOvSchedulerEvent event(qint64 id, const QString &caption, QList<qint64> resources = {})
{
    TOvSchedulerEvent e;
    e.id = id;
    e.caption = caption;
    e.start = QDateTime(QDate(2024, 3, 5), QTime(9, 0));
    e.finish = e.start.addSecs(3600);
    e.resourceIds = std::move(resources);
    return e;
}

TEST(SchedulerModel, ChangesPassTheModelTester)
{
    TOvSchedulerModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setResources({{5, QStringLiteral("Anna"), {}}, {7, QStringLiteral("Carl"), {}}});
    model.setEvents({event(1, QStringLiteral("One"), {5}), event(2, QStringLiteral("Two"), {5, 7})});
    model.addEvent(event(3, QStringLiteral("Three")));
    model.setEvent(0, event(10, QStringLiteral("Ten"), {7}));
    model.removeEvent(1);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.data(model.index(0, TOvSchedulerModel::ColCaption)).toString(), QStringLiteral("Ten"));
    EXPECT_EQ(model.data(model.index(0, TOvSchedulerModel::ColResources)).toString(), QStringLiteral("Carl"));
    EXPECT_EQ(model.data(model.index(1, 0), TOvSchedulerModel::IdRole).toLongLong(), 3);
    model.clear();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(SchedulerModel, FindsRowsByIdAfterChanges)
{
    TOvSchedulerModel model;
    model.setEvents(
        {event(1, QStringLiteral("a")), event(2, QStringLiteral("b")), event(3, QStringLiteral("c"))});
    model.removeEvent(0);
    EXPECT_EQ(model.rowOfId(1), -1);
    EXPECT_EQ(model.rowOfId(2), 0);
    EXPECT_EQ(model.rowOfId(3), 1);
    model.setEvent(1, event(30, QStringLiteral("c")));
    EXPECT_EQ(model.rowOfId(3), -1);
    EXPECT_EQ(model.rowOfId(30), 1);
    EXPECT_EQ(model.addEvent(event(4, QStringLiteral("d"))), 2);
    EXPECT_EQ(model.rowOfId(4), 2);
}

TEST(SchedulerModel, ResourceNamesFollowTheResources)
{
    TOvSchedulerModel model;
    model.setEvents({event(1, QStringLiteral("a"), {5, 9})});
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy resources(&model, &TOvSchedulerModel::resourcesChanged);
    model.setResources({{5, QStringLiteral("Anna"), {}}});
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(resources.count(), 1);
    // An unknown resource shows its id.
    EXPECT_EQ(model.data(model.index(0, TOvSchedulerModel::ColResources)).toString(),
              QStringLiteral("Anna, 9"));
    EXPECT_EQ(model.resourceIndex(9), -1);
}

} // namespace
