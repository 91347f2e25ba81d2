#include "domain/recurrence/OvTaskRecurrenceWriter.h"

#include "domain/calendar/OvCalendarRecurrence.h"
#include "domain/calendar/OvCalendarResourceIds.h"
#include "domain/recurrence/OvNextOccurrence.h"
#include "fb/FbQuery.h"
#include "shared/OvText.h"

#include <QVariantMap>

namespace {
QVariant optionalInt(const std::optional<int> &value)
{
    return value ? QVariant(*value) : QVariant();
}
} // namespace

void TOvTaskRecurrenceWriter::writeCalendarEvent(TFbTransaction &transaction, qint64 taskId, qint64 eventId,
                                                 const TRecurrenceManager *rule,
                                                 const QList<qint64> &resourceIds, bool allDay,
                                                 const QDateTime &finish, const QDateTime &start,
                                                 const QString &caption)
{
    const TOvCalendarEventRecurrence recurrence = TOvCalendarEventRecurrence::fromManager(rule);
    // An item's name may be longer than the entry's caption column.
    const QString fittedCaption =
        ovUtf8Length(caption) <= CaptionBytes ? caption : ovAbbreviateToBytes(caption, CaptionBytes);

    const QVariantMap params{
        {QStringLiteral("id"), eventId},
        {QStringLiteral("id_pattern"), QVariant()},
        {QStringLiteral("e_type"), recurrence.eType},
        {QStringLiteral("actual_finish"), optionalInt(recurrence.actualFinish)},
        {QStringLiteral("actual_start"), optionalInt(recurrence.actualStart)},
        {QStringLiteral("start"), start.isValid() ? QVariant(start) : QVariant()},
        {QStringLiteral("finish"), finish.isValid() ? QVariant(finish) : QVariant()},
        {QStringLiteral("options"), allDay ? OptionsAllDay : OptionsTimed},
        {QStringLiteral("caption"), fittedCaption},
        {QStringLiteral("recurrence_index"), RecurrenceIndexNone},
        {QStringLiteral("recurrence_info"),
         recurrence.recurrenceInfo ? QVariant(*recurrence.recurrenceInfo) : QVariant()},
        {QStringLiteral("id_ressource"), TOvCalendarResourceIds::toText(resourceIds)},
        {QStringLiteral("location"), QVariant()},
        {QStringLiteral("e_message"), QVariant()},
        {QStringLiteral("reminder_date"), QVariant()},
        {QStringLiteral("reminder_minutes"), QVariant()},
        {QStringLiteral("state"), State},
        {QStringLiteral("label_color"), LabelColorDefault},
        {QStringLiteral("id_task"), taskId},
    };
    TFbQuery query(transaction);
    query.execute(
        QStringLiteral("execute procedure CALENDAR_EVENTS_U(:id, :id_pattern, :e_type, :actual_finish, "
                       ":actual_start, :start, :finish, :options, :caption, :recurrence_index, "
                       ":recurrence_info, :id_ressource, :location, :e_message, :reminder_date, "
                       ":reminder_minutes, :state, :label_color, :id_task)"),
        params);
}

qint64 TOvTaskRecurrenceWriter::duplicateRecurrenceTask(TFbTransaction &transaction, qint64 taskId,
                                                        qint64 userId, double duration, double offset,
                                                        TRecurrenceManager &rule)
{
    const TOvNextOccurrence next = TOvNextOccurrence::compute(rule, duration, offset);
    QVariantMap params{
        {QStringLiteral("id_task"), taskId},
        {QStringLiteral("id_user"), userId},
        {QStringLiteral("is_recurrence"), next.isRecurrence ? 1 : 0},
        {QStringLiteral("begin_date"), QVariant()},
        {QStringLiteral("end_date"), QVariant()},
        {QStringLiteral("recurrence_data"), QVariant()},
        {QStringLiteral("actual_start"), QVariant()},
        {QStringLiteral("actual_finish"), QVariant()},
        {QStringLiteral("recurrence_info"), QVariant()},
    };
    if (next.isRecurrence) {
        params[QStringLiteral("begin_date")] = next.beginDate.toDateTime();
        params[QStringLiteral("end_date")] = next.endDate.toDateTime();
        params[QStringLiteral("recurrence_data")] = next.recurrenceData;
        params[QStringLiteral("actual_start")] = next.actualStart;
        params[QStringLiteral("actual_finish")] = next.actualFinish;
        params[QStringLiteral("recurrence_info")] = next.recurrenceInfo;
    }
    TFbQuery query(transaction);
    query.execute(
        QStringLiteral("execute procedure SP_DUPLICATE_RECURRENCE_TASK(:id_task, :begin_date, :end_date, "
                       ":recurrence_data, :is_recurrence, :actual_start, :actual_finish, "
                       ":recurrence_info, :id_user)"),
        params);
    if (!query.next() || query.isNull(0))
        return -1;
    return query.value(0).toLongLong();
}
