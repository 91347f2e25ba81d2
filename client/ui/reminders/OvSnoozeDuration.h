#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The snooze box's durations: the texts it offers and the parsing of what the user types, in
// whole minutes. Accepted: the offered texts, plain numbers of minutes, and sums of numbers with
// units ("1 hour 30 minutes", "1.5 h", "2d", "1 week"); units are w/week(s), d/day(s),
// h/hr/hour(s), m/min/minute(s).
class TOvSnoozeDuration
{
public:
    static constexpr int DefaultMinutes = 5;
    static QString invalidText() { return QStringLiteral("You must enter a valid number."); }

    static const QStringList &choices();
    // Minutes of a text; nothing when it is no duration (negative, empty, unknown unit, rubbish).
    static std::optional<int> parse(const QString &text);
    // The text of a number of minutes in the form of the choices ("1 hour", "1 hour 30 minutes").
    static QString text(int minutes);
};
