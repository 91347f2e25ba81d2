#include "OvBitmap.h"
#include "OvDefaultStatusImages.h"
#include "OvGTest.h"
#include "OvStatusBinding.h"
#include "OvWorkflow.h"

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
    status.SetCompleteMin(c.min);
    status.SetCompleteMax(c.max);
    if (c.setMaxFirst) {
        status.SetCompleteMax(c.first);
        status.SetCompleteMin(c.second);
    } else {
        status.SetCompleteMin(c.first);
        status.SetCompleteMax(c.second);
    }
    EXPECT_EQ(status.CompleteMin(), c.expectedMin);
    EXPECT_EQ(status.CompleteMax(), c.expectedMax);
    EXPECT_TRUE(status.IsValidRange());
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
    EXPECT_EQ(status.Id, -1);
    EXPECT_TRUE(status.IsActive);
    EXPECT_TRUE(status.IsFixedValue()); // 0/0
    status.SetCompleteMax(99);
    EXPECT_FALSE(status.IsFixedValue());
    EXPECT_FALSE(status.DisplayColor(QPalette()).isValid());
    status.Color = 0x00336699; // 0x00BBGGRR
    EXPECT_EQ(status.DisplayColor(QPalette()), QColor(0x99, 0x66, 0x33));
    EXPECT_EQ(TOvStatusData::FromQColor(QColor(0x99, 0x66, 0x33)), 0x00336699u);
    QPalette palette;
    palette.setColor(QPalette::Active, QPalette::Text, QColor(1, 2, 3));
    status.Color = TOvStatusData::WindowTextColor;
    EXPECT_EQ(status.DisplayColor(palette), QColor(1, 2, 3));
    status.Color = 0x02000000; // not a colour value this program writes
    EXPECT_FALSE(status.DisplayColor(palette).isValid());
}

// The seeded workflow and a second one, as the database starts.
class WorkflowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        defaults = &manager.AddGroup(4, QStringLiteral("Default"), 4);
        add(*defaults, 10, "Draft", 0, 0, false);
        add(*defaults, 11, "Created", 0, 0, true);
        add(*defaults, 12, "In Progress", 1, 99, true);
        add(*defaults, 13, "Cancelled", 100, 100, false);
        add(*defaults, 14, "Completed", 100, 100, true);
        add(*defaults, 15, "Verified", 100, 100, false);
        other = &manager.AddGroup(20, QStringLiteral("Other"), 20);
        add(*other, 21, "Low", 0, 50, true);
        add(*other, 22, "High", 50, 100, true);
    }

    TOvStatusData &add(TOvStatusGroup &group, qint64 id, const char *name, int min, int max, bool related)
    {
        TOvStatusData &status = manager.AddStatus(id, QString::fromLatin1(name), &group);
        status.SetCompleteMin(min);
        status.SetCompleteMax(max);
        status.IsCompleteRelated = related;
        return status;
    }

    static QList<qint64> ids(const TOvPickList &list)
    {
        QList<qint64> result;
        for (const TOvValueItem &item : list.Items)
            result.append(item.value.toLongLong());
        return result;
    }

    static QStringList captions(const QList<TOvMenuEntry> &menu)
    {
        QStringList result;
        for (const TOvMenuEntry &entry : menu)
            result.append(entry.Caption + (entry.Children.isEmpty()
                                               ? QString()
                                               : QStringLiteral("/") + captions(entry.Children).join(u',')));
        return result;
    }

    TOvStatusManager manager;
    TOvStatusGroup *defaults = nullptr;
    TOvStatusGroup *other = nullptr;
};

TEST_F(WorkflowTest, StatusForCompleteInTheSeededWorkflow)
{
    EXPECT_EQ(manager.StatusForComplete(0, defaults)->Name, QStringLiteral("Created"));
    for (int percent : {1, 50, 99})
        EXPECT_EQ(manager.StatusForComplete(percent, defaults)->Name, QStringLiteral("In Progress"))
            << percent;
    EXPECT_EQ(manager.StatusForComplete(100, defaults)->Name, QStringLiteral("Completed"));
    EXPECT_EQ(manager.StatusForComplete(101, defaults), nullptr);
    EXPECT_EQ(manager.StatusForComplete(50, nullptr), nullptr);
    EXPECT_EQ(manager.StatusForComplete(50, qint64(999)), nullptr);
}

