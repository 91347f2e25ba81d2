#include "domain/workflow/OvWorkflow.h"

#include "domain/common/OvBitmap.h"
#include "fb/FbQuery.h"
#include "fb/FbTransaction.h"

#include <algorithm>

namespace {
bool inPercentRange(int value)
{
    return value >= 0 && value <= 100;
}

// The palette role of each Windows system colour index the status colours may carry.
struct TSystemColor
{
    int index;
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

const TSystemColor SystemColors[] = {
    {0, QPalette::Active, QPalette::Button},
    {1, QPalette::Active, QPalette::Window},
    {2, QPalette::Active, QPalette::Highlight},
    {3, QPalette::Inactive, QPalette::Highlight},
    {4, QPalette::Active, QPalette::Window},
    {5, QPalette::Active, QPalette::Base},
    {6, QPalette::Active, QPalette::Shadow},
    {7, QPalette::Active, QPalette::WindowText},
    {8, QPalette::Active, QPalette::Text},
    {9, QPalette::Active, QPalette::HighlightedText},
    {10, QPalette::Active, QPalette::Window},
    {11, QPalette::Inactive, QPalette::Window},
    {12, QPalette::Active, QPalette::Dark},
    {13, QPalette::Active, QPalette::Highlight},
    {14, QPalette::Active, QPalette::HighlightedText},
    {15, QPalette::Active, QPalette::Button},
    {16, QPalette::Active, QPalette::Mid},
    {17, QPalette::Disabled, QPalette::Text},
    {18, QPalette::Active, QPalette::ButtonText},
    {19, QPalette::Inactive, QPalette::HighlightedText},
    {20, QPalette::Active, QPalette::Light},
    {21, QPalette::Active, QPalette::Shadow},
    {22, QPalette::Active, QPalette::Midlight},
    {23, QPalette::Active, QPalette::ToolTipText},
    {24, QPalette::Active, QPalette::ToolTipBase},
    {26, QPalette::Active, QPalette::Link},
    {27, QPalette::Active, QPalette::Highlight},
    {28, QPalette::Inactive, QPalette::Highlight},
    {29, QPalette::Active, QPalette::Highlight},
    {30, QPalette::Active, QPalette::Window},
};
} // namespace

// ---------------------------------------------------------------------------------------------
// TOvStatusData

TOvStatusData::~TOvStatusData()
{
    if (m_group)
        m_group->removeStatus(this);
}

void TOvStatusData::setCompleteMin(int value)
{
    if (!inPercentRange(value))
        return;
    m_completeMin = value;
    if (m_completeMax < value)
        setCompleteMax(value);
}

void TOvStatusData::setCompleteMax(int value)
{
    if (!inPercentRange(value))
        return;
    m_completeMax = value;
    if (value < m_completeMin)
        setCompleteMin(value);
}

bool TOvStatusData::isValidRange() const
{
    return inPercentRange(m_completeMin) && inPercentRange(m_completeMax) && m_completeMin <= m_completeMax;
}

bool TOvStatusData::isFixedValue() const
{
    return isValidRange() && m_completeMin == m_completeMax;
}

void TOvStatusData::setGroup(TOvStatusGroup *group)
{
    if (group == m_group)
        return;
    if (m_group)
        m_group->removeStatus(this);
    m_group = group;
    if (m_group)
        m_group->addStatus(this);
}

QColor TOvStatusData::displayColor(const QPalette &palette) const
{
    return toQColor(color, palette);
}

QColor TOvStatusData::toQColor(quint32 value, const QPalette &palette)
{
    if (value == NoColor)
        return {};
    if ((value & 0xFF000000u) == 0xFF000000u) {
        const int index = int(value & 0xFFu);
        for (const TSystemColor &entry : SystemColors) {
            if (entry.index == index)
                return palette.color(entry.group, entry.role);
        }
        return {};
    }
    if (value & 0xFF000000u)
        return {};
    return QColor(int(value & 0xFFu), int((value >> 8) & 0xFFu), int((value >> 16) & 0xFFu));
}

quint32 TOvStatusData::fromQColor(const QColor &color)
{
    if (!color.isValid())
        return NoColor;
    const QColor rgb = color.toRgb();
    return quint32(rgb.red()) | (quint32(rgb.green()) << 8) | (quint32(rgb.blue()) << 16);
}

// ---------------------------------------------------------------------------------------------
// TOvStatusGroup

TOvStatusGroup::~TOvStatusGroup()
{
    // The statuses outlive their workflow only while the cache is being cleared.
    const QList<TOvStatusData *> statuses = m_statuses;
    m_statuses.clear();
    for (TOvStatusData *status : statuses)
        status->setGroup(nullptr);
}

TOvStatusData *TOvStatusGroup::statusAt(int index) const
{
    return index >= 0 && index < m_statuses.size() ? m_statuses.at(index) : nullptr;
}

int TOvStatusGroup::indexOfStatus(qint64 statusId) const
{
    for (int i = 0; i < m_statuses.size(); ++i) {
        if (m_statuses.at(i)->id == statusId)
            return i;
    }
    return -1;
}

int TOvStatusGroup::addStatus(TOvStatusData *status)
{
    if (!status || indexOfStatus(status->id) >= 0)
        return -1;
    m_statuses.append(status);
    return int(m_statuses.size()) - 1;
}

void TOvStatusGroup::removeStatus(TOvStatusData *status)
{
    m_statuses.removeAll(status);
}

int TOvStatusGroup::activeStatusCount() const
{
    return int(std::count_if(m_statuses.begin(), m_statuses.end(),
                             [](const TOvStatusData *s) { return s->isActive; }));
}

int TOvPickList::indexOf(qint64 id) const
{
    for (int i = 0; i < items.size(); ++i) {
        if (items.at(i).value.toLongLong() == id)
            return i;
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------
// TOvStatusManager

TOvStatusManager::TOvStatusManager(TFbTransaction *readTransaction) : m_transaction(readTransaction)
{
}

TOvStatusManager::~TOvStatusManager()
{
    clear();
}

void TOvStatusManager::clear()
{
    m_statuses.clear();
    m_groups.clear();
    m_images.clear();
    m_imageIndex.clear();
}

void TOvStatusManager::load()
{
    if (!m_transaction)
        return;
    if (!m_transaction->isActive())
        m_transaction->start();

    // Read into a new cache first, so that a failing read leaves the old one in place.
    TOvStatusManager fresh;
    TFbQuery query(*m_transaction);
    query.execute(QStringLiteral("select * from status_groups order by follow"));
    while (query.next()) {
        fresh.addGroup(query.value(QStringLiteral("id")).toLongLong(),
                       query.value(QStringLiteral("name")).toString(),
                       query.value(QStringLiteral("follow")).toLongLong(),
                       query.value(QStringLiteral("is_active")).toInt() == 1);
    }
    query.close();
    query.execute(QStringLiteral("select * from statuses order by follow"));
    while (query.next()) {
        TOvStatusData &status = fresh.addStatus(
            query.value(QStringLiteral("id")).toLongLong(), query.value(QStringLiteral("name")).toString(),
            fresh.findGroup(query.value(QStringLiteral("id_status_group")).toLongLong()));
        status.setCompleteMin(query.value(QStringLiteral("complete_min")).toInt());
        status.setCompleteMax(query.value(QStringLiteral("complete_max")).toInt());
        status.follow = query.value(QStringLiteral("follow")).toLongLong();
        const QVariant color = query.value(QStringLiteral("color"));
        status.color = color.isValid() ? quint32(color.toInt()) : TOvStatusData::NoColor;
        status.isActive = query.value(QStringLiteral("is_active")).toInt() == 1;
        status.isCompleteRelated = query.value(QStringLiteral("is_complete_related")).toInt() == 1;
        status.isDraftMode = query.value(QStringLiteral("is_draft_mode")).toInt() == 1;
        // A damaged or oversized picture shows as none.
        status.bitmap = OvBitmap::fromBmp(query.value(QStringLiteral("bitmap")).toByteArray());
    }
    query.close();

    clear();
    m_groups = std::move(fresh.m_groups);
    m_statuses = std::move(fresh.m_statuses);
    rebuildImages();
}

TOvStatusGroup &TOvStatusManager::addGroup(qint64 id, const QString &name, qint64 follow, bool active)
{
    auto group = std::make_unique<TOvStatusGroup>();
    group->id = id;
    group->name = name;
    group->follow = follow;
    group->isActive = active;
    m_groups.push_back(std::move(group));
    return *m_groups.back();
}

TOvStatusData &TOvStatusManager::addStatus(qint64 id, const QString &name, TOvStatusGroup *group)
{
    auto status = std::make_unique<TOvStatusData>();
    status->id = id;
    status->name = name;
    status->setGroup(group);
    m_statuses.push_back(std::move(status));
    return *m_statuses.back();
}

void TOvStatusManager::rebuildImages()
{
    m_images.clear();
    m_imageIndex.clear();
    for (const std::unique_ptr<TOvStatusData> &status : m_statuses) {
        if (status->bitmap.isNull())
            continue;
        m_imageIndex.insert(status->id, int(m_images.size()));
        m_images.append(OvBitmap::masked(status->bitmap));
    }
}

int TOvStatusManager::imageIndexOf(qint64 statusId) const
{
    return m_imageIndex.value(statusId, -1);
}

TOvStatusGroup *TOvStatusManager::groupAt(int index) const
{
    return index >= 0 && index < groupCount() ? m_groups[size_t(index)].get() : nullptr;
}

TOvStatusGroup *TOvStatusManager::findGroup(qint64 id) const
{
    for (const std::unique_ptr<TOvStatusGroup> &group : m_groups) {
        if (group->id == id)
            return group.get();
    }
    return nullptr;
}

TOvStatusData *TOvStatusManager::statusAt(int index) const
{
    return index >= 0 && index < statusCount() ? m_statuses[size_t(index)].get() : nullptr;
}

TOvStatusData *TOvStatusManager::findStatus(qint64 id) const
{
    for (const std::unique_ptr<TOvStatusData> &status : m_statuses) {
        if (status->id == id)
            return status.get();
    }
    return nullptr;
}

int TOvStatusManager::activeGroupCount() const
{
    return int(std::count_if(m_groups.begin(), m_groups.end(), [](const std::unique_ptr<TOvStatusGroup> &g) {
        return g->isActive && g->activeStatusCount() > 0;
    }));
}

TOvStatusData *TOvStatusManager::statusForComplete(int percent, const TOvStatusGroup *group) const
{
    if (!group)
        return nullptr;
    TOvStatusData *candidate = nullptr;
    for (int i = 0; i < group->statusCount(); ++i) {
        TOvStatusData *status = group->statusAt(i);
        if (!status->isValidRange() || !status->isCompleteRelated || percent < status->completeMin() ||
            percent > status->completeMax())
            continue;
        if (status->isFixedValue())
            return status;
        candidate = status;
    }
    return candidate;
}

TOvStatusData *TOvStatusManager::statusForComplete(int percent, qint64 groupId) const
{
    return statusForComplete(percent, findGroup(groupId));
}

void TOvStatusManager::fillStatusItems(TOvPickList &list, bool onlyActive, qint64 groupId,
                                       qint64 keptStatusId) const
{
    list.items.clear();
    list.showImages = !m_images.isEmpty();
    for (const std::unique_ptr<TOvStatusData> &status : m_statuses) {
        if (onlyActive && !status->isActive && status->id != keptStatusId)
            continue;
        if (!status->group() || (groupId != -1 && status->group()->id != groupId))
            continue;
        list.items.append(TOvValueItem{QVariant(status->id), status->name, imageIndexOf(status->id)});
    }
}

void TOvStatusManager::fillGroupItems(TOvPickList &list, bool onlyActive, qint64 keptGroupId) const
{
    list.items.clear();
    list.showImages = false;
    for (const std::unique_ptr<TOvStatusGroup> &group : m_groups) {
        const bool kept = group->id == keptGroupId;
        if (!group->isActive && onlyActive && !kept)
            continue;
        if (group->activeStatusCount() > 0 || kept)
            list.items.append(TOvValueItem{QVariant(group->id), group->name, -1});
    }
}

void TOvStatusManager::fillGroupMenu(QList<TOvMenuEntry> &menu, bool onlyActive) const
{
    menu.clear();
    for (const std::unique_ptr<TOvStatusGroup> &group : m_groups) {
        if ((group->isActive || !onlyActive) && group->activeStatusCount() > 0)
            menu.append(TOvMenuEntry{group->name, group->id, {}, {}});
    }
}

QList<TOvMenuEntry> TOvStatusManager::statusEntries(const TOvStatusGroup &group) const
{
    QList<TOvMenuEntry> entries;
    for (int i = 0; i < group.statusCount(); ++i) {
        const TOvStatusData *status = group.statusAt(i);
        if (status->isActive)
            entries.append(TOvMenuEntry{status->name, status->id, OvBitmap::masked(status->bitmap), {}});
    }
    return entries;
}

QList<TOvMenuEntry> TOvStatusManager::changeStatusMenu() const
{
    QList<TOvMenuEntry> menu;
    const bool nested = activeGroupCount() > 1;
    for (const std::unique_ptr<TOvStatusGroup> &group : m_groups) {
        if (!group->isActive || group->activeStatusCount() == 0)
            continue;
        if (nested)
            menu.append(TOvMenuEntry{group->name, group->id, {}, statusEntries(*group)});
        else
            menu.append(statusEntries(*group));
    }
    return menu;
}

std::optional<std::pair<QString, QString>> TOvStatusManager::statusNames(qint64 statusId) const
{
    const TOvStatusData *status = findStatus(statusId);
    if (!status)
        return std::nullopt;
    return std::make_pair(status->group() ? status->group()->name : QString(), status->name);
}
