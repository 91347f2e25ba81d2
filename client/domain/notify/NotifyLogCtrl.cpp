#include "domain/notify/NotifyLogCtrl.h"

#include "domain/settings/ApplicationPropertiesManager.h"
#include "domain/sql/SQLQueryData.h"
#include "shared/OvError.h"
#include "shared/OvText.h"

#include <QRegularExpression>

#include <array>

namespace {

const std::array<QLatin1StringView, 16> StandardKeys = {
    QLatin1StringView("name"),           QLatin1StringView("priority"),    QLatin1StringView("id_parent"),
    QLatin1StringView("id_status"),      QLatin1StringView("complete"),    QLatin1StringView("begin_date"),
    QLatin1StringView("end_date"),       QLatin1StringView("due_date"),    QLatin1StringView("note"),
    QLatin1StringView("assigned"),       QLatin1StringView("unassigned"),  QLatin1StringView("_global_"),
    QLatin1StringView("estimated_time"), QLatin1StringView("actual_time"), QLatin1StringView("attachment"),
    QLatin1StringView("comment")};

const QString LineBreak = QStringLiteral("\r\n");

// The text as the SQL builder stores it (every line ending CRLF), cut to the column's bytes.
QString fitToColumn(const QString &text, int maxBytes)
{
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    QString stored = text;
    stored.replace(lineEnd, LineBreak);
    return ovUtf8Length(stored) <= maxBytes ? stored : ovAbbreviateToBytes(stored, maxBytes);
}

void setId(TSQLBuilder &builder, const QString &column, qint64 id)
{
    builder.setValue(column, QVariant::fromValue<qint64>(id));
}

QString joinNames(const TOvResourceNames &resources)
{
    return resources.values().join(QLatin1Char(','));
}

} // namespace

int TOvChangeKeyLess::rank(const QString &key)
{
    for (size_t i = 0; i < StandardKeys.size(); ++i) {
        if (key == StandardKeys[i])
            return int(i);
    }
    return int(StandardKeys.size());
}

bool TOvChangeKeyLess::operator()(const QString &a, const QString &b) const
{
    const int rankA = rank(a);
    const int rankB = rank(b);
    if (rankA != rankB)
        return rankA < rankB;
    return a < b;
}

TNotifyLogCtrl::TNotifyLogCtrl(TOvNotifyLogSource &source, QLocale locale)
    : m_source(source), m_locale(std::move(locale))
{
}

void TNotifyLogCtrl::addChange(const QString &key, const QString &message)
{
    if (key.isEmpty() || message.isEmpty())
        return;
    m_changes[key] = message;
}

void TNotifyLogCtrl::addGlobalChange(const QString &message)
{
    addChange(QStringLiteral("_global_"), message);
}

void TNotifyLogCtrl::addAssigned(const TOvResourceNames &resources)
{
    if (!resources.isEmpty())
        addChange(QStringLiteral("assigned"), QStringLiteral("New Assignments: ") + joinNames(resources));
}

void TNotifyLogCtrl::addUnassigned(const TOvResourceNames &resources)
{
    if (!resources.isEmpty())
        addChange(QStringLiteral("unassigned"),
                  QStringLiteral("Removed Assignments: ") + joinNames(resources));
}

void TNotifyLogCtrl::attachmentChanged()
{
    addChange(QStringLiteral("attachment"), QStringLiteral("Attachment has been changed"));
}

void TNotifyLogCtrl::commentChanged()
{
    addChange(QStringLiteral("comment"), QStringLiteral("Comment has been changed"));
}

QString TNotifyLogCtrl::description() const
{
    QStringList messages;
    for (const auto &[key, message] : m_changes)
        messages.append(message);
    return messages.join(LineBreak);
}

// Comparisons -----------------------------------------------------------------------------------

void TNotifyLogCtrl::compareValues(const QString &key, const QString &label, const QString &oldText,
                                   const QString &newText)
{
    addChange(key, QStringLiteral("%1: %2 -> %3").arg(label, oldText, newText));
}

void TNotifyLogCtrl::compareName(const QString &oldName, const QString &newName)
{
    if (oldName != newName)
        compareValues(QStringLiteral("name"), QStringLiteral("Name"), oldName, newName);
}

void TNotifyLogCtrl::comparePriority(int oldPriority, int newPriority)
{
    if (oldPriority != newPriority)
        compareValues(QStringLiteral("priority"), QStringLiteral("Priority"), priorityText(oldPriority),
                      priorityText(newPriority));
}

QString TNotifyLogCtrl::parentName(qint64 parentId, const std::optional<QString> &given) const
{
    return given ? *given : m_source.taskName(parentId);
}

