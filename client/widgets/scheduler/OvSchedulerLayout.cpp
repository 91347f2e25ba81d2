#include "widgets/scheduler/OvSchedulerLayout.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace OvSchedulerLayout {

QList<TLane> assignLanes(const QList<TInterval> &intervals)
{
    const qsizetype n = intervals.size();
    QList<TLane> lanes(n);
    std::vector<qint64> ends(n);
    for (qsizetype i = 0; i < n; ++i)
        ends[i] = std::max(intervals.at(i).end, intervals.at(i).begin + 1);
    std::vector<qsizetype> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        if (intervals.at(a).begin != intervals.at(b).begin)
            return intervals.at(a).begin < intervals.at(b).begin;
        return ends[a] > ends[b];
    });

    std::vector<qint64> laneEnds; // per lane, the end of its last interval in the cluster
    std::vector<qsizetype> cluster;
    qint64 clusterEnd = 0;
    const auto closeCluster = [&] {
        const int count = int(laneEnds.size());
        for (const qsizetype i : cluster)
            lanes[i].laneCount = count;
        cluster.clear();
        laneEnds.clear();
    };
    for (const qsizetype i : order) {
        const qint64 begin = intervals.at(i).begin;
        if (!cluster.empty() && begin >= clusterEnd)
            closeCluster();
        int lane = 0;
        while (lane < int(laneEnds.size()) && laneEnds[lane] > begin)
            ++lane;
        if (lane == int(laneEnds.size()))
            laneEnds.push_back(ends[i]);
        else
            laneEnds[lane] = ends[i];
        lanes[i].lane = lane;
        clusterEnd = cluster.empty() ? ends[i] : std::max(clusterEnd, ends[i]);
        cluster.push_back(i);
    }
    closeCluster();
    return lanes;
}

} // namespace OvSchedulerLayout
