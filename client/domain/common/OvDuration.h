#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Durations in whole minutes as the duration boxes show and read them. Accepted: the offered
// texts, a plain number of minutes, and sums of numbers with units ("1 hour 30 minutes",
// "1.5 h", "2d", "1 week"); the units are w/week(s), d/day(s), h/hr(s)/hour(s) and
// m/min(s)/minute(s), in any case, with "." or "," before decimals.
class TOvDuration
{
public:
    // Ten years and a little: beyond the longest span an item may have.
    static constexpr int MaxMinutes = 3660 * 1440;

    // The minutes of the choices the boxes offer: 0, 5, 10, 15, 20 and 30 minutes, 1 to 12 hours,
    // 18 hours, 1 to 4 days, 1 and 2 weeks.
    static const QList<int> &choiceMinutes();
    // Their texts ("0 minutes", ..., "2 weeks").
    static const QStringList &choices();
    // The minutes of a text; nothing when it is no duration (empty, negative, an unknown unit,
    // a bare number beside others, anything left over) or more than maxMinutes.
    static std::optional<int> parse(const QString &text, int maxMinutes = MaxMinutes);
    // The text of a number of minutes in the form of the choices ("1 hour", "1 hour 30 minutes").
    static QString text(int minutes);
};
