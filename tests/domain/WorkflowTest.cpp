#include "domain/common/OvBitmap.h"
#include "domain/workflow/OvDefaultStatusImages.h"
#include "domain/workflow/OvStatusBinding.h"
#include "domain/workflow/OvWorkflow.h"
#include "tests/support/OvGTest.h"

#include <gtest/gtest.h>

namespace {

struct TBoundsCase
{
    const char *name;
    int min;
    int max;
    bool setMaxFirst; // else min first
    int first;
    int second;
    int expectedMin;
    int expectedMax;
};

class StatusBounds : public ::testing::TestWithParam<TBoundsCase>
{
};

TEST_P(StatusBounds, NeverCross)
{
    const TBoundsCase &c = GetParam();
    TOvStatusData status;
    status.setCompleteMin(c.min);
    status.setCompleteMax(c.max);
    if (c.setMaxFirst) {
        status.setCompleteMax(c.first);
        status.setCompleteMin(c.second);
    } else {
        status.setCompleteMin(c.first);
        status.setCompleteMax(c.second);
    }
    EXPECT_EQ(status.completeMin(), c.expectedMin);
    EXPECT_EQ(status.completeMax(), c.expectedMax);
    EXPECT_TRUE(status.isValidRange());
}

// -1 as a value to set means "the same as before" (set again, no effect wanted).
INSTANTIATE_TEST_SUITE_P(
    Cases, StatusBounds,
    ::testing::Values(TBoundsCase{"MaxBelowMinPullsMinDown", 50, 80, true, 30, 30, 30, 30},
                      TBoundsCase{"MinAboveRangeIgnored", 50, 80, false, 120, 80, 50, 80},
                      TBoundsCase{"NegativeIgnored", 50, 80, false, -1, 80, 50, 80},
                      TBoundsCase{"MinAboveMaxPushesMaxUp", 10, 20, false, 60, 60, 60, 60},
                      TBoundsCase{"MaxAboveRangeIgnored", 10, 20, true, 101, 10, 10, 20},
                      TBoundsCase{"Bounds", 0, 0, false, 0, 100, 0, 100}),
    [](const ::testing::TestParamInfo<TBoundsCase> &info) { return std::string(info.param.name); });

TEST(StatusData, RangesAndColours)
{
    TOvStatusData status;
    EXPECT_EQ(status.id, -1);
    EXPECT_TRUE(status.isActive);
    EXPECT_TRUE(status.isFixedValue()); // 0/0
    status.setCompleteMax(99);
    EXPECT_FALSE(status.isFixedValue());
    EXPECT_FALSE(status.displayColor(QPalette()).isValid());
    status.color = 0x00336699; // 0x00BBGGRR
    EXPECT_EQ(status.displayColor(QPalette()), QColor(0x99, 0x66, 0x33));
    EXPECT_EQ(TOvStatusData::fromQColor(QColor(0x99, 0x66, 0x33)), 0x00336699u);
    QPalette palette;
    palette.setColor(QPalette::Active, QPalette::Text, QColor(1, 2, 3));
    status.color = TOvStatusData::WindowTextColor;
    EXPECT_EQ(status.displayColor(palette), QColor(1, 2, 3));
    status.color = 0x02000000; // not a colour value this program writes
    EXPECT_FALSE(status.displayColor(palette).isValid());
}

// The seeded workflow and a second one, as the database starts.
class WorkflowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        defaults = &manager.addGroup(4, QStringLiteral("Default"), 4);
        add(*defaults, 10, "Draft", 0, 0, false);
        add(*defaults, 11, "Created", 0, 0, true);
        add(*defaults, 12, "In Progress", 1, 99, true);
        add(*defaults, 13, "Cancelled", 100, 100, false);
        add(*defaults, 14, "Completed", 100, 100, true);
        add(*defaults, 15, "Verified", 100, 100, false);
        other = &manager.addGroup(20, QStringLiteral("Other"), 20);
        add(*other, 21, "Low", 0, 50, true);
        add(*other, 22, "High", 50, 100, true);
    }

    TOvStatusData &add(TOvStatusGroup &group, qint64 id, const char *name, int min, int max, bool related)
    {
        TOvStatusData &status = manager.addStatus(id, QString::fromLatin1(name), &group);
        status.setCompleteMin(min);
        status.setCompleteMax(max);
        status.isCompleteRelated = related;
        return status;
    }

    static QList<qint64> ids(const TOvPickList &list)
    {
        QList<qint64> result;
        for (const TOvValueItem &item : list.items)
            result.append(item.value.toLongLong());
        return result;
    }

    static QStringList captions(const QList<TOvMenuEntry> &menu)
    {
        QStringList result;
        for (const TOvMenuEntry &entry : menu)
            result.append(entry.caption + (entry.children.isEmpty()
                                               ? QString()
                                               : QStringLiteral("/") + captions(entry.children).join(u',')));
        return result;
    }

    TOvStatusManager manager;
    TOvStatusGroup *defaults = nullptr;
    TOvStatusGroup *other = nullptr;
};

