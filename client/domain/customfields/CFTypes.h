#pragma once

#include <QImage>
#include <QString>
#include <QVariant>

class TArchXML;

// The seven types of custom fields. The code is stored in definitions; each type keeps its
// values in a table of its own.
enum TCFFieldKind : quint8
{
    cfkInteger = 0,
    cfkString = 1,
    cfkDate = 2,
    cfkTime = 3,
    cfkDateTime = 4,
    cfkList = 5,
    cfkCurrency = 6
};

namespace CFTypes {

constexpr int KindCount = 7;
// Longest text of a string value and of a definition's name column, in characters and bytes.
constexpr int StringMaxLength = 255;
constexpr int NameMaxBytes = 255;
// Longest title the definition dialog takes.
constexpr int TitleMaxLength = 80;

bool isValidKind(int kind);
// "Integer", "String", "Date", "Time", "Date&Time", "List", "Currency"; empty for no type.
QString kindName(int kind);
// CF_INTEGER, CF_STRING, ...; empty for no type.
QString valueTable(int kind);

// The value in the type's own form (int, QString, QDate, QTime, QDateTime, int, double), or an
// invalid QVariant for null and for a value that does not convert. Texts are cut to 255
// characters.
QVariant normalize(int kind, const QVariant &value);
// Whether two values of one type are the same (both null counts as the same).
bool sameValue(int kind, const QVariant &a, const QVariant &b);

// The SQL literal of a non-null value: decimal integers, a string with apostrophes doubled
// in apostrophes, 'yyyy-mm-dd', 'hh:nn:ss', 'yyyy-mm-dd hh:nn:ss', a number with "." as the
// decimal separator. Throws TOvError for a null value or an unknown type.
QString valueLiteral(int kind, const QVariant &value);

// The value as the definition document stores it under `name`.
void writeValue(TArchXML &xml, const QString &name, int kind, const QVariant &value);
// Reads back what writeValue wrote; a text that does not read as the type gives null.
QVariant readValue(const TArchXML &xml, const QString &name, int kind);

} // namespace CFTypes

// One entry of a list field: the integer value that a task stores (kept as text, as the
// dialogs edit it), the title shown and a picture of at most 16 x 16 pixels.
class TCFFieldArrayItem
{
public:
    TCFFieldArrayItem() = default;
    TCFFieldArrayItem(QString value, QString title, QImage bitmap = {})
        : value(std::move(value)), title(std::move(title)), bitmap(std::move(bitmap))
    {
    }

    QString value;
    QString title;
    QImage bitmap;

    // The value as an integer; ok is false for a text that is no integer.
    int intValue(bool *ok = nullptr) const;
    bool operator==(const TCFFieldArrayItem &other) const;
};
