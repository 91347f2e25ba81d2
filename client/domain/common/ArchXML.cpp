#include "domain/common/ArchXML.h"

#include "shared/OvError.h"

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

void TArchXML::writeBool(const QString &name, bool value)
{
    writePlain(name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TArchXML::writeInteger(const QString &name, qint64 value)
{
    writePlain(name, QString::number(value));
}

void TArchXML::writeDate(const QString &name, QDate value)
{
    writePlain(name, value.toString(DateFormat));
}

void TArchXML::writeTime(const QString &name, QTime value)
{
    writePlain(name, value.toString(TimeFormat));
}

void TArchXML::writeDateTime(const QString &name, const QDateTime &value)
{
    writePlain(name, value.toString(DateTimeFormat));
}

void TArchXML::writeFloat(const QString &name, double value)
{
    // The shortest text that reads back as the same double; never locale-dependent.
    writePlain(name, QString::number(value, 'g', QLocale::FloatingPointShortest));
}

void TArchXML::writeText(const QString &name, const QString &text)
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

QDomElement TArchXML::child(const QString &name) const
{
    return m_element.isNull() ? QDomElement() : m_element.firstChildElement(name);
}

bool TArchXML::hasValue(const QString &name) const
{
    return !child(name).isNull();
}

QString TArchXML::readText(const QString &name) const
{
    const QDomElement child = this->child(name);
    return child.isNull() ? QString() : child.text();
}

bool TArchXML::readBool(const QString &name) const
{
    return readText(name) == QLatin1String("1");
}

qint64 TArchXML::readInteger(const QString &name) const
{
    bool ok = false;
    const qint64 value = readText(name).trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

QDate TArchXML::readDate(const QString &name) const
{
    const QString text = readText(name);
    const QDate value = QDate::fromString(text.trimmed(), DateFormat);
    if (!value.isValid())
        throw TOvError(QStringLiteral("'%1' is not a valid date").arg(text));
    return value;
}

QTime TArchXML::readTime(const QString &name) const
{
    const QString text = readText(name);
    const QTime value = QTime::fromString(text.trimmed(), TimeFormat);
    if (!value.isValid())
        throw TOvError(QStringLiteral("'%1' is not a valid time").arg(text));
    return value;
}

QDateTime TArchXML::readDateTime(const QString &name) const
{
    const QString text = readText(name);
    const QDateTime value = QDateTime::fromString(text.trimmed(), DateTimeFormat);
    if (!value.isValid())
        throw TOvError(QStringLiteral("'%1' is not a valid date and time").arg(text));
    return value;
}

double TArchXML::readFloat(const QString &name) const
{
    const QString text = readText(name);
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok)
        throw TOvError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return value;
}

QDomElement TArchXML::newDocument(QDomDocument &doc, const QString &rootName)
{
    doc = QDomDocument();
    doc.appendChild(doc.createProcessingInstruction(QStringLiteral("xml"),
                                                    QStringLiteral("version=\"1.0\" encoding=\"utf-8\"")));
    QDomElement root = doc.createElement(rootName);
    doc.appendChild(root);
    QDomElement header = doc.createElement(QStringLiteral("Header"));
    root.appendChild(header);
    TArchXML(header).writeInteger(QStringLiteral("Version"), 1);
    QDomElement body = doc.createElement(QStringLiteral("Body"));
    root.appendChild(body);
    return body;
}
