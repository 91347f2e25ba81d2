#pragma once

#include <QString>

// The outcome of a dialog's check: the message to show (empty when all is well) and the name of
// the control that gets the focus.
struct TOvCheck
{
    QString message;
    QString control;

    bool ok() const { return message.isEmpty(); }
    // "You need to fill '<label>'", the focus on that control.
    static TOvCheck fill(const QString &label)
    {
        return TOvCheck{QStringLiteral("You need to fill '%1'").arg(label), label};
    }
};
