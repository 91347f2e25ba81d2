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
    static QDomElement newDocument(QDomDocument &doc, const QString &rootName);

    const QDomElement &element() const { return m_element; }

    void writeBool(const QString &name, bool value);
    void writeInteger(const QString &name, qint64 value);
    void writeDate(const QString &name, QDate value);
    void writeTime(const QString &name, QTime value);
    void writeDateTime(const QString &name, const QDateTime &value);
    void writeFloat(const QString &name, double value);
    void writeText(const QString &name, const QString &value);

    // True only when the element's text is "1".
    bool readBool(const QString &name) const;
    // 0 when the element is missing or its text is no decimal integer.
    qint64 readInteger(const QString &name) const;
    // Throw TOvError ("'%s' is not a valid date" and the like) when the text is not in the
    // written form, a missing element reading as an empty text.
    QDate readDate(const QString &name) const;
    QTime readTime(const QString &name) const;
    QDateTime readDateTime(const QString &name) const;
    double readFloat(const QString &name) const;
    // Empty when the element is missing.
    QString readText(const QString &name) const;

    bool hasValue(const QString &name) const;
    // The first child element of that name; a null element when there is none.
    QDomElement child(const QString &name) const;

private:
    QDomElement addChild(const QString &name);
    void writePlain(const QString &name, const QString &text);

    QDomElement m_element;
};
