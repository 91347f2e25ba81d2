#pragma once

#include <QDateTime>
#include <QDomElement>
#include <QString>

// Value elements of the stored filter document: flags "1"/"0", decimal integers, dates
// "yyyy-mm-dd hh:nn:ss", texts in CDATA sections. Flags, integers and texts are TArchXML's
// forms; the filter's own reading of dates differs.
namespace OvFilterXml {

QDomElement AddChild(QDomElement &parent, const QString &name);
void WriteBool(QDomElement &parent, const QString &name, bool value);
void WriteInteger(QDomElement &parent, const QString &name, qint64 value);
void WriteDateTime(QDomElement &parent, const QString &name, const QDateTime &value);
void WritePlain(QDomElement &parent, const QString &name, const QString &text);
// Characters XML cannot hold are dropped; "]]>" is split over two sections.
void WriteText(QDomElement &parent, const QString &name, const QString &text);

bool Has(const QDomElement &parent, const QString &name);
// Empty when the element is missing.
QString ReadText(const QDomElement &parent, const QString &name);
// True only for "1".
bool ReadBool(const QDomElement &parent, const QString &name);
// 0 when missing or not a number.
qint64 ReadInteger(const QDomElement &parent, const QString &name);
// The date with the time dropped; today when the text is no date.
QDateTime ReadDate(const QDomElement &parent, const QString &name);

// "'x' is not a valid integer value" unless the text is a decimal integer.
int ToIntegerOrThrow(const QString &text);

} // namespace OvFilterXml
