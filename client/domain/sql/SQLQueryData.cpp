#include "domain/sql/SQLQueryData.h"

#include "shared/OvDateTime.h"
#include "shared/OvError.h"

#include <QDateTime>
#include <QLocale>
#include <QStringBuilder>

#include <cmath>
#include <limits>

// ---------------------------------------------------------------------------------------------
// TOvNameValueList

int TOvNameValueList::indexOf(const QString &name) const
{
    for (int i = 0; i < m_pairs.size(); ++i) {
        if (m_pairs.at(i).first.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void TOvNameValueList::setValue(const QString &name, const QString &value)
{
    const int index = indexOf(name);
    if (value.isEmpty()) {
        if (index >= 0)
            m_pairs.removeAt(index);
        return;
    }
    if (index >= 0)
        m_pairs[index].second = value;
    else
        m_pairs.append({name, value});
}

QString TOvNameValueList::value(const QString &name) const
{
    const int index = indexOf(name);
    return index >= 0 ? m_pairs.at(index).second : QString();
}

void TOvNameValueList::remove(const QString &name)
{
    const int index = indexOf(name);
    if (index >= 0)
        m_pairs.removeAt(index);
}

// ---------------------------------------------------------------------------------------------
// TSQLQueryData

TSQLQueryData::TSQLQueryData()
{
    setField(QStringLiteral("*"), QStringLiteral("1"));
}

void TSQLQueryData::setField(const QString &name, const QString &code)
{
    m_fields.insert(name.toUpper(), code);
}

QString TSQLQueryData::getField(const QString &name) const
{
    return m_fields.value(name.toUpper());
}

void TSQLQueryData::setJoin(const QString &name, const QString &text)
{
    m_joins.setValue(name, text);
}

QString TSQLQueryData::joinConditions(const TOvNameValueList &items)
{
    QString result;
    for (int i = 0; i < items.count(); ++i) {
        if (i == 0)
            result = items.valueAt(i);
        else
            result += QStringLiteral(" and (") % items.valueAt(i) % QLatin1Char(')');
    }
    return result;
}

QString TSQLQueryData::where() const
{
    return joinConditions(m_whereItems);
}

QString TSQLQueryData::hardWhere() const
{
    return joinConditions(m_hardWhereItems);
}

QString TSQLQueryData::processOrderByFieldName(const QString &column) const
{
    const QString mapped = m_orderByFieldPairs.value(column);
    return mapped.isEmpty() ? column : mapped;
}

QString TSQLQueryData::selectList() const
{
    QStringList entries;
    entries.reserve(m_fields.size());
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it) {
        const QString &name = it.key();
        const QString &code = it.value();
        if (code == QLatin1String("1")) {
            if (name.contains(QLatin1Char('.')))
                entries.append(name);
            else
                entries.append(m_view % QLatin1Char('.') % name);
        } else if (code.isEmpty() || code == QLatin1String("0")) {
            entries.append(QStringLiteral("null as ") % name);
        } else {
            entries.append(code % QStringLiteral(" as ") % name);
        }
    }
    return entries.join(QStringLiteral(", "));
}

QString TSQLQueryData::text() const
{
    QString text =
        QStringLiteral("select ") % selectList() % QStringLiteral(" from ") % m_view % QLatin1Char(' ');
    // The list holds no empty texts: setJoin with one removes the join.
    for (int i = 0; i < m_joins.count(); ++i)
        text += QLatin1Char(' ') % m_joins.valueAt(i);
    const QString where = this->where();
    const QString hardWhere = this->hardWhere();
    if (!where.isEmpty() && !hardWhere.isEmpty())
        text += QStringLiteral(" where ") % where % QStringLiteral(" and ") % hardWhere;
    else if (!where.isEmpty())
        text += QStringLiteral(" where ") % where;
    else if (!hardWhere.isEmpty())
        text += QStringLiteral(" where ") % hardWhere;
    if (!m_orderBy.isEmpty())
        text += QStringLiteral(" order by ") % m_orderBy;
    return text;
}

// ---------------------------------------------------------------------------------------------
// TSQLBuilder literals

namespace {

QString conversionError(const QString &text)
{
    return QStringLiteral("'%1' is not a valid integer value").arg(text);
}

// Blanks and control characters, as trimmed from both ends of a text value.
bool isBlankOrControl(QChar c)
{
    return c.unicode() <= 0x20;
}

} // namespace

QString TSQLBuilder::stringLiteral(const QString &text)
{
    QString body;
    body.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\'')) {
            body += QStringLiteral("''");
        } else if (c == QLatin1Char('\r')) {
            // CR, LF and CRLF all end a line; every line ends in CRLF.
            body += QStringLiteral("\r\n");
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('\n')) {
            body += QStringLiteral("\r\n");
        } else {
            body += c;
        }
    }
    qsizetype begin = 0;
    qsizetype end = body.size();
    while (begin < end && isBlankOrControl(body.at(begin)))
        ++begin;
    while (end > begin && isBlankOrControl(body.at(end - 1)))
        --end;
    return QLatin1Char('\'') % QStringView(body).mid(begin, end - begin) % QLatin1Char('\'');
}