void TNotifyLogCtrl::compareParent(qint64 oldParentId, qint64 newParentId,
                                   const std::optional<QString> &oldName,
                                   const std::optional<QString> &newName)
{
    if (oldParentId != newParentId)
        compareValues(QStringLiteral("id_parent"), QStringLiteral("Task Group"),
                      parentName(oldParentId, oldName), parentName(newParentId, newName));
}

void TNotifyLogCtrl::compareStatus(qint64 oldStatusId, qint64 newStatusId)
{
    if (oldStatusId != newStatusId)
        compareValues(QStringLiteral("id_status"), QStringLiteral("Status"), statusText(oldStatusId),
                      statusText(newStatusId));
}

void TNotifyLogCtrl::compareComplete(double oldComplete, double newComplete)
{
    if (oldComplete != newComplete)
        compareValues(QStringLiteral("complete"), QStringLiteral("Complete"), completeText(oldComplete),
                      completeText(newComplete));
}

void TNotifyLogCtrl::compareDates(const QString &key, const QString &label, const TOvLogDate &oldDate,
                                  const TOvLogDate &newDate, bool withTime)
{
    bool differ = oldDate.hasDate != newDate.hasDate;
    if (!differ && oldDate.hasDate) {
        const bool oldTime = withTime && oldDate.hasTime;
        const bool newTime = withTime && newDate.hasTime;
        if (oldTime != newTime)
            differ = true;
        else if (oldTime)
            differ = oldDate.value != newDate.value;
        else
            differ = oldDate.value.date() != newDate.value.date();
    }
    if (!differ)
        return;
    TOvLogDate oldShown = oldDate;
    TOvLogDate newShown = newDate;
    oldShown.hasTime = withTime && oldDate.hasTime;
    newShown.hasTime = withTime && newDate.hasTime;
    compareValues(key, label, dateText(oldShown), dateText(newShown));
}

void TNotifyLogCtrl::compareBeginDate(const TOvLogDate &oldDate, const TOvLogDate &newDate)
{
    compareDates(QStringLiteral("begin_date"), QStringLiteral("Start"), oldDate, newDate, true);
}

void TNotifyLogCtrl::compareEndDate(const TOvLogDate &oldDate, const TOvLogDate &newDate)
{
    compareDates(QStringLiteral("end_date"), QStringLiteral("Finish"), oldDate, newDate, true);
}

void TNotifyLogCtrl::compareDueDate(const TOvLogDate &oldDate, const TOvLogDate &newDate)
{
    compareDates(QStringLiteral("due_date"), QStringLiteral("Due date"), oldDate, newDate, false);
}

void TNotifyLogCtrl::compareDurations(const QString &key, const QString &label, std::optional<double> oldDays,
                                      std::optional<double> newDays)
{
    if (oldDays != newDays)
        compareValues(key, label, durationText(oldDays), durationText(newDays));
}

void TNotifyLogCtrl::compareEstimatedTime(std::optional<double> oldDays, std::optional<double> newDays)
{
    compareDurations(QStringLiteral("estimated_time"), QStringLiteral("Estimated Time"), oldDays, newDays);
}

void TNotifyLogCtrl::compareActualTime(std::optional<double> oldDays, std::optional<double> newDays)
{
    compareDurations(QStringLiteral("actual_time"), QStringLiteral("Actual Time"), oldDays, newDays);
}

void TNotifyLogCtrl::compareNote(const QString &oldNote, const QString &newNote)
{
    if (oldNote != newNote)
        addChange(QStringLiteral("note"), QStringLiteral("Note has been changed"));
}

void TNotifyLogCtrl::compareCustomField(const QString &fieldId, const QString &caption,
                                        const QString &oldText, const QString &newText)
{
    if (oldText != newText)
        compareValues(QStringLiteral("CF") + fieldId, caption, oldText, newText);
}

// Value texts -----------------------------------------------------------------------------------

QString TNotifyLogCtrl::priorityText(int priority)
{
    switch (priority) {
    case 100:
        return QStringLiteral("Lowest");
    case 300:
        return QStringLiteral("Low");
    case 500:
        return QStringLiteral("Normal");
    case 700:
        return QStringLiteral("High");
    case 900:
        return QStringLiteral("Highest");
    case 1000:
        return QStringLiteral("Urgent");
    default:
        return QString::number(priority);
    }
}

QString TNotifyLogCtrl::completeText(double complete)
{
    return QString::asprintf("%.2f %%", complete);
}

QString TNotifyLogCtrl::dateText(const TOvLogDate &date) const
{
    if (!date.hasDate)
        return QStringLiteral("-");
    QString text = m_locale.toString(date.value.date(), QLocale::ShortFormat);
    if (date.hasTime)
        text += QLatin1Char(' ') + m_locale.toString(date.value.time(), QLocale::ShortFormat);
    return text;
}

QString TNotifyLogCtrl::durationText(std::optional<double> days) const
{
    return days ? TOvAppPropertiesMng::durationText(m_durationStyle, *days) : QString();
}

