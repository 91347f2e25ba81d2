#pragma once

#include <QDate>
#include <QDateTime>
#include <QDomElement>
#include <QString>
#include <QTime>

// Reads and writes simple values as the child elements of one XML element. Every value is a
// child element named after the value; its text is the value in a fixed, locale-free form:
// flags "1"/"0", integers in decimal, dates yyyy-MM-dd, times HH:mm:ss, date-times
// "yyyy-MM-dd HH:mm:ss", floating-point numbers with "." as the decimal separator. Texts are
// held in one CDATA section so that markup characters survive (a text containing "]]>" takes one
// section more at each of them); characters that XML cannot hold at all (control characters
// other than tab and line ends) are left out so the document stays readable.
class TArchXML
{
public:
    explicit TArchXML(QDomElement element) : m_element(std::move(element)) {}

    // Starts a stored document anew: the XML declaration, the root element, its Header with
    // Version 1, and the Body, which is returned for the document's values.
    static QDomElement NewDocument(QDomDocument &doc, const QString &rootName);

    const QDomElement &element() const { return m_element; }

    void WriteBool(const QString &name, bool value);
    void WriteInteger(const QString &name, qint64 value);
    void WriteDate(const QString &name, QDate value);
    void WriteTime(const QString &name, QTime value);
    void WriteDateTime(const QString &name, const QDateTime &value);
    void WriteFloat(const QString &name, double value);
    void WriteText(const QString &name, const QString &value);

    // True only when the element's text is "1".
    bool ReadBool(const QString &name) const;
    // 0 when the element is missing or its text is no decimal integer.
    qint64 ReadInteger(const QString &name) const;
    // Throw TOvError ("'%s' is not a valid date" and the like) when the text is not in the
    // written form, a missing element reading as an empty text.
    QDate ReadDate(const QString &name) const;
    QTime ReadTime(const QString &name) const;
    QDateTime ReadDateTime(const QString &name) const;
    double ReadFloat(const QString &name) const;
    // Empty when the element is missing.
    QString ReadText(const QString &name) const;

    bool HasValue(const QString &name) const;
    // The first child element of that name; a null element when there is none.
    QDomElement Child(const QString &name) const;

private:
    QDomElement addChild(const QString &name);
    void writePlain(const QString &name, const QString &text);

    QDomElement m_element;
};
