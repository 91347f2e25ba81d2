#include "OvWorkflow.h"

#include "FbQuery.h"
#include "FbTransaction.h"
#include "OvBitmap.h"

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
        m_group->RemoveStatus(this);
}

void TOvStatusData::SetCompleteMin(int value)
{
    if (!inPercentRange(value))
        return;
    m_completeMin = value;
    if (m_completeMax < value)
        SetCompleteMax(value);
}

void TOvStatusData::SetCompleteMax(int value)
{
    if (!inPercentRange(value))
        return;
    m_completeMax = value;
    if (value < m_completeMin)
        SetCompleteMin(value);
}

bool TOvStatusData::IsValidRange() const
{
    return inPercentRange(m_completeMin) && inPercentRange(m_completeMax) && m_completeMin <= m_completeMax;
}

bool TOvStatusData::IsFixedValue() const
{
    return IsValidRange() && m_completeMin == m_completeMax;
}

void TOvStatusData::SetGroup(TOvStatusGroup *group)
{
    if (group == m_group)
        return;
    if (m_group)
        m_group->RemoveStatus(this);
    m_group = group;
    if (m_group)
        m_group->AddStatus(this);
}

QColor TOvStatusData::DisplayColor(const QPalette &palette) const
{
    return ToQColor(Color, palette);
}

QColor TOvStatusData::ToQColor(quint32 value, const QPalette &palette)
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

quint32 TOvStatusData::FromQColor(const QColor &color)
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
        status->SetGroup(nullptr);
}

TOvStatusData *TOvStatusGroup::StatusAt(int index) const
{
    return index >= 0 && index < m_statuses.size() ? m_statuses.at(index) : nullptr;
}

int TOvStatusGroup::IndexOfStatus(qint64 statusId) const
{
    for (int i = 0; i < m_statuses.size(); ++i) {
        if (m_statuses.at(i)->Id == statusId)
            return i;
    }
    return -1;
}

int TOvStatusGroup::AddStatus(TOvStatusData *status)
{
    if (!status || IndexOfStatus(status->Id) >= 0)
        return -1;
    m_statuses.append(status);
    return int(m_statuses.size()) - 1;
}

void TOvStatusGroup::RemoveStatus(TOvStatusData *status)
{
    m_statuses.removeAll(status);
}

int TOvStatusGroup::ActiveStatusCount() const
{
    return int(std::count_if(m_statuses.begin(), m_statuses.end(),
                             [](const TOvStatusData *s) { return s->IsActive; }));
}

int TOvPickList::IndexOf(qint64 id) const
{
    for (int i = 0; i < Items.size(); ++i) {
        if (Items.at(i).value.toLongLong() == id)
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
    Clear();
}

void TOvStatusManager::Clear()
{
    m_statuses.clear();
    m_groups.clear();
    m_images.clear();
    m_imageIndex.clear();
}

void TOvStatusManager::Load()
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
        fresh.AddGroup(query.value(QStringLiteral("id")).toLongLong(),
                       query.value(QStringLiteral("name")).toString(),
                       query.value(QStringLiteral("follow")).toLongLong(),
                       query.value(QStringLiteral("is_active")).toInt() == 1);
    }
    query.close();
    query.execute(QStringLiteral("select * from statuses order by follow"));
    while (query.next()) {
        TOvStatusData &status = fresh.AddStatus(
            query.value(QStringLiteral("id")).toLongLong(), query.value(QStringLiteral("name")).toString(),
            fresh.FindGroup(query.value(QStringLiteral("id_status_group")).toLongLong()));
        status.SetCompleteMin(query.value(QStringLiteral("complete_min")).toInt());
        status.SetCompleteMax(query.value(QStringLiteral("complete_max")).toInt());
        status.Follow = query.value(QStringLiteral("follow")).toLongLong();
        const QVariant color = query.value(QStringLiteral("color"));
        status.Color = color.isValid() ? quint32(color.toInt()) : TOvStatusData::NoColor;
        status.IsActive = query.value(QStringLiteral("is_active")).toInt() == 1;
        status.IsCompleteRelated = query.value(QStringLiteral("is_complete_related")).toInt() == 1;
        status.IsDraftMode = query.value(QStringLiteral("is_draft_mode")).toInt() == 1;
        // A damaged or oversized picture shows as none.
        status.Bitmap = OvBitmap::FromBmp(query.value(QStringLiteral("bitmap")).toByteArray());
    }
    query.close();

    Clear();
    m_groups = std::move(fresh.m_groups);
    m_statuses = std::move(fresh.m_statuses);
    RebuildImages();
}

TOvStatusGroup &TOvStatusManager::AddGroup(qint64 id, const QString &name, qint64 follow, bool active)
{
    auto group = std::make_unique<TOvStatusGroup>();
    group->Id = id;
    group->Name = name;
    group->Follow = follow;
    group->IsActive = active;
    m_groups.push_back(std::move(group));
    return *m_groups.back();
}

TOvStatusData &TOvStatusManager::AddStatus(qint64 id, const QString &name, TOvStatusGroup *group)
{
    auto status = std::make_unique<TOvStatusData>();
    status->Id = id;
    status->Name = name;
    status->SetGroup(group);
    m_statuses.push_back(std::move(status));
    return *m_statuses.back();
}