TEST_F(WorkflowTest, StatusForCompleteInTheSeededWorkflow)
{
    EXPECT_EQ(manager.statusForComplete(0, defaults)->name, QStringLiteral("Created"));
    for (int percent : {1, 50, 99})
        EXPECT_EQ(manager.statusForComplete(percent, defaults)->name, QStringLiteral("In Progress"))
            << percent;
    EXPECT_EQ(manager.statusForComplete(100, defaults)->name, QStringLiteral("Completed"));
    EXPECT_EQ(manager.statusForComplete(101, defaults), nullptr);
    EXPECT_EQ(manager.statusForComplete(50, nullptr), nullptr);
    EXPECT_EQ(manager.statusForComplete(50, qint64(999)), nullptr);
}

TEST_F(WorkflowTest, StatusForCompletePrefersAFixedValueThenTheLastCandidate)
{
    EXPECT_EQ(manager.statusForComplete(50, other)->name, QStringLiteral("High"));
    EXPECT_EQ(manager.statusForComplete(49, other)->name, QStringLiteral("Low"));
    add(*other, 23, "Exactly half", 50, 50, true);
    add(*other, 24, "Late range", 0, 100, true);
    EXPECT_EQ(manager.statusForComplete(50, other)->name, QStringLiteral("Exactly half"));
    EXPECT_EQ(manager.statusForComplete(49, other)->name, QStringLiteral("Late range"));
    // Activity is not looked at.
    manager.findStatus(24)->isActive = false;
    EXPECT_EQ(manager.statusForComplete(49, other)->name, QStringLiteral("Late range"));
}

TEST_F(WorkflowTest, StatusesAndGroupsMoveTogether)
{
    TOvStatusData *low = manager.findStatus(21);
    EXPECT_EQ(other->indexOfStatus(21), 0);
    low->setGroup(defaults);
    EXPECT_EQ(other->indexOfStatus(21), -1);
    EXPECT_EQ(defaults->indexOfStatus(21), 6);
    EXPECT_EQ(defaults->addStatus(low), -1); // once only
    EXPECT_EQ(defaults->addStatus(nullptr), -1);
    EXPECT_EQ(defaults->statusAt(7), nullptr);
    EXPECT_EQ(defaults->statusAt(-1), nullptr);
    low->setGroup(nullptr);
    EXPECT_EQ(defaults->statusCount(), 6);
}

TEST_F(WorkflowTest, WorkflowsWithoutActiveStatusesAreOfferedOnlyForTheirOwnTasks)
{
    for (int i = 0; i < other->statusCount(); ++i)
        other->statusAt(i)->isActive = false;
    TOvPickList list;
    manager.fillGroupItems(list, true, -1);
    EXPECT_EQ(ids(list), QList<qint64>({4}));
    manager.fillGroupItems(list, true, 20);
    EXPECT_EQ(ids(list), QList<qint64>({4, 20}));
    QList<TOvMenuEntry> menu;
    manager.fillGroupMenu(menu, true);
    EXPECT_EQ(captions(menu), QStringList({QStringLiteral("Default")}));
    EXPECT_EQ(manager.activeGroupCount(), 1);
    // One workflow left: the change-status menu is flat.
    EXPECT_EQ(
        captions(manager.changeStatusMenu()),
        QStringList({QStringLiteral("Draft"), QStringLiteral("Created"), QStringLiteral("In Progress"),
                     QStringLiteral("Cancelled"), QStringLiteral("Completed"), QStringLiteral("Verified")}));
}

TEST_F(WorkflowTest, InactiveWorkflowsShowOnlyWithoutTheFlagOrWhenKept)
{
    other->isActive = false;
    TOvPickList list;
    manager.fillGroupItems(list, true, -1);
    EXPECT_EQ(ids(list), QList<qint64>({4}));
    manager.fillGroupItems(list, true, 20);
    EXPECT_EQ(ids(list), QList<qint64>({4, 20}));
    manager.fillGroupItems(list, false, -1);
    EXPECT_EQ(ids(list), QList<qint64>({4, 20}));
    QList<TOvMenuEntry> menu{TOvMenuEntry{QStringLiteral("stale"), 1, {}, {}}};
    manager.fillGroupMenu(menu, false);
    EXPECT_EQ(captions(menu), QStringList({QStringLiteral("Default"), QStringLiteral("Other")}));
    EXPECT_EQ(menu.at(1).tag, 20);
}

