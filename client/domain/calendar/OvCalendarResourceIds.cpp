#include "domain/calendar/OvCalendarResourceIds.h"

#include "shared/OvError.h"

#include <QStringList>

QString TOvCalendarResourceIds::toText(const QList<qint64> &ids)
{
    if (ids.isEmpty())
        return QString::number(Unassigned);
    QStringList parts;
    parts.reserve(ids.size());
    for (const qint64 id : ids)
        parts.append(QString::number(id));
    return parts.join(QLatin1Char(','));
}

QList<qint64> TOvCalendarResourceIds::fromText(const QString &text)
{
    QList<qint64> ids;
    if (text.trimmed().isEmpty())
        return ids;
    const QStringList parts = text.split(QLatin1Char(','));
    for (const QString &part : parts) {
        bool ok = false;
        const qint64 id = part.trimmed().toLongLong(&ok);
        if (!ok)
            throw TOvError(QStringLiteral("'%1' is not a list of resource ids").arg(text));
        ids.append(id);
    }
    return ids;
}

bool TOvCalendarResourceIds::isSingle(const QString &text)
{
    bool ok = false;
    text.trimmed().toLongLong(&ok);
    return ok;
}
