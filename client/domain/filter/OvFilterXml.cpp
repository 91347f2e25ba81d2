#include "domain/filter/OvFilterXml.h"

#include "domain/common/ArchXML.h"
#include "shared/OvClock.h"
#include "shared/OvError.h"

#include <QDomDocument>

namespace OvFilterXml {

QDomElement addChild(QDomElement &parent, const QString &name)
{
    QDomElement child = parent.ownerDocument().createElement(name);
    parent.appendChild(child);
    return child;
}

void writePlain(QDomElement &parent, const QString &name, const QString &text)
{
    QDomElement child = addChild(parent, name);
    child.appendChild(parent.ownerDocument().createTextNode(text));
}

void writeBool(QDomElement &parent, const QString &name, bool value)
{
    TArchXML(parent).writeBool(name, value);
}

void writeInteger(QDomElement &parent, const QString &name, qint64 value)
{
    TArchXML(parent).writeInteger(name, value);
}

void writeDateTime(QDomElement &parent, const QString &name, const QDateTime &value)
{
    writePlain(parent, name,
               value.date().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
                   value.time().toString(QStringLiteral("hh:mm:ss")));
}

void writeText(QDomElement &parent, const QString &name, const QString &text)
{
    TArchXML(parent).writeText(name, text);
}

bool has(const QDomElement &parent, const QString &name)
{
    return TArchXML(parent).hasValue(name);
}

QString readText(const QDomElement &parent, const QString &name)
{
    return TArchXML(parent).readText(name);
}

bool readBool(const QDomElement &parent, const QString &name)
{
    return TArchXML(parent).readBool(name);
}

qint64 readInteger(const QDomElement &parent, const QString &name)
{
    return TArchXML(parent).readInteger(name);
}

QDateTime readDate(const QDomElement &parent, const QString &name)
{
    const QString text = readText(parent, name).trimmed();
    // The time part is dropped, so only the date in front counts.
    const QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    const bool rest =
        text.size() <= 10 || QTime::fromString(text.mid(10).trimmed(), QStringLiteral("hh:mm:ss")).isValid();
    return QDateTime(date.isValid() && rest ? date : TOvClock::currentDate(), QTime(0, 0));
}

int toIntegerOrThrow(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw TOvError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

} // namespace OvFilterXml