TEST_F(WorkflowTest, StatusForCompletePrefersAFixedValueThenTheLastCandidate)
{
    EXPECT_EQ(manager.StatusForComplete(50, other)->Name, QStringLiteral("High"));
    EXPECT_EQ(manager.StatusForComplete(49, other)->Name, QStringLiteral("Low"));
    add(*other, 23, "Exactly half", 50, 50, true);
    add(*other, 24, "Late range", 0, 100, true);
    EXPECT_EQ(manager.StatusForComplete(50, other)->Name, QStringLiteral("Exactly half"));
    EXPECT_EQ(manager.StatusForComplete(49, other)->Name, QStringLiteral("Late range"));
    // Activity is not looked at.
    manager.FindStatus(24)->IsActive = false;
    EXPECT_EQ(manager.StatusForComplete(49, other)->Name, QStringLiteral("Late range"));
}

TEST_F(WorkflowTest, StatusesAndGroupsMoveTogether)
{
    TOvStatusData *low = manager.FindStatus(21);
    EXPECT_EQ(other->IndexOfStatus(21), 0);
    low->SetGroup(defaults);
    EXPECT_EQ(other->IndexOfStatus(21), -1);
    EXPECT_EQ(defaults->IndexOfStatus(21), 6);
    EXPECT_EQ(defaults->AddStatus(low), -1); // once only
    EXPECT_EQ(defaults->AddStatus(nullptr), -1);
    EXPECT_EQ(defaults->StatusAt(7), nullptr);
    EXPECT_EQ(defaults->StatusAt(-1), nullptr);
    low->SetGroup(nullptr);
    EXPECT_EQ(defaults->StatusCount(), 6);
}

TEST_F(WorkflowTest, WorkflowsWithoutActiveStatusesAreOfferedOnlyForTheirOwnTasks)
{
    for (int i = 0; i < other->StatusCount(); ++i)
        other->StatusAt(i)->IsActive = false;
    TOvPickList list;
    manager.FillGroupItems(list, true, -1);
    EXPECT_EQ(ids(list), QList<qint64>({4}));
    manager.FillGroupItems(list, true, 20);
    EXPECT_EQ(ids(list), QList<qint64>({4, 20}));
    QList<TOvMenuEntry> menu;
    manager.FillGroupMenu(menu, true);
    EXPECT_EQ(captions(menu), QStringList({QStringLiteral("Default")}));
    EXPECT_EQ(manager.ActiveGroupCount(), 1);
    // One workflow left: the change-status menu is flat.
    EXPECT_EQ(
        captions(manager.ChangeStatusMenu()),
        QStringList({QStringLiteral("Draft"), QStringLiteral("Created"), QStringLiteral("In Progress"),
                     QStringLiteral("Cancelled"), QStringLiteral("Completed"), QStringLiteral("Verified")}));
}

TEST_F(WorkflowTest, InactiveWorkflowsShowOnlyWithoutTheFlagOrWhenKept)
{
    other->IsActive = false;
    TOvPickList list;
    manager.FillGroupItems(list, true, -1);
    EXPECT_EQ(ids(list), QList<qint64>({4}));
    manager.FillGroupItems(list, true, 20);
    EXPECT_EQ(ids(list), QList<qint64>({4, 20}));
    manager.FillGroupItems(list, false, -1);
    EXPECT_EQ(ids(list), QList<qint64>({4, 20}));
    QList<TOvMenuEntry> menu{TOvMenuEntry{QStringLiteral("stale"), 1, {}, {}}};
    manager.FillGroupMenu(menu, false);
    EXPECT_EQ(captions(menu), QStringList({QStringLiteral("Default"), QStringLiteral("Other")}));
    EXPECT_EQ(menu.at(1).Tag, 20);
}

