#include "domain/customfields/CFTypes.h"
#include "fb/FbSqlText.h"

#include "domain/common/ArchXML.h"
#include "domain/sql/SQLQueryData.h"
#include "shared/OvError.h"
#include "shared/OvText.h"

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

bool isValidKind(int kind)
{
    return kind >= 0 && kind < KindCount;
}

QString kindName(int kind)
{
    return isValidKind(kind) ? QString::fromLatin1(Kinds[kind].name) : QString();
}

QString valueTable(int kind)
{
    return isValidKind(kind) ? QString::fromLatin1(Kinds[kind].table) : QString();
}

QVariant normalize(int kind, const QVariant &value)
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

bool sameValue(int kind, const QVariant &a, const QVariant &b)
{
    const QVariant x = normalize(kind, a);
    const QVariant y = normalize(kind, b);
    if (!x.isValid() || !y.isValid())
        return x.isValid() == y.isValid();
    return x == y;
}

QString valueLiteral(int kind, const QVariant &value)
{
    const QVariant v = normalize(kind, value);
    if (!v.isValid())
        throw TOvError(
            QStringLiteral("A custom field value of type '%1' is missing or invalid").arg(kindName(kind)));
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
        return TSQLBuilder::floatLiteral(v.toDouble());
    default:
        throw TOvError(QStringLiteral("Unknown custom field type %1").arg(kind));
    }
}

void writeValue(TArchXML &xml, const QString &name, int kind, const QVariant &value)
{
    const QVariant v = normalize(kind, value);
    if (!v.isValid())
        return;
    switch (kind) {
    case cfkInteger:
    case cfkList:
        xml.writeInteger(name, v.toInt());
        break;
    case cfkString:
        xml.writeText(name, v.toString());
        break;
    case cfkDate:
        xml.writeDate(name, v.toDate());
        break;
    case cfkTime:
        xml.writeTime(name, v.toTime());
        break;
    case cfkDateTime:
        xml.writeDateTime(name, v.toDateTime());
        break;
    case cfkCurrency:
        xml.writeFloat(name, v.toDouble());
        break;
    default:
        break;
    }
}

QVariant readValue(const TArchXML &xml, const QString &name, int kind)
{
    if (!xml.hasValue(name))
        return {};
    try {
        switch (kind) {
        case cfkInteger:
        case cfkList:
            return normalize(kind, xml.readInteger(name));
        case cfkString:
            return normalize(kind, xml.readText(name));
        case cfkDate:
            return xml.readDate(name);
        case cfkTime:
            return xml.readTime(name);
        case cfkDateTime:
            return xml.readDateTime(name);
        case cfkCurrency:
            return normalize(kind, xml.readFloat(name));
        default:
            return {};
        }
    } catch (const TOvError &) {
        // A default that does not read as its type is dropped, not the whole definition.
        return {};
    }
}

} // namespace CFTypes

int TCFFieldArrayItem::intValue(bool *ok) const
{
    bool converted = false;
    const qint64 number = value.trimmed().toLongLong(&converted);
    converted =
        converted && number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max();
    if (ok)
        *ok = converted;
    return converted ? int(number) : 0;
}

bool TCFFieldArrayItem::operator==(const TCFFieldArrayItem &other) const
{
    return value == other.value && title == other.title && bitmap == other.bitmap;
}
