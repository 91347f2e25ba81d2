#pragma once

#include "data/dm_service_u.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPalette>
#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class TFbTransaction;
class TOvStatusGroup;

// One status of a workflow as the client caches it. The plain values are public; the completion
// range and the workflow go through operations that keep them consistent.
class TOvStatusData
{
public:
    // A stored colour meaning "keep the default colour".
    static constexpr quint32 NoColor = 0x1FFFFFFF;
    // The system colour of window text, the status dialog's default.
    static constexpr quint32 WindowTextColor = 0xFF000008;

    TOvStatusData() = default;
    ~TOvStatusData();
    TOvStatusData(const TOvStatusData &) = delete;
    TOvStatusData &operator=(const TOvStatusData &) = delete;

    qint64 id = -1;
    QString name;
    qint64 follow = 0;
    bool isCompleteRelated = false;
    bool isActive = true;
    bool isDraftMode = false;
    // At most 16 x 16 pixels; null for none.
    QImage bitmap;
    // 0x00BBGGRR for a plain colour, 0xFF0000nn for system colour nn, NoColor for none.
    quint32 color = NoColor;

    int completeMin() const { return m_completeMin; }
    int completeMax() const { return m_completeMax; }
    // Both ignore values outside 0..100 and move the other bound so that they never cross.
    void setCompleteMin(int value);
    void setCompleteMax(int value);
    bool isValidRange() const;
    bool isFixedValue() const;

    TOvStatusGroup *group() const { return m_group; }
    // Leaves the former workflow's list and joins the new one's.
    void setGroup(TOvStatusGroup *group);

    // The font colour of task rows in this status; invalid for NoColor (keep the default).
    QColor displayColor(const QPalette &palette) const;
    // A stored colour value as a colour; system colours come from the palette.
    static QColor toQColor(quint32 value, const QPalette &palette);
    // A plain colour as the stored value.
    static quint32 fromQColor(const QColor &color);

private:
    int m_completeMin = 0;
    int m_completeMax = 0;
    TOvStatusGroup *m_group = nullptr;
};

// A workflow: its statuses in the order they joined it (follow order when loaded). The
// statuses are referenced, not owned.
class TOvStatusGroup
{
public:
    TOvStatusGroup() = default;
    ~TOvStatusGroup();
    TOvStatusGroup(const TOvStatusGroup &) = delete;
    TOvStatusGroup &operator=(const TOvStatusGroup &) = delete;

    qint64 id = 0;
    QString name;
    qint64 follow = 0;
    bool isActive = true;

    int statusCount() const { return int(m_statuses.size()); }
    // None outside 0..count-1.
    TOvStatusData *statusAt(int index) const;
    // The first index of a status with that id, or -1.
    int indexOfStatus(qint64 statusId) const;
    // Appends the status and gives its index; -1 (and nothing added) for none or for a status
    // whose id is in the list already.
    int addStatus(TOvStatusData *status);
    void removeStatus(TOvStatusData *status);
    int activeStatusCount() const;

private:
    QList<TOvStatusData *> m_statuses;
};

// A pick list's content: items (value = id, text, image index) and whether the status image
// list is attached to it.
struct TOvPickList
{
    TOvValueList items;
    bool showImages = false;

    // The index of the item whose value is id, or -1.
    int indexOf(qint64 id) const;
};

// One entry of a menu: a button (tag = the id it stands for) or, with children, a sub-menu.
struct TOvMenuEntry
{
    QString caption;
    qint64 tag = 0;
    QImage glyph;
    QList<TOvMenuEntry> children;
};

// The client's cache of workflows and statuses, both in follow order, with the image list of
// the statuses' pictures.
class TOvStatusManager
{
public:
    // The transaction the cache is read in (the database module's read transaction); none makes
    // Load do nothing.
    explicit TOvStatusManager(TFbTransaction *readTransaction = nullptr);
    ~TOvStatusManager();
    TOvStatusManager(const TOvStatusManager &) = delete;
    TOvStatusManager &operator=(const TOvStatusManager &) = delete;

    void setReadTransaction(TFbTransaction *transaction) { m_transaction = transaction; }

    // Reads every workflow and status again. On a failure the cache keeps its former content.
    void load();
    void clear();
    // Building the cache by hand (rows from elsewhere, tests): appended in the order given; the
    // caller calls rebuildImages after adding pictures.
    TOvStatusGroup &addGroup(qint64 id, const QString &name, qint64 follow = 0, bool active = true);
    TOvStatusData &addStatus(qint64 id, const QString &name, TOvStatusGroup *group);

    void rebuildImages();
    const QList<QImage> &images() const { return m_images; }
    // The status's index in Images(), -1 when it has no picture.
    int imageIndexOf(qint64 statusId) const;

    int groupCount() const { return int(m_groups.size()); }
    TOvStatusGroup *groupAt(int index) const;
    TOvStatusGroup *findGroup(qint64 id) const;
    int statusCount() const { return int(m_statuses.size()); }
    TOvStatusData *statusAt(int index) const;
    TOvStatusData *findStatus(qint64 id) const;
    // Workflows that are active and have an active status.
    int activeGroupCount() const;

    // The status that stands for a completion percent in a workflow: among its statuses tied to
    // completion whose valid range holds the percent, the first fixed one, else the last one;
    // none without a workflow or a candidate.
    TOvStatusData *statusForComplete(int percent, const TOvStatusGroup *group) const;
    TOvStatusData *statusForComplete(int percent, qint64 groupId) const;

    // The statuses of a workflow (groupId -1: of every workflow) in follow order, only active
    // ones when onlyActive is set; keptStatusId is listed even when inactive, so that a task in
    // a status that is no longer offered still shows it.
    void fillStatusItems(TOvPickList &list, bool onlyActive, qint64 groupId, qint64 keptStatusId = -1) const;
    // Workflows with active statuses in follow order; inactive ones only with onlyActive off.
    // The workflow keptGroupId is listed in any case (the workflow of the task being edited).
    void fillGroupItems(TOvPickList &list, bool onlyActive, qint64 keptGroupId) const;
    // One button per workflow with active statuses (only active workflows when onlyActive):
    // caption the name, tag the id. Replaces the menu's entries.
    void fillGroupMenu(QList<TOvMenuEntry> &menu, bool onlyActive) const;
    // The change-status menu of the task views: the active statuses of every active workflow
    // (caption, picture, tag = status id), one sub-menu per workflow when more than one workflow
    // is offered, else flat.
    QList<TOvMenuEntry> changeStatusMenu() const;

    // The workflow name and status name of a known status, for the change log.
    std::optional<std::pair<QString, QString>> statusNames(qint64 statusId) const;

private:
    QList<TOvMenuEntry> statusEntries(const TOvStatusGroup &group) const;

    TFbTransaction *m_transaction = nullptr;
    std::vector<std::unique_ptr<TOvStatusGroup>> m_groups;
    std::vector<std::unique_ptr<TOvStatusData>> m_statuses;
    QList<QImage> m_images;
    QHash<qint64, int> m_imageIndex;
};