void TOvStatusManager::RebuildImages()
{
    m_images.clear();
    m_imageIndex.clear();
    for (const std::unique_ptr<TOvStatusData> &status : m_statuses) {
        if (status->Bitmap.isNull())
            continue;
        m_imageIndex.insert(status->Id, int(m_images.size()));
        m_images.append(OvBitmap::Masked(status->Bitmap));
    }
}

int TOvStatusManager::ImageIndexOf(qint64 statusId) const
{
    return m_imageIndex.value(statusId, -1);
}

TOvStatusGroup *TOvStatusManager::GroupAt(int index) const
{
    return index >= 0 && index < GroupCount() ? m_groups[size_t(index)].get() : nullptr;
}

TOvStatusGroup *TOvStatusManager::FindGroup(qint64 id) const
{
    for (const std::unique_ptr<TOvStatusGroup> &group : m_groups) {
        if (group->Id == id)
            return group.get();
    }
    return nullptr;
}

TOvStatusData *TOvStatusManager::StatusAt(int index) const
{
    return index >= 0 && index < StatusCount() ? m_statuses[size_t(index)].get() : nullptr;
}

TOvStatusData *TOvStatusManager::FindStatus(qint64 id) const
{
    for (const std::unique_ptr<TOvStatusData> &status : m_statuses) {
        if (status->Id == id)
            return status.get();
    }
    return nullptr;
}

int TOvStatusManager::ActiveGroupCount() const
{
    return int(std::count_if(m_groups.begin(), m_groups.end(), [](const std::unique_ptr<TOvStatusGroup> &g) {
        return g->IsActive && g->ActiveStatusCount() > 0;
    }));
}

TOvStatusData *TOvStatusManager::StatusForComplete(int percent, const TOvStatusGroup *group) const
{
    if (!group)
        return nullptr;
    TOvStatusData *candidate = nullptr;
    for (int i = 0; i < group->StatusCount(); ++i) {
        TOvStatusData *status = group->StatusAt(i);
        if (!status->IsValidRange() || !status->IsCompleteRelated || percent < status->CompleteMin() ||
            percent > status->CompleteMax())
            continue;
        if (status->IsFixedValue())
            return status;
        candidate = status;
    }
    return candidate;
}

TOvStatusData *TOvStatusManager::StatusForComplete(int percent, qint64 groupId) const
{
    return StatusForComplete(percent, FindGroup(groupId));
}

void TOvStatusManager::FillStatusItems(TOvPickList &list, bool onlyActive, qint64 groupId,
                                       qint64 keptStatusId) const
{
    list.Items.clear();
    list.ShowImages = !m_images.isEmpty();
    for (const std::unique_ptr<TOvStatusData> &status : m_statuses) {
        if (onlyActive && !status->IsActive && status->Id != keptStatusId)
            continue;
        if (!status->Group() || (groupId != -1 && status->Group()->Id != groupId))
            continue;
        list.Items.append(TOvValueItem{QVariant(status->Id), status->Name, ImageIndexOf(status->Id)});
    }
}

void TOvStatusManager::FillGroupItems(TOvPickList &list, bool onlyActive, qint64 keptGroupId) const
{
    list.Items.clear();
    list.ShowImages = false;
    for (const std::unique_ptr<TOvStatusGroup> &group : m_groups) {
        const bool kept = group->Id == keptGroupId;
        if (!group->IsActive && onlyActive && !kept)
            continue;
        if (group->ActiveStatusCount() > 0 || kept)
            list.Items.append(TOvValueItem{QVariant(group->Id), group->Name, -1});
    }
}

void TOvStatusManager::FillGroupMenu(QList<TOvMenuEntry> &menu, bool onlyActive) const
{
    menu.clear();
    for (const std::unique_ptr<TOvStatusGroup> &group : m_groups) {
        if ((group->IsActive || !onlyActive) && group->ActiveStatusCount() > 0)
            menu.append(TOvMenuEntry{group->Name, group->Id, {}, {}});
    }
}

QList<TOvMenuEntry> TOvStatusManager::statusEntries(const TOvStatusGroup &group) const
{
    QList<TOvMenuEntry> entries;
    for (int i = 0; i < group.StatusCount(); ++i) {
        const TOvStatusData *status = group.StatusAt(i);
        if (status->IsActive)
            entries.append(TOvMenuEntry{status->Name, status->Id, OvBitmap::Masked(status->Bitmap), {}});
    }
    return entries;
}

QList<TOvMenuEntry> TOvStatusManager::ChangeStatusMenu() const
{
    QList<TOvMenuEntry> menu;
    const bool nested = ActiveGroupCount() > 1;
    for (const std::unique_ptr<TOvStatusGroup> &group : m_groups) {
        if (!group->IsActive || group->ActiveStatusCount() == 0)
            continue;
        if (nested)
            menu.append(TOvMenuEntry{group->Name, group->Id, {}, statusEntries(*group)});
        else
            menu.append(statusEntries(*group));
    }
    return menu;
}

std::optional<std::pair<QString, QString>> TOvStatusManager::StatusNames(qint64 statusId) const
{
    const TOvStatusData *status = FindStatus(statusId);
    if (!status)
        return std::nullopt;
    return std::make_pair(status->Group() ? status->Group()->Name : QString(), status->Name);
}
