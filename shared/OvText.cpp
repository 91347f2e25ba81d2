#include "shared/OvText.h"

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