QString TNotifyLogCtrl::statusText(qint64 statusId) const
{
    if (m_statusLookup) {
        if (const auto known = m_statusLookup(statusId))
            return QStringLiteral("(%1)%2").arg(known->first, known->second);
    }
    return m_source.statusName(statusId);
}

QString TNotifyLogCtrl::eventName(qint64 taskNumber, const QString &taskName)
{
    // Cut in UTF-8 bytes, as the column counts them (the same as characters for ASCII names).
    return QStringLiteral("[ %1 ] %2").arg(taskNumber).arg(ovAbbreviateToBytes(taskName, TitleNameLength));
}

// Writing ---------------------------------------------------------------------------------------

qint64 TNotifyLogCtrl::newId()
{
    const qint64 id = m_source.nextId();
    if (id < 1)
        throw TOvError(QStringLiteral("The change cannot be recorded: the database is not connected."));
    return id;
}

QString TNotifyLogCtrl::appendChangeLogRows(qint64 taskId, QStringList &statements)
{
    if (m_changes.empty())
        return {};
    const qint64 logId = newId();
    TSQLBuilder builder;
    builder.setTableName(QStringLiteral("task_log"));
    setId(builder, QStringLiteral("id_task"), taskId);
    setId(builder, QStringLiteral("id"), logId);
    setId(builder, QStringLiteral("id_resource"), m_source.currentUserId());
    statements.append(builder.buildInsert());

    for (const auto &[key, message] : m_changes) {
        builder.reset();
        builder.setTableName(QStringLiteral("task_log_s"));
        setId(builder, QStringLiteral("id_task_log"), logId);
        builder.setString(QStringLiteral("field_name"), key);
        builder.setString(QStringLiteral("description"), fitToColumn(message, LogDescriptionBytes));
        statements.append(builder.buildInsert());
    }
    return description();
}

void TNotifyLogCtrl::writeChangeLog(qint64 taskId, QStringList &statements, int draftFlag,
                                    const TOvResourceNames &extraRecipients)
{
    const QString description = appendChangeLogRows(taskId, statements);
    const TOvNotifyTaskRow task = m_source.readTask(taskId).value_or(TOvNotifyTaskRow{});
    if (draftFlag < 0)
        draftFlag = task.isDraftMode;

    TOvResourceNames recipients;
    if (task.ownerId)
        recipients.insert(*task.ownerId, QString());
    recipients.insert(extraRecipients);
    recipients.insert(m_source.taskAssignees(taskId));

    writeEvent(statements, eventName(task.taskNumber, task.name), -1, draftFlag, {}, taskId, recipients,
               description);
}

qint64 TNotifyLogCtrl::writeEvent(QStringList &statements, const QString &eventName, qint64 watchTask,
                                  int draftFlag, const QList<qint64> &eventTypes, qint64 taskId,
                                  TOvResourceNames recipients, const QString &description)
{
    if (recipients.isEmpty() || eventName.isEmpty())
        return 0;
    const qint64 userId = m_source.currentUserId();
    const qint64 eventId = newId();

    TSQLBuilder builder;
    builder.setTableName(QStringLiteral("events"));
    if (taskId < 1)
        builder.setNull(QStringLiteral("id_task"));
    else
        setId(builder, QStringLiteral("id_task"), taskId);
    setId(builder, QStringLiteral("id_owner"), userId);
    builder.setString(QStringLiteral("name"), eventName);
    builder.setString(QStringLiteral("description"), fitToColumn(description, EventDescriptionBytes));
    setId(builder, QStringLiteral("id"), eventId);
    statements.append(builder.buildInsert());

    // The kinds go first: a delivery looks at them.
    if (!eventTypes.isEmpty()) {
        for (const qint64 eventType : eventTypes) {
            builder.reset();
            builder.setTableName(QStringLiteral("events_event_types"));
            setId(builder, QStringLiteral("id_event"), eventId);
            setId(builder, QStringLiteral("id_event_type"), eventType);
            statements.append(builder.buildInsert());
        }
    } else {
        for (const auto &[key, message] : m_changes)
            statements.append(QStringLiteral("execute procedure SP_W_EVENTS_EVENT_TYPES(%1,%2)")
                                  .arg(eventId)
                                  .arg(TSQLBuilder::stringLiteral(key)));
    }

    recipients.insert(m_source.resourceWatchers(watchTask < 1 ? taskId : watchTask, userId));
    for (auto it = recipients.cbegin(); it != recipients.cend(); ++it) {
        const int isReading = it.key() == userId || draftFlag == 1 ? 1 : 0;
        statements.append(QStringLiteral("execute procedure SP_W_EVENTS_RESOURCES(%1,%2,%3)")
                              .arg(eventId)
                              .arg(it.key())
                              .arg(isReading));
    }
    return eventId;
}
