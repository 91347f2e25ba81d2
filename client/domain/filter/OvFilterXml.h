#pragma once

#include <QDateTime>
#include <QDomElement>
#include <QString>

// Value elements of the stored filter document: flags "1"/"0", decimal integers, dates
// "yyyy-mm-dd hh:nn:ss", texts in CDATA sections. Flags, integers and texts are TArchXML's
// forms; the filter's own reading of dates differs.
namespace OvFilterXml {

QDomElement addChild(QDomElement &parent, const QString &name);
void writeBool(QDomElement &parent, const QString &name, bool value);
void writeInteger(QDomElement &parent, const QString &name, qint64 value);
void writeDateTime(QDomElement &parent, const QString &name, const QDateTime &value);
void writePlain(QDomElement &parent, const QString &name, const QString &text);
// Characters XML cannot hold are dropped; "]]>" is split over two sections.
void writeText(QDomElement &parent, const QString &name, const QString &text);

bool has(const QDomElement &parent, const QString &name);
// Empty when the element is missing.
QString readText(const QDomElement &parent, const QString &name);
// True only for "1".
bool readBool(const QDomElement &parent, const QString &name);
// 0 when missing or not a number.
qint64 readInteger(const QDomElement &parent, const QString &name);
// The date with the time dropped; today when the text is no date.
QDateTime readDate(const QDomElement &parent, const QString &name);

// "'x' is not a valid integer value" unless the text is a decimal integer.
int toIntegerOrThrow(const QString &text);

} // namespace OvFilterXml