QString TSQLBuilder::floatLiteral(double value)
{
    if (!std::isfinite(value))
        throw TOvError(QStringLiteral("%1 is not a valid floating point value").arg(value));
    if (value == 0.0)
        return QStringLiteral("0");

    // Round to 15 significant digits first; the exponent decides between the fixed and the
    // scientific form (fixed from 1E-5 up to 15 digits before the point). The shortest text
    // that reads back as the value is that rounding whenever it has at most 15 digits (any
    // such decimal survives the round trip through a double), and much cheaper to get than
    // rounding the exact binary value.
    QString scientific = QString::number(value, 'e', QLocale::FloatingPointShortest); // [-]d.ddde[+-]xx
    {
        qsizetype digits = 0;
        for (const QChar c : scientific) {
            if (c == QLatin1Char('e'))
                break;
            if (c.isDigit())
                ++digits;
        }
        if (digits > 15)
            scientific = QString::number(value, 'e', 14); // [-]d.dddddddddddddde[+-]xx
    }
    const bool negative = scientific.startsWith(QLatin1Char('-'));
    const qsizetype ePos = scientific.indexOf(QLatin1Char('e'));
    QString digits = scientific.mid(negative ? 1 : 0, ePos - (negative ? 1 : 0));
    digits.remove(QLatin1Char('.'));
    const int exponent = scientific.mid(ePos + 1).toInt();
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);

    QString result;
    if (exponent >= -5 && exponent < 15) {
        if (exponent >= 0) {
            QString whole = digits.left(exponent + 1);
            while (whole.size() < exponent + 1)
                whole += QLatin1Char('0');
            const QString fraction = digits.mid(exponent + 1);
            result = fraction.isEmpty() ? whole : whole % QLatin1Char('.') % fraction;
        } else {
            result = QStringLiteral("0.") % QString(-exponent - 1, QLatin1Char('0')) % digits;
        }
    } else {
        result = digits.left(1);
        if (digits.size() > 1)
            result += QLatin1Char('.') % digits.mid(1);
        result += QLatin1Char('E') % QString::number(exponent);
    }
    return negative ? QLatin1Char('-') % result : result;
}

QString TSQLBuilder::currencyLiteral(double value)
{
    // A currency holds four decimals in a 64-bit integer.
    constexpr double limit = 922337203685477.0;
    if (!std::isfinite(value) || std::fabs(value) > limit)
        throw TOvError(QStringLiteral("%1 is not a valid currency value").arg(value));
    const qint64 scaled = std::llround(value * 10000.0);
    const quint64 magnitude = scaled < 0 ? quint64(-scaled) : quint64(scaled);
    QString result = QString::number(magnitude / 10000);
    QString fraction = QStringLiteral("%1").arg(magnitude % 10000, 4, 10, QLatin1Char('0'));
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if (!fraction.isEmpty())
        result += QLatin1Char('.') % fraction;
    return scaled < 0 ? QLatin1Char('-') % result : result;
}

QString TSQLBuilder::dateTimeLiteral(double value, TDateMode mode)
{
    const TOvDateTime moment(value);
    const double rounded = std::nearbyint(value);
    QString text;
    if (rounded >= 0 && rounded <= 1 && (mode == TimeOnly || mode == Automatic))
        text = moment.time().toString(QStringLiteral("hh:mm:ss"));
    else if (value == std::trunc(value) && (mode == DateOnly || mode == Automatic))
        text = moment.date().toString(QStringLiteral("yyyy-MM-dd"));
    else
        text = moment.date().toString(QStringLiteral("yyyy-MM-dd")) % QLatin1Char(' ') %
               moment.time().toString(QStringLiteral("hh:mm:ss"));
    return QLatin1Char('\'') % text % QLatin1Char('\'');
}

