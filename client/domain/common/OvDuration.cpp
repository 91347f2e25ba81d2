#include "domain/common/OvDuration.h"

#include <QRegularExpression>

#include <cmath>

const QList<int> &TOvDuration::choiceMinutes()
{
    static const QList<int> minutes = [] {
        QList<int> list{0, 5, 10, 15, 20, 30};
        for (int hours = 1; hours <= 12; ++hours)
            list << hours * 60;
        list << 18 * 60 << 1440 << 2 * 1440 << 3 * 1440 << 4 * 1440 << 7 * 1440 << 14 * 1440;
        return list;
    }();
    return minutes;
}

const QStringList &TOvDuration::choices()
{
    static const QStringList texts = [] {
        QStringList list;
        for (int minutes : choiceMinutes())
            list << text(minutes);
        return list;
    }();
    return texts;
}

std::optional<int> TOvDuration::parse(const QString &text, int maxMinutes)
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
    if (!std::isfinite(minutes) || minutes > maxMinutes)
        return std::nullopt;
    return int(std::lround(minutes));
}

QString TOvDuration::text(int minutes)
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
