#include "widgets/grid/OvValueFormat.h"

#include <QDataStream>
#include <QDate>
#include <QDateTime>
#include <QIODevice>
#include <QLocale>
#include <QTime>

namespace {
enum TRank
{
    RankNull,
    RankNumber,
    RankDateTime,
    RankTime,
    RankBool,
    RankText,
    RankOther
};

TRank rankOf(const QVariant &v)
{
    if (OvValues::isNull(v))
        return RankNull;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return RankNumber;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return RankDateTime;
    case QMetaType::QTime:
        return RankTime;
    case QMetaType::Bool:
        return RankBool;
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return RankText;
    default:
        return RankOther;
    }
}

QDateTime asDateTime(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().startOfDay();
    return v.toDateTime();
}

template <typename T> int cmp(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}
} // namespace

namespace OvValues {
bool isNull(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return true;
    switch (value.typeId()) {
    case QMetaType::QDate:
        return !value.toDate().isValid();
    case QMetaType::QDateTime:
        return !value.toDateTime().isValid();
    case QMetaType::QTime:
        return !value.toTime().isValid();
    default:
        return false;
    }
}

bool isNumeric(const QVariant &value)
{
    return rankOf(value) == RankNumber;
}

int compare(const QVariant &a, const QVariant &b)
{
    const TRank ra = rankOf(a);
    const TRank rb = rankOf(b);
    if (ra != rb)
        return ra < rb ? -1 : 1;
    switch (ra) {
    case RankNull:
        return 0;
    case RankNumber: {
        const bool integral = a.typeId() != QMetaType::Double && a.typeId() != QMetaType::Float &&
                              b.typeId() != QMetaType::Double && b.typeId() != QMetaType::Float;
        if (integral)
            return cmp(a.toLongLong(), b.toLongLong());
        return cmp(a.toDouble(), b.toDouble());
    }
    case RankDateTime:
        return cmp(asDateTime(a), asDateTime(b));
    case RankTime:
        return cmp(a.toTime(), b.toTime());
    case RankBool:
        return cmp(int(a.toBool()), int(b.toBool()));
    case RankText:
    case RankOther:
        break;
    }
    const int c = QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
    if (c != 0)
        return c < 0 ? -1 : 1;
    return cmp(a.toString(), b.toString());
}

bool isBlank(const QVariant &value)
{
    if (isNull(value))
        return true;
    return rankOf(value) == RankText && value.toString().isEmpty();
}

QVariant datePart(const QVariant &value)
{
    if (isNull(value))
        return {};
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    return value;
}

QString defaultText(const QVariant &value)
{
    if (isNull(value))
        return {};
    const QLocale locale;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return locale.toString(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return QString::number(value.toLongLong());
    case QMetaType::QDate:
        return locale.toString(value.toDate(), QLocale::ShortFormat);
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return locale.toString(dt.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
               locale.toString(dt.time(), QLocale::ShortFormat);
    }
    case QMetaType::QTime:
        return locale.toString(value.toTime(), QLocale::ShortFormat);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

QString encode(const QVariantList &values)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << values;
    return QString::fromLatin1(bytes.toBase64());
}

QVariantList decode(const QString &text)
{
    QByteArray bytes = QByteArray::fromBase64(text.toLatin1());
    QDataStream in(&bytes, QIODevice::ReadOnly);
    in.setVersion(QDataStream::Qt_6_0);
    QVariantList values;
    in >> values;
    if (in.status() != QDataStream::Ok)
        return {};
    return values;
}
} // namespace OvValues
