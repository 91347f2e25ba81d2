#include "CFTypes.h"
#include "FbSqlText.h"

#include "ArchXML.h"
#include "OvError.h"
#include "OvText.h"
#include "SQLQueryData.h"

#include <QDateTime>
#include <QStringBuilder>

#include <cmath>
#include <limits>
#include <optional>

namespace {
struct TKindInfo
{
    const char *name;
    const char *table;
};

const TKindInfo Kinds[CFTypes::KindCount] = {
    {"Integer", "CF_INTEGER"},    {"String", "CF_STRING"}, {"Date", "CF_DATE"},         {"Time", "CF_TIME"},
    {"Date&Time", "CF_DATETIME"}, {"List", "CF_ARRAY"},    {"Currency", "CF_CURRENCY"},
};

std::optional<int> toInt32(const QVariant &value)
{
    bool ok = false;
    qint64 number = 0;
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        const double d = value.toDouble();
        if (!std::isfinite(d) || d != std::trunc(d))
            return std::nullopt;
        if (d < double(std::numeric_limits<int>::min()) || d > double(std::numeric_limits<int>::max()))
            return std::nullopt;
        return int(d);
    }
    if (value.typeId() == QMetaType::QString)
        number = value.toString().trimmed().toLongLong(&ok);
    else
        number = value.toLongLong(&ok);
    if (!ok || number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(number);
}

} // namespace

namespace CFTypes {

bool IsValidKind(int kind)
{
    return kind >= 0 && kind < KindCount;
}

QString KindName(int kind)
{
    return IsValidKind(kind) ? QString::fromLatin1(Kinds[kind].name) : QString();
}

QString ValueTable(int kind)
{
    return IsValidKind(kind) ? QString::fromLatin1(Kinds[kind].table) : QString();
}

QVariant Normalize(int kind, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (kind) {
    case cfkInteger:
    case cfkList: {
        const std::optional<int> number = toInt32(value);
        return number ? QVariant(*number) : QVariant();
    }
    case cfkString: {
        if (!value.canConvert<QString>())
            return {};
        const QString text = value.toString();
        return ovLeftChars(text, StringMaxLength);
    }
    case cfkDate: {
        QDate date;
        if (value.typeId() == QMetaType::QDateTime)
            date = value.toDateTime().date();
        else if (value.typeId() == QMetaType::QDate)
            date = value.toDate();
        else if (value.typeId() == QMetaType::QString)
            date = QDate::fromString(value.toString().trimmed(), Qt::ISODate);
        return date.isValid() ? QVariant(date) : QVariant();
    }
    case cfkTime: {
        QTime time;
        if (value.typeId() == QMetaType::QDateTime)
            time = value.toDateTime().time();
        else if (value.typeId() == QMetaType::QTime)
            time = value.toTime();
        else if (value.typeId() == QMetaType::QString)
            time = QTime::fromString(value.toString().trimmed(), Qt::ISODate);
        return time.isValid() ? QVariant(time) : QVariant();
    }
    case cfkDateTime: {
        QDateTime moment;
        if (value.typeId() == QMetaType::QDateTime)
            moment = value.toDateTime();
        else if (value.typeId() == QMetaType::QDate)
            moment = value.toDate().startOfDay();
        else if (value.typeId() == QMetaType::QString)
            moment = QDateTime::fromString(value.toString().trimmed(), Qt::ISODate);
        return moment.isValid() ? QVariant(moment) : QVariant();
    }
    case cfkCurrency: {
        bool ok = false;
        const double number = value.typeId() == QMetaType::QString ? value.toString().trimmed().toDouble(&ok)
                                                                   : value.toDouble(&ok);
        return ok && std::isfinite(number) ? QVariant(number) : QVariant();
    }
    default:
        return {};
    }
}

bool SameValue(int kind, const QVariant &a, const QVariant &b)
{
    const QVariant x = Normalize(kind, a);
    const QVariant y = Normalize(kind, b);
    if (!x.isValid() || !y.isValid())
        return x.isValid() == y.isValid();
    return x == y;
}

QString ValueLiteral(int kind, const QVariant &value)
{
    const QVariant v = Normalize(kind, value);
    if (!v.isValid())
        throw TOvError(
            QStringLiteral("A custom field value of type '%1' is missing or invalid").arg(KindName(kind)));
    switch (kind) {
    case cfkInteger:
    case cfkList:
        return QString::number(v.toInt());
    case cfkString:
        // The column counts bytes: a long text in a multi-byte script is cut between characters.
        return fbStringLiteral(ovTruncateToBytes(v.toString(), StringMaxLength));
    case cfkDate:
        return fbStringLiteral(v.toDate().toString(QStringLiteral("yyyy-MM-dd")));
    case cfkTime:
        return fbStringLiteral(v.toTime().toString(QStringLiteral("HH:mm:ss")));
    case cfkDateTime:
        return fbStringLiteral(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    case cfkCurrency:
        return TSQLBuilder::FloatLiteral(v.toDouble());
    default:
        throw TOvError(QStringLiteral("Unknown custom field type %1").arg(kind));
    }
}

void WriteValue(TArchXML &xml, const QString &name, int kind, const QVariant &value)
{
    const QVariant v = Normalize(kind, value);
    if (!v.isValid())
        return;
    switch (kind) {
    case cfkInteger:
    case cfkList:
        xml.WriteInteger(name, v.toInt());
        break;
    case cfkString:
        xml.WriteText(name, v.toString());
        break;
    case cfkDate:
        xml.WriteDate(name, v.toDate());
        break;
    case cfkTime:
        xml.WriteTime(name, v.toTime());
        break;
    case cfkDateTime:
        xml.WriteDateTime(name, v.toDateTime());
        break;
    case cfkCurrency:
        xml.WriteFloat(name, v.toDouble());
        break;
    default:
        break;
    }
}

QVariant ReadValue(const TArchXML &xml, const QString &name, int kind)
{
    if (!xml.HasValue(name))
        return {};
    try {
        switch (kind) {
        case cfkInteger:
        case cfkList:
            return Normalize(kind, xml.ReadInteger(name));
        case cfkString:
            return Normalize(kind, xml.ReadText(name));
        case cfkDate:
            return xml.ReadDate(name);
        case cfkTime:
            return xml.ReadTime(name);
        case cfkDateTime:
            return xml.ReadDateTime(name);
        case cfkCurrency:
            return Normalize(kind, xml.ReadFloat(name));
        default:
            return {};
        }
    } catch (const TOvError &) {
        // A default that does not read as its type is dropped, not the whole definition.
        return {};
    }
}

} // namespace CFTypes

int TCFFieldArrayItem::IntValue(bool *ok) const
{
    bool converted = false;
    const qint64 number = Value.trimmed().toLongLong(&converted);
    converted =
        converted && number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max();
    if (ok)
        *ok = converted;
    return converted ? int(number) : 0;
}

bool TCFFieldArrayItem::operator==(const TCFFieldArrayItem &other) const
{
    return Value == other.Value && Title == other.Title && Bitmap == other.Bitmap;
}
