#pragma once

#include <QString>
#include <QVariant>

// Value helpers shared by the sources, the widgets and the exports.
namespace OvValues {
// Orders two values: nulls first, then numbers, dates and times, booleans, and text compared
// case-insensitively; values of different kinds by kind. Negative when a comes first.
int compare(const QVariant &a, const QVariant &b);
// True for null values: invalid variants, null pointers and invalid dates and times (how a
// missing date comes out of a date widget).
bool isNull(const QVariant &value);
// True for null values and empty texts.
bool isBlank(const QVariant &value);
// The value for grouping and filtering by date: the date of a date-time, else the value.
QVariant datePart(const QVariant &value);
// The text a cell shows when its column says nothing else: dates in the short format of the
// locale, numbers without trailing zeros, booleans "True"/"False".
QString defaultText(const QVariant &value);
bool isNumeric(const QVariant &value);
// A stable text form of a list of values (for expanded-group state) and back.
QString encode(const QVariantList &values);
QVariantList decode(const QString &text);
} // namespace OvValues
