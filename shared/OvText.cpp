#include "shared/OvText.h"

#include <QStringList>

#include <algorithm>

namespace {
const QString Ellipsis = QStringLiteral("...");

// Length in UTF-16 units of the code point that starts at index i.
qsizetype unitsAt(const QString &text, qsizetype i)
{
    return (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ? 2 : 1;
}

// UTF-8 bytes of the code point that starts at index i (a lone surrogate becomes U+FFFD, 3 bytes).
int bytesAt(const QString &text, qsizetype i)
{
    const char16_t unit = text.at(i).unicode();
    if (unitsAt(text, i) == 2)
        return 4;
    if (unit < 0x80)
        return 1;
    if (unit < 0x800)
        return 2;
    return 3;
}
} // namespace

QString ovLeftChars(const QString &text, int maxChars)
{
    qsizetype i = 0;
    for (int n = 0; n < maxChars && i < text.size(); ++n)
        i += unitsAt(text, i);
    return text.left(i);
}

int ovCharCount(const QString &text)
{
    int count = 0;
    for (qsizetype i = 0; i < text.size(); i += unitsAt(text, i))
        ++count;
    return count;
}

int ovUtf8Length(const QString &text)
{
    int bytes = 0;
    for (qsizetype i = 0; i < text.size(); i += unitsAt(text, i))
        bytes += bytesAt(text, i);
    return bytes;
}

QString ovTruncateToBytes(const QString &text, int maxBytes)
{
    int bytes = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const int next = bytesAt(text, i);
        if (bytes + next > maxBytes)
            break;
        bytes += next;
        i += unitsAt(text, i);
    }
    return text.left(i);
}

QString ovAbbreviate(const QString &text, int maxChars)
{
    const QString trimmed = text.trimmed();
    if (maxChars > 3 && ovCharCount(trimmed) > maxChars - 3)
        return ovLeftChars(trimmed, maxChars - 3) + Ellipsis;
    return trimmed;
}

QString ovAbbreviateToBytes(const QString &text, int maxBytes)
{
    const QString trimmed = text.trimmed();
    if (maxBytes <= 3)
        return ovTruncateToBytes(trimmed, std::max(maxBytes, 0));
    if (ovUtf8Length(trimmed) > maxBytes - 3)
        return ovTruncateToBytes(trimmed, maxBytes - 3) + Ellipsis;
    return trimmed;
}

namespace {
// The escape of one code point, or nothing when it is shown as it is.
QString logEscape(char32_t c)
{
    switch (c) {
    case '\n':
        return QStringLiteral("\\n");
    case '\r':
        return QStringLiteral("\\r");
    case '\t':
        return QStringLiteral("\\t");
    case '\\':
        return QStringLiteral("\\\\");
    case '"':
        return QStringLiteral("\\\"");
    default:
        break;
    }
    if (c < 0x20 || (c >= 0x7F && c < 0xA0))
        return QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'));
    const bool invisible = c == 0x2028 || c == 0x2029 || (c >= 0x202A && c <= 0x202E) ||
                           (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F || c == 0xFEFF ||
                           (c >= 0xD800 && c <= 0xDFFF);
    if (invisible)
        return QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0'));
    return {};
}
} // namespace

QString ovEscapeForLog(const QString &text, int maxChars)
{
    // Each code point as it is shown; no more of them are looked at than can be shown.
    QStringList pieces;
    int total = 0;
    qsizetype i = 0;
    while (i < text.size() && total <= maxChars) {
        const qsizetype units = unitsAt(text, i);
        const char32_t c =
            units == 2 ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1)) : text.at(i).unicode();
        const QString escaped = logEscape(c);
        pieces.append(escaped.isEmpty() ? text.mid(i, units) : escaped);
        total += escaped.isEmpty() ? 1 : int(escaped.size());
        i += units;
    }
    if (i >= text.size() && total <= maxChars)
        return pieces.join(QString());
    QString result;
    int chars = 0;
    const int room = std::max(0, maxChars - int(Ellipsis.size()));
    for (const QString &piece : std::as_const(pieces)) {
        const int pieceChars = ovCharCount(piece);
        if (chars + pieceChars > room)
            break;
        result += piece;
        chars += pieceChars;
    }
    return result + Ellipsis;
}