TEST_F(WorkflowTest, ChangeStatusMenuNestsForSeveralWorkflows)
{
    manager.FindStatus(12)->IsActive = false;
    const QList<TOvMenuEntry> menu = manager.ChangeStatusMenu();
    EXPECT_EQ(captions(menu),
              QStringList({QStringLiteral("Default/Draft,Created,Cancelled,Completed,Verified"),
                           QStringLiteral("Other/Low,High")}));
    EXPECT_EQ(menu.at(1).Children.at(1).Tag, 22);
}

TEST_F(WorkflowTest, StatusItemsByWorkflowAndActivity)
{
    manager.FindStatus(13)->IsActive = false;
    manager.AddStatus(30, QStringLiteral("Orphan"), nullptr);
    TOvPickList list;
    manager.FillStatusItems(list, false, -1);
    EXPECT_EQ(ids(list), QList<qint64>({10, 11, 12, 13, 14, 15, 21, 22}));
    manager.FillStatusItems(list, true, 4);
    EXPECT_EQ(ids(list), QList<qint64>({10, 11, 12, 14, 15}));
    manager.FillStatusItems(list, true, 4, 13);
    EXPECT_EQ(ids(list), QList<qint64>({10, 11, 12, 13, 14, 15}));
    EXPECT_FALSE(list.ShowImages);
}

TEST_F(WorkflowTest, ImagesOnlyForStatusesWithPictures)
{
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::white);
    picture.setPixel(5, 5, qRgb(255, 0, 0));
    manager.FindStatus(12)->Bitmap = picture;
    manager.FindStatus(22)->Bitmap = picture;
    manager.RebuildImages();
    EXPECT_EQ(manager.ImageIndexOf(12), 0);
    EXPECT_EQ(manager.ImageIndexOf(22), 1);
    EXPECT_EQ(manager.ImageIndexOf(10), -1);
    // Drawn with the bottom-left colour transparent.
    EXPECT_EQ(qAlpha(manager.Images().at(0).pixel(0, 0)), 0);
    EXPECT_EQ(manager.Images().at(0).pixel(5, 5), qRgb(255, 0, 0));
    TOvPickList list;
    manager.FillStatusItems(list, true, 20);
    EXPECT_TRUE(list.ShowImages);
    EXPECT_EQ(list.Items.at(1).imageIndex, 1);
    EXPECT_EQ(list.Items.at(0).imageIndex, -1);
}

TEST_F(WorkflowTest, NamesForTheChangeLog)
{
    EXPECT_EQ(manager.StatusNames(12),
              std::make_optional(std::make_pair(QStringLiteral("Default"), QStringLiteral("In Progress"))));
    EXPECT_FALSE(manager.StatusNames(99).has_value());
}

TEST_F(WorkflowTest, LoadWithoutADatabaseKeepsTheCache)
{
    manager.Load();
    EXPECT_EQ(manager.StatusCount(), 8);
}

// The task editor's rules.
class StatusBindingTest : public WorkflowTest
{
protected:
    TOvStatusBinding binding{manager};
};

TEST_F(StatusBindingTest, ANewTaskStartsInTheFirstStatusAtZero)
{
    binding.StartNewTask();
    EXPECT_EQ(binding.WorkflowId(), 4);
    EXPECT_EQ(binding.StatusId(), 10);
    EXPECT_EQ(binding.Complete(), 0);
    EXPECT_EQ(ids(binding.Workflows()), QList<qint64>({4, 20}));
    binding.StartNewTask(20);
    EXPECT_EQ(binding.WorkflowId(), 20);
    EXPECT_EQ(binding.StatusId(), 21);
    binding.StartNewTask(777);
    EXPECT_EQ(binding.WorkflowId(), 4);
}

TEST_F(StatusBindingTest, ANotTiedStatusIsNeverLeftByTypingACompletion)
{
    binding.StartExistingTask(13, 100); // Cancelled
    binding.SetComplete(40);
    EXPECT_EQ(binding.StatusId(), 13);
    EXPECT_EQ(binding.Complete(), 40);
}

TEST_F(StatusBindingTest, ChoosingAStatusClampsTheCompletionTiedOrNot)
{
    binding.StartExistingTask(12, 40);
    binding.SetStatus(13); // Cancelled, not tied, 100/100
    EXPECT_EQ(binding.Complete(), 100);
    binding.SetStatus(12);
    EXPECT_EQ(binding.Complete(), 99);
    binding.SetStatus(11);
    EXPECT_EQ(binding.Complete(), 0);
}

