#pragma once

#include "domain/common/OvDuration.h"

#include <QString>
#include <QStringList>

#include <optional>

// The snooze box's durations: the choices of every duration box, its default, and its limit
// of a year (a longer snooze is a typing slip).
class TOvSnoozeDuration
{
public:
    static constexpr int DefaultMinutes = 5;
    static constexpr int MaxMinutes = 366 * 1440;
    static QString invalidText() { return QStringLiteral("You must enter a valid number."); }

    static const QStringList &choices() { return TOvDuration::choices(); }
    static std::optional<int> parse(const QString &text) { return TOvDuration::parse(text, MaxMinutes); }
    static QString text(int minutes) { return TOvDuration::text(minutes); }
};
