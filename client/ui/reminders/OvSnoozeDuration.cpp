#include "ui/reminders/OvSnoozeDuration.h"

#include <QRegularExpression>

#include <cmath>

const QStringList &TOvSnoozeDuration::choices()
{
    static const QStringList list = {
        QStringLiteral("0 minutes"),  QStringLiteral("5 minutes"),  QStringLiteral("10 minutes"),
        QStringLiteral("15 minutes"), QStringLiteral("20 minutes"), QStringLiteral("30 minutes"),
        QStringLiteral("1 hour"),     QStringLiteral("2 hours"),    QStringLiteral("3 hours"),
        QStringLiteral("4 hours"),    QStringLiteral("5 hours"),    QStringLiteral("6 hours"),
        QStringLiteral("7 hours"),    QStringLiteral("8 hours"),    QStringLiteral("9 hours"),
        QStringLiteral("10 hours"),   QStringLiteral("11 hours"),   QStringLiteral("12 hours"),
        QStringLiteral("18 hours"),   QStringLiteral("1 day"),      QStringLiteral("2 days"),
        QStringLiteral("3 days"),     QStringLiteral("4 days"),     QStringLiteral("1 week"),
        QStringLiteral("2 weeks")};
    return list;
}

std::optional<int> TOvSnoozeDuration::parse(const QString &text)
{
    static const QRegularExpression part(
        QStringLiteral(
            "^\\s*(\\d+(?:[.,]\\d+)?)\\s*(weeks?|w|days?|d|hours?|hrs?|h|minutes?|mins?|m)?(?![a-z])"),
        QRegularExpression::CaseInsensitiveOption);
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    double minutes = 0;
    qsizetype at = 0;
    int parts = 0;
    while (at < trimmed.size()) {
        const QRegularExpressionMatch m = part.match(trimmed.mid(at));
        if (!m.hasMatch())
            return std::nullopt;
        QString number = m.captured(1);
        number.replace(QLatin1Char(','), QLatin1Char('.'));
        const double value = number.toDouble();
        const QString unit = m.captured(2).toLower();
        // A bare number stands alone: "5 10" is no duration.
        if (unit.isEmpty() && (parts > 0 || at + m.capturedLength() < trimmed.size()))
            return std::nullopt;
        double factor = 1;
        if (unit.startsWith(QLatin1Char('w')))
            factor = 7 * 1440;
        else if (unit.startsWith(QLatin1Char('d')))
            factor = 1440;
        else if (unit.startsWith(QLatin1Char('h')))
            factor = 60;
        minutes += value * factor;
        at += m.capturedLength();
        ++parts;
    }
    // Beyond a year is a typing slip, and would overflow the minutes.
    if (!std::isfinite(minutes) || minutes > 366.0 * 1440)
        return std::nullopt;
    return int(std::lround(minutes));
}

QString TOvSnoozeDuration::text(int minutes)
{
    const auto unit = [](int n, const char *one, const char *many) {
        return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
    };
    if (minutes <= 0)
        return QStringLiteral("0 minutes");
    if (minutes % (7 * 1440) == 0)
        return unit(minutes / (7 * 1440), "week", "weeks");
    if (minutes % 1440 == 0)
        return unit(minutes / 1440, "day", "days");
    if (minutes % 60 == 0)
        return unit(minutes / 60, "hour", "hours");
    if (minutes > 60)
        return unit(minutes / 60, "hour", "hours") + QLatin1Char(' ') +
               unit(minutes % 60, "minute", "minutes");
    return unit(minutes, "minute", "minutes");
}
