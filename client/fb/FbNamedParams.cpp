#include "fb/FbNamedParams.h"

#include "fb/FbApi.h"

#include <QRegularExpression>

namespace {
bool definesPsql(const QString &statement)
{
    static const QRegularExpression head(
        QStringLiteral(R"(^\s*(create|alter|recreate|declare|execute\s+block)\b)"),
        QRegularExpression::CaseInsensitiveOption);
    return head.match(statement).hasMatch();
}

bool isNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}
} // namespace

TFbNamedParams TFbNamedParams::parse(const QString &statement)
{
    TFbNamedParams result;
    if (definesPsql(statement)) {
        result.sql = statement;
        return result;
    }
    QString &out = result.sql;
    out.reserve(statement.size());
    const qsizetype n = statement.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = statement.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype j = i + 1;
            while (j < n) {
                if (statement.at(j) == c) {
                    if (j + 1 < n && statement.at(j + 1) == c) {
                        j += 2; // doubled quote inside the literal
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out += statement.mid(i, j + 1 - i);
            i = j + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && statement.at(i + 1) == QLatin1Char('-')) {
            qsizetype j = statement.indexOf(QLatin1Char('\n'), i);
            if (j < 0)
                j = n;
            out += statement.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && statement.at(i + 1) == QLatin1Char('*')) {
            qsizetype j = statement.indexOf(QLatin1String("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            out += statement.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char(':') && i + 1 < n && isNameStart(statement.at(i + 1)) &&
                   (i == 0 ||
                    (!isNameChar(statement.at(i - 1)) && statement.at(i - 1) != QLatin1Char(':')))) {
            qsizetype j = i + 1;
            while (j < n && isNameChar(statement.at(j)))
                ++j;
            result.names.append(statement.mid(i + 1, j - i - 1).toUpper());
            out += QLatin1Char('?');
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return result;
}
