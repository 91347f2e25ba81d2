#include "OvTaskRecurrenceWriter.h"

#include "FbQuery.h"
#include "OvCalendarRecurrence.h"
#include "OvCalendarResourceIds.h"
#include "OvNextOccurrence.h"
#include "OvText.h"

#include <QVariantMap>

namespace {
QVariant optionalInt(const std::optional<int> &value)
{
    return value ? QVariant(*value) : QVariant();
}
} // namespace

void TOvTaskRecurrenceWriter::WriteCalendarEvent(TFbTransaction &transaction, qint64 taskId, qint64 eventId,
                                                 const TRecurrenceManager *rule,
                                                 const QList<qint64> &resourceIds, bool allDay,
                                                 const QDateTime &finish, const QDateTime &start,
                                                 const QString &caption)
{
    const TOvCalendarEventRecurrence recurrence = TOvCalendarEventRecurrence::FromManager(rule);
    // An item's name may be longer than the entry's caption column.
    const QString fittedCaption =
        ovUtf8Length(caption) <= CaptionBytes ? caption : ovAbbreviateToBytes(caption, CaptionBytes);

    const QVariantMap params{
        {QStringLiteral("id"), eventId},
        {QStringLiteral("id_pattern"), QVariant()},
        {QStringLiteral("e_type"), recurrence.EType},
        {QStringLiteral("actual_finish"), optionalInt(recurrence.ActualFinish)},
        {QStringLiteral("actual_start"), optionalInt(recurrence.ActualStart)},
        {QStringLiteral("start"), start.isValid() ? QVariant(start) : QVariant()},
        {QStringLiteral("finish"), finish.isValid() ? QVariant(finish) : QVariant()},
        {QStringLiteral("options"), allDay ? OptionsAllDay : OptionsTimed},
        {QStringLiteral("caption"), fittedCaption},
        {QStringLiteral("recurrence_index"), RecurrenceIndexNone},
        {QStringLiteral("recurrence_info"),
         recurrence.RecurrenceInfo ? QVariant(*recurrence.RecurrenceInfo) : QVariant()},
        {QStringLiteral("id_ressource"), TOvCalendarResourceIds::ToText(resourceIds)},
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

qint64 TOvTaskRecurrenceWriter::DuplicateRecurrenceTask(TFbTransaction &transaction, qint64 taskId,
                                                        qint64 userId, double duration, double offset,
                                                        TRecurrenceManager &rule)
{
    const TOvNextOccurrence next = TOvNextOccurrence::Compute(rule, duration, offset);
    QVariantMap params{
        {QStringLiteral("id_task"), taskId},
        {QStringLiteral("id_user"), userId},
        {QStringLiteral("is_recurrence"), next.IsRecurrence ? 1 : 0},
        {QStringLiteral("begin_date"), QVariant()},
        {QStringLiteral("end_date"), QVariant()},
        {QStringLiteral("recurrence_data"), QVariant()},
        {QStringLiteral("actual_start"), QVariant()},
        {QStringLiteral("actual_finish"), QVariant()},
        {QStringLiteral("recurrence_info"), QVariant()},
    };
    if (next.IsRecurrence) {
        params[QStringLiteral("begin_date")] = next.BeginDate.toDateTime();
        params[QStringLiteral("end_date")] = next.EndDate.toDateTime();
        params[QStringLiteral("recurrence_data")] = next.RecurrenceData;
        params[QStringLiteral("actual_start")] = next.ActualStart;
        params[QStringLiteral("actual_finish")] = next.ActualFinish;
        params[QStringLiteral("recurrence_info")] = next.RecurrenceInfo;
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
