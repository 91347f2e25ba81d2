#pragma once

#include <QString>

// Text placed inside an SQL string literal: every apostrophe doubled, so the text cannot end
// the literal.
inline QString fbEscapeString(QString text)
{
    return text.replace(QLatin1Char('\''), QLatin1String("''"));
}

// A whole SQL string literal holding the text.
inline QString fbStringLiteral(const QString &text)
{
    return QLatin1Char('\'') + fbEscapeString(text) + QLatin1Char('\'');
}
