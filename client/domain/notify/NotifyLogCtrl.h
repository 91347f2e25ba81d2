#pragma once

#include "domain/notify/OvNotifyLogSource.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <utility>

// A date of a task as the change log shows it: "-" without a date, else the short date, and the
// short time after a blank when the value carries a time.
struct TOvLogDate
{
    bool hasDate = false;
    QDateTime value;
    bool hasTime = false;

    // The usual reading of a task's columns: a date counts only with its flag set and a value.
    static TOvLogDate from(bool hasDate, const QDateTime &value, bool hasTime)
    {
        return TOvLogDate{hasDate && value.isValid(), value, hasTime};
    }
};

// Orders change keys: the standard fields in their fixed order, then every other key (the
// custom fields, "CF" and the field's id) by its text.
struct TOvChangeKeyLess
{
    bool operator()(const QString &a, const QString &b) const;
    // The position of a standard key; keys that are not standard share the last position.
    static int rank(const QString &key);
};

// The change-log writer: collects the messages of one save (field key -> message), then appends
// to the caller's statement list the history rows of the change and one notification with its
// kinds and deliveries. The caller runs the whole list in one write transaction together with
// the change itself.
class TNotifyLogCtrl
{
public:
    using TChangeMap = std::map<QString, QString, TOvChangeKeyLess>;
    // The workflow name and status name of a status known to the status manager.
    using TStatusLookup = std::function<std::optional<std::pair<QString, QString>>(qint64 statusId)>;

    // Longest name of a task in a notification title before it is cut (with "..." after it).
    static constexpr int TitleNameLength = 200;
    // Column sizes in bytes: TASK_LOG_S.DESCRIPTION, EVENTS.DESCRIPTION.
    static constexpr int LogDescriptionBytes = 1024;
    static constexpr int EventDescriptionBytes = 2048;

    explicit TNotifyLogCtrl(TOvNotifyLogSource &source, QLocale locale = QLocale::system());

    void setStatusLookup(TStatusLookup lookup) { m_statusLookup = std::move(lookup); }
    // The duration text style of estimated and actual times (the dtRoundType setting).
    void setDurationStyle(int style) { m_durationStyle = style; }
    int durationStyle() const { return m_durationStyle; }
    const QLocale &locale() const { return m_locale; }

    // The change map ---------------------------------------------------------------------------
    void clearChanges() { m_changes.clear(); }
    // Adds (or replaces) the message of a key; an empty key or message adds nothing.
    void addChange(const QString &key, const QString &message);
    void addGlobalChange(const QString &message);
    void addAssigned(const TOvResourceNames &resources);
    void addUnassigned(const TOvResourceNames &resources);
    void attachmentChanged();
    void commentChanged();
    const TChangeMap &changes() const { return m_changes; }
    bool hasChanges() const { return !m_changes.empty(); }
    // All messages in key order, one a line.
    QString description() const;

    // Field comparisons: each adds "Label: old -> new" when the values differ ----------------
    void compareName(const QString &oldName, const QString &newName);
    void comparePriority(int oldPriority, int newPriority);
    // The groups' names are read from the database unless given.
    void compareParent(qint64 oldParentId, qint64 newParentId, const std::optional<QString> &oldName = {},
                       const std::optional<QString> &newName = {});
    void compareStatus(qint64 oldStatusId, qint64 newStatusId);
    void compareComplete(double oldComplete, double newComplete);
    void compareBeginDate(const TOvLogDate &oldDate, const TOvLogDate &newDate);
    void compareEndDate(const TOvLogDate &oldDate, const TOvLogDate &newDate);
    // Shown and compared without time.
    void compareDueDate(const TOvLogDate &oldDate, const TOvLogDate &newDate);
    void compareEstimatedTime(std::optional<double> oldDays, std::optional<double> newDays);
    void compareActualTime(std::optional<double> oldDays, std::optional<double> newDays);
    // Records "Note has been changed" when the two texts differ.
    void compareNote(const QString &oldNote, const QString &newNote);
    // fieldId: the custom field's id (its change key is "CF" followed by it); the texts are the
    // field's display texts of the two values.
    void compareCustomField(const QString &fieldId, const QString &caption, const QString &oldText,
                            const QString &newText);

    // Value texts ------------------------------------------------------------------------------
    static QString priorityText(int priority);
    static QString completeText(double complete);
    QString dateText(const TOvLogDate &date) const;
    QString durationText(std::optional<double> days) const;
    QString statusText(qint64 statusId) const;
    // "[ number ] name", the name trimmed and cut to 197 characters and "..." when longer.
    static QString eventName(qint64 taskNumber, const QString &taskName);

    // Writing ----------------------------------------------------------------------------------
    // Appends the history rows of the change map (nothing when it is empty) and gives the
    // change's description.
    QString appendChangeLogRows(qint64 taskId, QStringList &statements);
    // The history rows and the notification of a change to a task. draftFlag < 0 takes the
    // draft mode of the task's status; 1 stores every delivery as read.
    void writeChangeLog(qint64 taskId, QStringList &statements, int draftFlag,
                        const TOvResourceNames &extraRecipients = {});
    // One notification: its row, its kinds (the given kind ids, or those of the change map's
    // keys) and a delivery for each recipient and for the watchers of watchTask (or of the task
    // when watchTask < 1). Nothing without recipients or name. Gives the notification's id, or 0
    // when nothing was written.
    qint64 writeEvent(QStringList &statements, const QString &eventName, qint64 watchTask, int draftFlag,
                      const QList<qint64> &eventTypes, qint64 taskId, TOvResourceNames recipients,
                      const QString &description);

private:
    void compareValues(const QString &key, const QString &label, const QString &oldText,
                       const QString &newText);
    void compareDates(const QString &key, const QString &label, const TOvLogDate &oldDate,
                      const TOvLogDate &newDate, bool withTime);
    void compareDurations(const QString &key, const QString &label, std::optional<double> oldDays,
                          std::optional<double> newDays);
    QString parentName(qint64 parentId, const std::optional<QString> &given) const;
    qint64 newId();

    TOvNotifyLogSource &m_source;
    QLocale m_locale;
    TStatusLookup m_statusLookup;
    int m_durationStyle = 1;
    TChangeMap m_changes;
};
