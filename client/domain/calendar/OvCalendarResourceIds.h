#pragma once

#include <QList>
#include <QString>

// The resources a calendar entry is shown for, in the text form of CALENDAR_EVENTS.ID_RESSOURCE:
// the ids in decimal, separated by "," ("5" for one resource, "5,7" for two). The stored procedure
// SP_GETID_FROM_LIST reads the same form.
struct TOvCalendarResourceIds
{
    // The placeholder resource that an entry without resources is shown for.
    static constexpr qint64 Unassigned = 1;

    // An empty list gives the placeholder resource.
    static QString toText(const QList<qint64> &ids);
    // The ids of a stored text; blanks around ids are allowed. Throws TOvError on anything else
    // (an empty text gives no ids).
    static QList<qint64> fromText(const QString &text);
    // One id and not a list of several: what a new item may preselect.
    static bool isSingle(const QString &text);
};