TEST_F(WorkflowTest, ChangeStatusMenuNestsForSeveralWorkflows)
{
    manager.findStatus(12)->isActive = false;
    const QList<TOvMenuEntry> menu = manager.changeStatusMenu();
    EXPECT_EQ(captions(menu),
              QStringList({QStringLiteral("Default/Draft,Created,Cancelled,Completed,Verified"),
                           QStringLiteral("Other/Low,High")}));
    EXPECT_EQ(menu.at(1).children.at(1).tag, 22);
}

TEST_F(WorkflowTest, StatusItemsByWorkflowAndActivity)
{
    manager.findStatus(13)->isActive = false;
    manager.addStatus(30, QStringLiteral("Orphan"), nullptr);
    TOvPickList list;
    manager.fillStatusItems(list, false, -1);
    EXPECT_EQ(ids(list), QList<qint64>({10, 11, 12, 13, 14, 15, 21, 22}));
    manager.fillStatusItems(list, true, 4);
    EXPECT_EQ(ids(list), QList<qint64>({10, 11, 12, 14, 15}));
    manager.fillStatusItems(list, true, 4, 13);
    EXPECT_EQ(ids(list), QList<qint64>({10, 11, 12, 13, 14, 15}));
    EXPECT_FALSE(list.showImages);
}

TEST_F(WorkflowTest, ImagesOnlyForStatusesWithPictures)
{
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::white);
    picture.setPixel(5, 5, qRgb(255, 0, 0));
    manager.findStatus(12)->bitmap = picture;
    manager.findStatus(22)->bitmap = picture;
    manager.rebuildImages();
    EXPECT_EQ(manager.imageIndexOf(12), 0);
    EXPECT_EQ(manager.imageIndexOf(22), 1);
    EXPECT_EQ(manager.imageIndexOf(10), -1);
    // Drawn with the bottom-left colour transparent.
    EXPECT_EQ(qAlpha(manager.images().at(0).pixel(0, 0)), 0);
    EXPECT_EQ(manager.images().at(0).pixel(5, 5), qRgb(255, 0, 0));
    TOvPickList list;
    manager.fillStatusItems(list, true, 20);
    EXPECT_TRUE(list.showImages);
    EXPECT_EQ(list.items.at(1).imageIndex, 1);
    EXPECT_EQ(list.items.at(0).imageIndex, -1);
}

TEST_F(WorkflowTest, NamesForTheChangeLog)
{
    EXPECT_EQ(manager.statusNames(12),
              std::make_optional(std::make_pair(QStringLiteral("Default"), QStringLiteral("In Progress"))));
    EXPECT_FALSE(manager.statusNames(99).has_value());
}

TEST_F(WorkflowTest, LoadWithoutADatabaseKeepsTheCache)
{
    manager.load();
    EXPECT_EQ(manager.statusCount(), 8);
}

// The task editor's rules.
class StatusBindingTest : public WorkflowTest
{
protected:
    TOvStatusBinding binding{manager};
};

TEST_F(StatusBindingTest, ANewTaskStartsInTheFirstStatusAtZero)
{
    binding.startNewTask();
    EXPECT_EQ(binding.workflowId(), 4);
    EXPECT_EQ(binding.statusId(), 10);
    EXPECT_EQ(binding.complete(), 0);
    EXPECT_EQ(ids(binding.workflows()), QList<qint64>({4, 20}));
    binding.startNewTask(20);
    EXPECT_EQ(binding.workflowId(), 20);
    EXPECT_EQ(binding.statusId(), 21);
    binding.startNewTask(777);
    EXPECT_EQ(binding.workflowId(), 4);
}

TEST_F(StatusBindingTest, ANotTiedStatusIsNeverLeftByTypingACompletion)
{
    binding.startExistingTask(13, 100); // Cancelled
    binding.setComplete(40);
    EXPECT_EQ(binding.statusId(), 13);
    EXPECT_EQ(binding.complete(), 40);
}

TEST_F(StatusBindingTest, ChoosingAStatusClampsTheCompletionTiedOrNot)
{
    binding.startExistingTask(12, 40);
    binding.setStatus(13); // Cancelled, not tied, 100/100
    EXPECT_EQ(binding.complete(), 100);
    binding.setStatus(12);
    EXPECT_EQ(binding.complete(), 99);
    binding.setStatus(11);
    EXPECT_EQ(binding.complete(), 0);
}