// ---------------------------------------------------------------------------------------------
// TSQLBuilder

void TSQLBuilder::reset()
{
    clearValues();
    m_tableName.clear();
    m_whereText.clear();
}

void TSQLBuilder::clearValues()
{
    m_columns.clear();
    m_literals.clear();
}

void TSQLBuilder::setLiteral(const QString &column, const QString &literal)
{
    const qsizetype index = m_columns.indexOf(column);
    if (index >= 0) {
        m_literals[index] = literal;
    } else {
        m_columns.append(column);
        m_literals.append(literal);
    }
}

void TSQLBuilder::setValue(const QString &column, const QVariant &value)
{
    if (!value.isValid()) {
        setNull(column);
        return;
    }
    switch (value.metaType().id()) {
    case QMetaType::Nullptr:
        setNull(column);
        break;
    case QMetaType::QString:
        setString(column, value.toString());
        break;
    // A date or time that is not set would otherwise render as day 0 ('00:00:00').
    case QMetaType::QDateTime:
        if (value.toDateTime().isValid())
            setDateTime(column, value.toDateTime(), Automatic);
        else
            setNull(column);
        break;
    case QMetaType::QDate:
        if (value.toDate().isValid())
            setDateTime(column, TOvDateTime::fromDate(value.toDate()).value(), Automatic);
        else
            setNull(column);
        break;
    case QMetaType::QTime:
        if (value.toTime().isValid())
            setDateTime(column, TOvDateTime::fromTime(value.toTime()), Automatic);
        else
            setNull(column);
        break;
    case QMetaType::Bool:
        // A flag is no integer: the caller must pass 0 or 1.
        throw TOvError(conversionError(value.toBool() ? QStringLiteral("True") : QStringLiteral("False")));
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        bool ok = false;
        const qlonglong number = value.toLongLong(&ok);
        const bool unsignedOverflow = value.metaType().id() == QMetaType::ULongLong &&
                                      value.toULongLong() > quint64(std::numeric_limits<qint64>::max());
        if (!ok || unsignedOverflow)
            throw TOvError(conversionError(value.toString()));
        setInteger(column, number);
        break;
    }
    case QMetaType::Double:
    case QMetaType::Float:
        setFloat(column, value.toDouble());
        break;
    default:
        break;
    }
}

void TSQLBuilder::setString(const QString &column, const QString &text)
{
    setLiteral(column, stringLiteral(text));
}

void TSQLBuilder::setInteger(const QString &column, qint64 value)
{
    setLiteral(column, QString::number(value));
}

void TSQLBuilder::setDateTime(const QString &column, double value, TDateMode mode)
{
    setLiteral(column, dateTimeLiteral(value, mode));
}

void TSQLBuilder::setDateTime(const QString &column, const QDateTime &value, TDateMode mode)
{
    setDateTime(column, TOvDateTime::fromDateTime(value).value(), mode);
}

void TSQLBuilder::setFloat(const QString &column, double value)
{
    setLiteral(column, floatLiteral(value));
}

void TSQLBuilder::setCurrency(const QString &column, double value)
{
    setLiteral(column, currencyLiteral(value));
}

void TSQLBuilder::setNull(const QString &column)
{
    setLiteral(column, QStringLiteral("NULL"));
}

QString TSQLBuilder::buildInsert() const
{
    return QStringLiteral("insert into ") % m_tableName % QStringLiteral(" (") %
           m_columns.join(QLatin1Char(',')) % QStringLiteral(") values (") %
           m_literals.join(QLatin1Char(',')) % QLatin1Char(')');
}

QString TSQLBuilder::buildUpdate() const
{
    QString text = QStringLiteral("update ") % m_tableName % QStringLiteral(" set ");
    for (int i = 0; i < m_columns.size(); ++i) {
        if (i > 0)
            text += QLatin1Char(',');
        text += m_columns.at(i) % QLatin1Char('=') % m_literals.at(i) % QLatin1Char(' ');
    }
    if (!m_whereText.isEmpty())
        text += QStringLiteral(" where ") % m_whereText;
    return text;
}

QString TSQLBuilder::buildDelete() const
{
    QString text = QStringLiteral("delete from ") % m_tableName;
    if (!m_whereText.isEmpty())
        text += QStringLiteral(" where ") % m_whereText;
    return text;
}