TEST_F(StatusBindingTest, ATiedStatusFollowsTheCompletion)
{
    binding.StartExistingTask(11, 0);
    binding.SetComplete(30);
    EXPECT_EQ(binding.StatusId(), 12);
    binding.SetComplete(100);
    EXPECT_EQ(binding.StatusId(), 14);
    binding.SetComplete(250);
    EXPECT_EQ(binding.Complete(), 100);
    binding.SetComplete(0);
    EXPECT_EQ(binding.StatusId(), 11);
}

TEST_F(StatusBindingTest, ChangingTheWorkflowTakesItsFirstActiveStatus)
{
    binding.StartExistingTask(12, 70);
    manager.FindStatus(21)->IsActive = false;
    binding.SetWorkflow(20);
    EXPECT_EQ(ids(binding.Statuses()), QList<qint64>({22}));
    EXPECT_EQ(binding.StatusId(), 22);
    EXPECT_EQ(binding.Complete(), 70);
    manager.FindStatus(22)->IsActive = false;
    binding.SetWorkflow(20);
    EXPECT_EQ(binding.StatusId(), -1);
}

TEST_F(StatusBindingTest, LoadingATaskChangesNeitherItsStatusNorItsCompletion)
{
    other->IsActive = false;
    manager.FindStatus(22)->IsActive = false;
    binding.StartExistingTask(22, 30); // inactive status (30 % is outside its range) in an inactive workflow
    EXPECT_EQ(binding.WorkflowId(), 20);
    EXPECT_EQ(ids(binding.Workflows()), QList<qint64>({4, 20}));
    EXPECT_EQ(ids(binding.Statuses()), QList<qint64>({21, 22}));
    EXPECT_EQ(binding.StatusId(), 22);
    EXPECT_EQ(binding.Complete(), 30);
}

TEST_F(StatusBindingTest, AnUnknownStatusIsKept)
{
    binding.StartExistingTask(555, 20);
    EXPECT_EQ(binding.StatusId(), 555);
    EXPECT_EQ(binding.Complete(), 20);
    EXPECT_EQ(binding.WorkflowId(), 4);
    binding.SetComplete(50);
    EXPECT_EQ(binding.StatusId(), 555);
}

TEST(DefaultStatusImages, AreSixDistinctSmallBitmaps)
{
    const QList<QImage> images = OvDefaultStatusImages::Images();
    const QList<QByteArray> bitmaps = OvDefaultStatusImages::Bitmaps();
    ASSERT_EQ(images.size(), 6);
    ASSERT_EQ(bitmaps.size(), 6);
    for (int i = 0; i < images.size(); ++i) {
        EXPECT_EQ(images.at(i).size(), QSize(16, 16));
        EXPECT_TRUE(bitmaps.at(i).startsWith("BM")) << i;
        const QImage read = OvBitmap::FromBmp(bitmaps.at(i));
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
    const QByteArray bigBmp = OvBitmap::ToBmp(big);
    EXPECT_TRUE(OvBitmap::FromBmp(bigBmp).isNull());
    EXPECT_EQ(OvBitmap::FromBmp(bigBmp, 32).size(), QSize(17, 3));
    QByteArray truncated = OvBitmap::ToBmp(OvDefaultStatusImages::Images().first());
    truncated.truncate(40);
    EXPECT_TRUE(OvBitmap::FromBmp(truncated).isNull());
    // A header that claims 60000 x 60000 pixels.
    QByteArray huge = OvBitmap::ToBmp(OvDefaultStatusImages::Images().first());
    const qint32 side = 60000;
    std::memcpy(huge.data() + 18, &side, 4);
    std::memcpy(huge.data() + 22, &side, 4);
    EXPECT_TRUE(OvBitmap::FromBmp(huge).isNull());
    EXPECT_TRUE(OvBitmap::FromBmp(QByteArray("\x89PNG\r\n\x1a\n", 8)).isNull());
    EXPECT_TRUE(OvBitmap::FromBmp(QByteArray()).isNull());
}

} // namespace