TEST_F(StatusBindingTest, ATiedStatusFollowsTheCompletion)
{
    binding.startExistingTask(11, 0);
    binding.setComplete(30);
    EXPECT_EQ(binding.statusId(), 12);
    binding.setComplete(100);
    EXPECT_EQ(binding.statusId(), 14);
    binding.setComplete(250);
    EXPECT_EQ(binding.complete(), 100);
    binding.setComplete(0);
    EXPECT_EQ(binding.statusId(), 11);
}

TEST_F(StatusBindingTest, ChangingTheWorkflowTakesItsFirstActiveStatus)
{
    binding.startExistingTask(12, 70);
    manager.findStatus(21)->isActive = false;
    binding.setWorkflow(20);
    EXPECT_EQ(ids(binding.statuses()), QList<qint64>({22}));
    EXPECT_EQ(binding.statusId(), 22);
    EXPECT_EQ(binding.complete(), 70);
    manager.findStatus(22)->isActive = false;
    binding.setWorkflow(20);
    EXPECT_EQ(binding.statusId(), -1);
}

TEST_F(StatusBindingTest, LoadingATaskChangesNeitherItsStatusNorItsCompletion)
{
    other->isActive = false;
    manager.findStatus(22)->isActive = false;
    binding.startExistingTask(22, 30); // inactive status (30 % is outside its range) in an inactive workflow
    EXPECT_EQ(binding.workflowId(), 20);
    EXPECT_EQ(ids(binding.workflows()), QList<qint64>({4, 20}));
    EXPECT_EQ(ids(binding.statuses()), QList<qint64>({21, 22}));
    EXPECT_EQ(binding.statusId(), 22);
    EXPECT_EQ(binding.complete(), 30);
}

TEST_F(StatusBindingTest, AnUnknownStatusIsKept)
{
    binding.startExistingTask(555, 20);
    EXPECT_EQ(binding.statusId(), 555);
    EXPECT_EQ(binding.complete(), 20);
    EXPECT_EQ(binding.workflowId(), 4);
    binding.setComplete(50);
    EXPECT_EQ(binding.statusId(), 555);
}

TEST(DefaultStatusImages, AreSixDistinctSmallBitmaps)
{
    const QList<QImage> images = OvDefaultStatusImages::images();
    const QList<QByteArray> bitmaps = OvDefaultStatusImages::bitmaps();
    ASSERT_EQ(images.size(), 6);
    ASSERT_EQ(bitmaps.size(), 6);
    for (int i = 0; i < images.size(); ++i) {
        EXPECT_EQ(images.at(i).size(), QSize(16, 16));
        EXPECT_TRUE(bitmaps.at(i).startsWith("BM")) << i;
        const QImage read = OvBitmap::fromBmp(bitmaps.at(i));
        EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32),
                  images.at(i).convertToFormat(QImage::Format_RGB32))
            << i;
        for (int j = 0; j < i; ++j)
            EXPECT_NE(images.at(i), images.at(j)) << i << " " << j;
    }
}

TEST(SmallBitmaps, OversizedOrDamagedDataReadsAsNone)
{
    QImage big(17, 3, QImage::Format_RGB32);
    big.fill(Qt::red);
    const QByteArray bigBmp = OvBitmap::toBmp(big);
    EXPECT_TRUE(OvBitmap::fromBmp(bigBmp).isNull());
    EXPECT_EQ(OvBitmap::fromBmp(bigBmp, 32).size(), QSize(17, 3));
    QByteArray truncated = OvBitmap::toBmp(OvDefaultStatusImages::images().first());
    truncated.truncate(40);
    EXPECT_TRUE(OvBitmap::fromBmp(truncated).isNull());
    // A header that claims 60000 x 60000 pixels.
    QByteArray huge = OvBitmap::toBmp(OvDefaultStatusImages::images().first());
    const qint32 side = 60000;
    std::memcpy(huge.data() + 18, &side, 4);
    std::memcpy(huge.data() + 22, &side, 4);
    EXPECT_TRUE(OvBitmap::fromBmp(huge).isNull());
    EXPECT_TRUE(OvBitmap::fromBmp(QByteArray("\x89PNG\r\n\x1a\n", 8)).isNull());
    EXPECT_TRUE(OvBitmap::fromBmp(QByteArray()).isNull());
}

} // namespace
