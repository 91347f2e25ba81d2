#include "ArchXML.h"

#include "OvError.h"

#include <QDomCDATASection>
#include <QDomDocument>
#include <QDomText>
#include <QLocale>

#include <algorithm>

namespace {
const QString DateFormat = QStringLiteral("yyyy-MM-dd");
const QString TimeFormat = QStringLiteral("HH:mm:ss");
const QString DateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// XML cannot hold control characters or U+FFFE/U+FFFF, not even escaped: one of them would make
// the whole stored document unreadable, so they are left out. A lone surrogate becomes U+FFFD.
QString xmlSafe(const QString &text)
{
    const auto codes = text.toUcs4();
    if (std::all_of(codes.begin(), codes.end(), isXmlChar))
        return text;
    QString result;
    result.reserve(text.size());
    for (const char32_t c : codes) {
        if (isXmlChar(c))
            result += QString::fromUcs4(&c, 1);
    }
    return result;
}
} // namespace

QDomElement TArchXML::addChild(const QString &name)
{
    QDomElement child = m_element.ownerDocument().createElement(name);
    m_element.appendChild(child);
    return child;
}

void TArchXML::writePlain(const QString &name, const QString &text)
{
    QDomElement child = addChild(name);
    child.appendChild(m_element.ownerDocument().createTextNode(text));
}

void TArchXML::WriteBool(const QString &name, bool value)
{
    writePlain(name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TArchXML::WriteInteger(const QString &name, qint64 value)
{
    writePlain(name, QString::number(value));
}

void TArchXML::WriteDate(const QString &name, QDate value)
{
    writePlain(name, value.toString(DateFormat));
}

void TArchXML::WriteTime(const QString &name, QTime value)
{
    writePlain(name, value.toString(TimeFormat));
}

void TArchXML::WriteDateTime(const QString &name, const QDateTime &value)
{
    writePlain(name, value.toString(DateTimeFormat));
}

void TArchXML::WriteFloat(const QString &name, double value)
{
    // The shortest text that reads back as the same double; never locale-dependent.
    writePlain(name, QString::number(value, 'g', QLocale::FloatingPointShortest));
}

void TArchXML::WriteText(const QString &name, const QString &text)
{
    QDomElement child = addChild(name);
    const QString value = xmlSafe(text);
    // A CDATA section cannot hold "]]>": such a text is split between two sections after "]]".
    const QString terminator = QStringLiteral("]]>");
    qsizetype from = 0;
    for (qsizetype at = value.indexOf(terminator); at >= 0; at = value.indexOf(terminator, from)) {
        child.appendChild(m_element.ownerDocument().createCDATASection(value.mid(from, at + 2 - from)));
        from = at + 2;
    }
    child.appendChild(m_element.ownerDocument().createCDATASection(value.mid(from)));
}

QDomElement TArchXML::Child(const QString &name) const
{
    return m_element.isNull() ? QDomElement() : m_element.firstChildElement(name);
}

bool TArchXML::HasValue(const QString &name) const
{
    return !Child(name).isNull();
}

QString TArchXML::ReadText(const QString &name) const
{
    const QDomElement child = Child(name);
    return child.isNull() ? QString() : child.text();
}

bool TArchXML::ReadBool(const QString &name) const
{
    return ReadText(name) == QLatin1String("1");
}

qint64 TArchXML::ReadInteger(const QString &name) const
{
    bool ok = false;
    const qint64 value = ReadText(name).trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

QDate TArchXML::ReadDate(const QString &name) const
{
    const QString text = ReadText(name);
    const QDate value = QDate::fromString(text.trimmed(), DateFormat);
    if (!value.isValid())
        throw TOvError(QStringLiteral("'%1' is not a valid date").arg(text));
    return value;
}

QTime TArchXML::ReadTime(const QString &name) const
{
    const QString text = ReadText(name);
    const QTime value = QTime::fromString(text.trimmed(), TimeFormat);
    if (!value.isValid())
        throw TOvError(QStringLiteral("'%1' is not a valid time").arg(text));
    return value;
}

QDateTime TArchXML::ReadDateTime(const QString &name) const
{
    const QString text = ReadText(name);
    const QDateTime value = QDateTime::fromString(text.trimmed(), DateTimeFormat);
    if (!value.isValid())
        throw TOvError(QStringLiteral("'%1' is not a valid date and time").arg(text));
    return value;
}

double TArchXML::ReadFloat(const QString &name) const
{
    const QString text = ReadText(name);
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok)
        throw TOvError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return value;
}

QDomElement TArchXML::NewDocument(QDomDocument &doc, const QString &rootName)
{
    doc = QDomDocument();
    doc.appendChild(doc.createProcessingInstruction(QStringLiteral("xml"),
                                                    QStringLiteral("version=\"1.0\" encoding=\"utf-8\"")));
    QDomElement root = doc.createElement(rootName);
    doc.appendChild(root);
    QDomElement header = doc.createElement(QStringLiteral("Header"));
    root.appendChild(header);
    TArchXML(header).WriteInteger(QStringLiteral("Version"), 1);
    QDomElement body = doc.createElement(QStringLiteral("Body"));
    root.appendChild(body);
    return body;
}
