#include "widgets/scheduler/OvSchedulerLayout.h"

#include <gtest/gtest.h>

#include <ostream>

using OvSchedulerLayout::TInterval;
using OvSchedulerLayout::TLane;

inline std::ostream &operator<<(std::ostream &os, const TLane &lane)
{
    return os << lane.lane << "/" << lane.laneCount;
}

namespace {

struct TLaneCase
{
    const char *name;
    QList<TInterval> intervals;
    QList<TLane> expected;
};

class SchedulerLayoutTest : public testing::TestWithParam<TLaneCase>
{
};

TEST_P(SchedulerLayoutTest, AssignsLanesSideBySide)
{
    const TLaneCase &c = GetParam();
    EXPECT_EQ(OvSchedulerLayout::assignLanes(c.intervals), c.expected);
}

// Times in minutes of a day.
const TLaneCase LaneCases[] = {
    {"Nothing", {}, {}},
    {"OneEvent", {{600, 660}}, {{0, 1}}},
    {"BackToBackShareTheColumn", {{600, 660}, {660, 720}}, {{0, 1}, {0, 1}}},
    {"TwoOverlapping", {{600, 690}, {630, 720}}, {{0, 2}, {1, 2}}},
    {"InputOrderDoesNotMatter", {{630, 720}, {600, 690}}, {{1, 2}, {0, 2}}},
    {"LongerFirstWhenStartingTogether", {{600, 630}, {600, 720}}, {{1, 2}, {0, 2}}},
    // A free lane is reused: the third fits under the first, so the cluster needs two lanes.
    {"FreedLaneReused", {{540, 600}, {570, 660}, {600, 630}}, {{0, 2}, {1, 2}, {0, 2}}},
    {"ThreeAtOnce", {{600, 720}, {610, 700}, {620, 680}}, {{0, 3}, {1, 3}, {2, 3}}},
    // Two separate clusters each keep their own width.
    {"SeparateClusters", {{480, 540}, {500, 560}, {800, 860}}, {{0, 2}, {1, 2}, {0, 1}}},
    // A chain of overlaps links every event into one cluster of two lanes.
    {"ChainIsOneCluster", {{0, 100}, {50, 150}, {120, 200}, {180, 260}}, {{0, 2}, {1, 2}, {0, 2}, {1, 2}}},
    {"ZeroLengthTakesAPlace", {{600, 600}, {600, 660}}, {{1, 2}, {0, 2}}},
    {"SameZeroLengthTwice", {{600, 600}, {600, 600}}, {{0, 2}, {1, 2}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, SchedulerLayoutTest, testing::ValuesIn(LaneCases),
                         [](const testing::TestParamInfo<TLaneCase> &info) {
                             return std::string(info.param.name);
                         });

TEST(SchedulerLayout, NoLaneHoldsTwoOverlappingIntervals)
{
    QList<TInterval> intervals;
    for (int i = 0; i < 200; ++i)
        intervals.append({(i * 37) % 1000, (i * 37) % 1000 + 15 + (i * 13) % 120});
    const QList<TLane> lanes = OvSchedulerLayout::assignLanes(intervals);
    for (int a = 0; a < intervals.size(); ++a) {
        EXPECT_LT(lanes[a].lane, lanes[a].laneCount);
        for (int b = a + 1; b < intervals.size(); ++b) {
            const bool overlap =
                intervals[a].begin < intervals[b].end && intervals[b].begin < intervals[a].end;
            if (overlap) {
                EXPECT_NE(lanes[a].lane, lanes[b].lane) << a << " and " << b;
                EXPECT_EQ(lanes[a].laneCount, lanes[b].laneCount) << a << " and " << b;
            }
        }
    }
}

} // namespace
