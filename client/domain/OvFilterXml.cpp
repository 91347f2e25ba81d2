#include "OvFilterXml.h"

#include "OvClock.h"
#include "OvError.h"

#include <QDomCDATASection>
#include <QDomDocument>
#include <QDomText>

namespace OvFilterXml {

namespace {

bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

QString xmlSafe(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        if (isXmlChar(c))
            result += QString::fromUcs4(&c, 1);
    }
    return result;
}

} // namespace

QDomElement AddChild(QDomElement &parent, const QString &name)
{
    QDomElement child = parent.ownerDocument().createElement(name);
    parent.appendChild(child);
    return child;
}

void WritePlain(QDomElement &parent, const QString &name, const QString &text)
{
    QDomElement child = AddChild(parent, name);
    child.appendChild(parent.ownerDocument().createTextNode(text));
}

void WriteBool(QDomElement &parent, const QString &name, bool value)
{
    WritePlain(parent, name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void WriteInteger(QDomElement &parent, const QString &name, qint64 value)
{
    WritePlain(parent, name, QString::number(value));
}

void WriteDateTime(QDomElement &parent, const QString &name, const QDateTime &value)
{
    WritePlain(parent, name,
               value.date().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
                   value.time().toString(QStringLiteral("hh:mm:ss")));
}

void WriteText(QDomElement &parent, const QString &name, const QString &text)
{
    QDomElement child = AddChild(parent, name);
    const QString safe = xmlSafe(text);
    // A section cannot hold its own end marker: "a]]>b" becomes "a]]" and ">b".
    qsizetype start = 0;
    for (;;) {
        const qsizetype marker = safe.indexOf(QLatin1String("]]>"), start);
        if (marker < 0) {
            child.appendChild(parent.ownerDocument().createCDATASection(safe.mid(start)));
            break;
        }
        child.appendChild(parent.ownerDocument().createCDATASection(safe.mid(start, marker + 2 - start)));
        start = marker + 2;
    }
}

bool Has(const QDomElement &parent, const QString &name)
{
    return !parent.firstChildElement(name).isNull();
}

QString ReadText(const QDomElement &parent, const QString &name)
{
    const QDomElement child = parent.firstChildElement(name);
    return child.isNull() ? QString() : child.text();
}

bool ReadBool(const QDomElement &parent, const QString &name)
{
    return ReadText(parent, name) == QLatin1String("1");
}

qint64 ReadInteger(const QDomElement &parent, const QString &name)
{
    bool ok = false;
    const qint64 value = ReadText(parent, name).trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

QDateTime ReadDate(const QDomElement &parent, const QString &name)
{
    const QString text = ReadText(parent, name).trimmed();
    // The time part is dropped, so only the date in front counts.
    const QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    const bool rest =
        text.size() <= 10 || QTime::fromString(text.mid(10).trimmed(), QStringLiteral("hh:mm:ss")).isValid();
    return QDateTime(date.isValid() && rest ? date : TOvClock::currentDate(), QTime(0, 0));
}

int ToIntegerOrThrow(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw TOvError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

} // namespace OvFilterXml
