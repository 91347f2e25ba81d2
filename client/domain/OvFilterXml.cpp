#include "OvFilterXml.h"

#include "ArchXML.h"
#include "OvClock.h"
#include "OvError.h"

#include <QDomDocument>

namespace OvFilterXml {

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
    TArchXML(parent).WriteBool(name, value);
}

void WriteInteger(QDomElement &parent, const QString &name, qint64 value)
{
    TArchXML(parent).WriteInteger(name, value);
}

void WriteDateTime(QDomElement &parent, const QString &name, const QDateTime &value)
{
    WritePlain(parent, name,
               value.date().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
                   value.time().toString(QStringLiteral("hh:mm:ss")));
}

void WriteText(QDomElement &parent, const QString &name, const QString &text)
{
    TArchXML(parent).WriteText(name, text);
}

bool Has(const QDomElement &parent, const QString &name)
{
    return TArchXML(parent).HasValue(name);
}

QString ReadText(const QDomElement &parent, const QString &name)
{
    return TArchXML(parent).ReadText(name);
}

bool ReadBool(const QDomElement &parent, const QString &name)
{
    return TArchXML(parent).ReadBool(name);
}

qint64 ReadInteger(const QDomElement &parent, const QString &name)
{
    return TArchXML(parent).ReadInteger(name);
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
