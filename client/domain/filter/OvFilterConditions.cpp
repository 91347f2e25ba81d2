#include "domain/filter/OvFilterConditions.h"
#include "fb/FbSqlText.h"

#include "domain/filter/OvFilterXml.h"
#include "domain/sql/SQLQueryData.h"
#include "shared/OvClock.h"

#include <QDomElement>
#include <QLocale>
#include <QStringBuilder>
#include <QtDebug>

#include <cmath>
#include <optional>

using namespace OvFilterXml;

namespace {

// Upper case as the database's Upper() gives it on the stored UTF-8 bytes (character set
// NONE): only the ASCII letters change.
QString asciiUpper(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return result;
}

// A plain decimal number, as the ids and codes of unquoted list values are.
bool isPlainNumber(QStringView text)
{
    qsizetype i = 0;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        ++i;
    qsizetype digits = 0;
    while (i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128) {
        ++i;
        ++digits;
    }
    if (digits == 0)
        return false;
    if (i < text.size() && text.at(i) == QLatin1Char('.')) {
        ++i;
        qsizetype decimals = 0;
        while (i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128) {
            ++i;
            ++decimals;
        }
        if (decimals == 0)
            return false;
    }
    return i == text.size();
}

// Date arithmetic runs on wall-clock values, free of time-zone gaps.
QDateTime wallClock(const QDateTime &value)
{
    return QDateTime(value.date(), value.time(), Qt::UTC);
}

QDateTime startOfDay(QDate date)
{
    return QDateTime(date, QTime(0, 0), Qt::UTC);
}

QDateTime endOfDay(QDate date)
{
    return QDateTime(date, QTime(23, 59, 59), Qt::UTC);
}

QDate mondayOf(QDate date)
{
    return date.addDays(1 - date.dayOfWeek());
}

// Writes the last `width` decimal digits of a value that is not negative.
void putDigits(QChar *&out, int value, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        out[i] = QLatin1Char(char('0' + value % 10));
        value /= 10;
    }
    out += width;
}

// A date literal, "yyyy-mm-dd" or "yyyy-mm-dd hh:nn:ss", written on the stack without the
// printf machinery: every date literal of every filter build comes through here. Values
// outside the fixed widths (and invalid ones) take the printf route, which gives the text
// they always had.
class TDateText
{
public:
    TDateText(QDate date, QTime time, bool withTime)
    {
        int year = 0;
        int month = 0;
        int day = 0;
        date.getDate(&year, &month, &day);
        if (!withTime)
            time = QTime(0, 0);
        const int hour = time.hour();
        const int minute = time.minute();
        const int second = time.second();
        if (year < 0 || year > 9999 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0) {
            m_fallback = withTime
                             ? QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", date.year(), date.month(),
                                                 date.day(), time.hour(), time.minute(), time.second())
                             : QString::asprintf("%04d-%02d-%02d", date.year(), date.month(), date.day());
            return;
        }
        QChar *out = m_text;
        putDigits(out, year, 4);
        *out++ = QLatin1Char('-');
        putDigits(out, month, 2);
        *out++ = QLatin1Char('-');
        putDigits(out, day, 2);
        if (withTime) {
            *out++ = QLatin1Char(' ');
            putDigits(out, hour, 2);
            *out++ = QLatin1Char(':');
            putDigits(out, minute, 2);
            *out++ = QLatin1Char(':');
            putDigits(out, second, 2);
        }
        m_size = out - m_text;
    }

    QStringView view() const { return m_size > 0 ? QStringView(m_text, m_size) : QStringView(m_fallback); }

private:
    QChar m_text[19];
    qsizetype m_size = 0;
    QString m_fallback;
};

// Appends an interval pattern with its placeholders filled in one pass. The result is that
// of replacing "%start", "%finish", "%begin", "%end", "%oneplus1" and "%one" one after the
// other as long as no value holds a "%" itself (dates never do; the caller checks the
// columns). The last four values are written between apostrophes.
void appendInterval(QString &out, QLatin1String pattern, const QStringView (&values)[6])
{
    static const QLatin1String names[6] = {QLatin1String("start"),    QLatin1String("finish"),
                                           QLatin1String("begin"),    QLatin1String("end"),
                                           QLatin1String("oneplus1"), QLatin1String("one")};
    qsizetype i = 0;
    while (i < pattern.size()) {
        const qsizetype mark = pattern.indexOf(QLatin1Char('%'), i);
        if (mark < 0) {
            out.append(pattern.sliced(i));
            break;
        }
        out.append(pattern.sliced(i, mark - i));
        const QLatin1String rest = pattern.sliced(mark + 1);
        int found = -1;
        for (int n = 0; n < 6; ++n) {
            if (rest.startsWith(names[n])) {
                found = n;
                break;
            }
        }
        if (found < 0) {
            out.append(QLatin1Char('%'));
            i = mark + 1;
            continue;
        }
        if (found >= 2)
            out.append(QLatin1Char('\''));
        out.append(values[found]);
        if (found >= 2)
            out.append(QLatin1Char('\''));
        i = mark + 1 + names[found].size();
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Integer

void TOvFilterCondition_Integer::clear()
{
    m_intValue = 0;
    m_isNull = true;
}

QString TOvFilterCondition_Integer::buildSQL() const
{
    const QString column = fieldName(0);
    if (column.isEmpty() || m_isNull)
        return {};
    return column % QLatin1Char('=') % QString::number(m_intValue);
}

void TOvFilterCondition_Integer::assignData(const TOvFilterCondition &source)
{
    if (const auto *from = dynamic_cast<const TOvFilterCondition_Integer *>(&source)) {
        setIntValue(from->m_intValue);
        setIsNull(from->m_isNull);
    }
}

bool TOvFilterCondition_Integer::sameData(const TOvFilterCondition &other) const
{
    const auto *that = dynamic_cast<const TOvFilterCondition_Integer *>(&other);
    if (!that)
        return false;
    if (m_isNull || that->m_isNull)
        return m_isNull == that->m_isNull;
    return m_intValue == that->m_intValue;
}

void TOvFilterCondition_Integer::saveData(QDomElement &element) const
{
    writeInteger(element, QStringLiteral("IntValue"), m_intValue);
    writeBool(element, QStringLiteral("Null"), m_isNull);
}

void TOvFilterCondition_Integer::loadData(const QDomElement &element)
{
    bool ok = false;
    const int value = readText(element, QStringLiteral("IntValue")).trimmed().toInt(&ok);
    setIntValue(ok ? value : 0);
    setIsNull(readBool(element, QStringLiteral("Null")));
}

void TOvFilterCondition_Integer::setIntValue(qint32 value)
{
    if (m_intValue == value)
        return;
    m_intValue = value;
    dataChanged();
}

void TOvFilterCondition_Integer::setIsNull(bool isNull)
{
    if (m_isNull == isNull)
        return;
    m_isNull = isNull;
    dataChanged();
}

// ---------------------------------------------------------------------------------------------
// String

void TOvFilterCondition_String::clear()
{
    m_strValue.clear();
}

QString TOvFilterCondition_String::buildSQL() const
{
    const QString column = fieldName(0);
    if (column.isEmpty())
        return {};
    QString value = asciiUpper(m_strValue);
    if (value.contains(QLatin1Char('\'')))
        value = fbEscapeString(std::move(value));
    return QStringLiteral("Upper(") % column % QStringLiteral(") like '%") % value % QStringLiteral("%'");
}

void TOvFilterCondition_String::assignData(const TOvFilterCondition &source)
{
    if (const auto *from = dynamic_cast<const TOvFilterCondition_String *>(&source))
        setStrValue(from->m_strValue);
}

bool TOvFilterCondition_String::sameData(const TOvFilterCondition &other) const
{
    const auto *that = dynamic_cast<const TOvFilterCondition_String *>(&other);
    return that && m_strValue.compare(that->m_strValue, Qt::CaseInsensitive) == 0;
}

void TOvFilterCondition_String::saveData(QDomElement &element) const
{
    writeText(element, QStringLiteral("StrValue"), m_strValue);
}

void TOvFilterCondition_String::loadData(const QDomElement &element)
{
    setStrValue(readText(element, QStringLiteral("StrValue")));
}

void TOvFilterCondition_String::setStrValue(const QString &value)
{
    if (m_strValue == value)
        return;
    m_strValue = value;
    dataChanged();
}

// ---------------------------------------------------------------------------------------------
// Array

void TOvFilterCondition_Array::clear()
{
    m_showNull = true;
    m_values.clear();
    m_descriptions.clear();
}

QString TOvFilterCondition_Array::buildSQL() const
{
    const QString column = fieldName(0);
    if (column.isEmpty())
        return {};
    // The values joined with ",", written into one text.
    QString list;
    for (const QString &value : m_values) {
        if (!list.isEmpty())
            list.append(QLatin1Char(','));
        if (m_quoteValues) {
            // A quoted value always has its apostrophes doubled, or it could end the literal.
            list.append(QLatin1Char('\''));
            if (value.contains(QLatin1Char('\'')))
                list.append(fbEscapeString(value));
            else
                list.append(value);
            list.append(QLatin1Char('\''));
        } else {
            const QStringView number = QStringView(value).trimmed();
            if (!isPlainNumber(number)) {
                qWarning("Filter condition \"%s\" skipped: the list value \"%s\" is no number",
                         qUtf8Printable(name()), qUtf8Printable(value));
                return {};
            }
            list.append(number);
        }
    }
    const bool quoted = m_quoteValues;
    if (!m_values.isEmpty()) {
        QString text = column % QStringLiteral(" in (") % list % QLatin1Char(')');
        if (!m_showNull)
            return text;
        text = QLatin1Char('(') % text % QStringLiteral(") or (") % column % QStringLiteral(" is null)");
        if (quoted)
            text = text % QStringLiteral(" or (") % column % QStringLiteral(" = '')");
        return text;
    }
    if (m_showNull)
        return quoted ? QLatin1Char('(') % column % QStringLiteral(" = '')")
                      : QLatin1Char('(') % column % QStringLiteral(" is null)");
    return quoted ? QLatin1Char('(') % column % QStringLiteral(" <> '')")
                  : QLatin1Char('(') % column % QStringLiteral(" is not null)");
}

void TOvFilterCondition_Array::assignData(const TOvFilterCondition &source)
{
    if (const auto *from = dynamic_cast<const TOvFilterCondition_Array *>(&source)) {
        setValues(from->m_values, from->m_descriptions);
        setShowNull(from->m_showNull);
        setReplaseSQLChar(from->m_replaseSQLChar);
        setQuoteValues(from->m_quoteValues);
    }
}

bool TOvFilterCondition_Array::sameData(const TOvFilterCondition &other) const
{
    const auto *that = dynamic_cast<const TOvFilterCondition_Array *>(&other);
    if (!that || m_values.size() != that->m_values.size() || m_showNull != that->m_showNull)
        return false;
    for (const QString &value : m_values) {
        if (!that->m_values.contains(value))
            return false;
    }
    for (const QString &value : that->m_values) {
        if (!m_values.contains(value))
            return false;
    }
    return true;
}

void TOvFilterCondition_Array::saveData(QDomElement &element) const
{
    writeBool(element, QStringLiteral("ShowNull"), m_showNull);
    writeBool(element, QStringLiteral("ReplaseSQLChar"), m_replaseSQLChar);
    writeBool(element, QStringLiteral("QuoteValues"), m_quoteValues);
    QDomElement values = addChild(element, QStringLiteral("Values"));
    for (int i = 0; i < m_values.size(); ++i) {
        QDomElement item = addChild(values, QStringLiteral("Item"));
        writeText(item, QStringLiteral("Value"), m_values.at(i));
        writeText(item, QStringLiteral("Description"), m_descriptions.value(i));
    }
}

void TOvFilterCondition_Array::loadData(const QDomElement &element)
{
    setShowNull(readBool(element, QStringLiteral("ShowNull")));
    setReplaseSQLChar(readBool(element, QStringLiteral("ReplaseSQLChar")));
    setQuoteValues(readBool(element, QStringLiteral("QuoteValues")));
    clearValues();
    const QDomElement values = element.firstChildElement(QStringLiteral("Values"));
    for (QDomElement item = values.firstChildElement(QStringLiteral("Item")); !item.isNull();
         item = item.nextSiblingElement(QStringLiteral("Item")))
        addValue(readText(item, QStringLiteral("Value")), readText(item, QStringLiteral("Description")));
}

bool TOvFilterCondition_Array::addValue(const QString &value, const QString &description)
{
    if (m_values.contains(value))
        return false;
    m_values.append(value);
    m_descriptions.append(description);
    dataChanged();
    return true;
}

void TOvFilterCondition_Array::removeValue(const QString &value)
{
    const qsizetype index = m_values.indexOf(value);
    if (index < 0)
        return;
    m_values.removeAt(index);
    m_descriptions.removeAt(index);
    dataChanged();
}

void TOvFilterCondition_Array::clearValues()
{
    if (m_values.isEmpty() && m_descriptions.isEmpty())
        return;
    m_values.clear();
    m_descriptions.clear();
    dataChanged();
}

void TOvFilterCondition_Array::setValues(const QStringList &values, const QStringList &descriptions)
{
    QStringList newDescriptions = descriptions.mid(0, values.size());
    while (newDescriptions.size() < values.size())
        newDescriptions.append(QString());
    if (m_values == values && m_descriptions == newDescriptions)
        return;
    m_values = values;
    m_descriptions = newDescriptions;
    dataChanged();
}

void TOvFilterCondition_Array::setShowNull(bool on)
{
    if (m_showNull == on)
        return;
    m_showNull = on;
    dataChanged();
}

void TOvFilterCondition_Array::setReplaseSQLChar(bool on)
{
    if (m_replaseSQLChar == on)
        return;
    m_replaseSQLChar = on;
    dataChanged();
}

void TOvFilterCondition_Array::setQuoteValues(bool on)
{
    if (m_quoteValues == on)
        return;
    m_quoteValues = on;
    dataChanged();
}

// ---------------------------------------------------------------------------------------------
// Date

TOvFilterCondition_Date::TOvFilterCondition_Date()
{
    const QDateTime today(TOvClock::currentDate(), QTime(0, 0));
    m_customDateBegin = today;
    m_customDateEnd = today;
    m_customDateOne = today;
}

void TOvFilterCondition_Date::clear()
{
    m_dateRangeKind = None;
}

QString TOvFilterCondition_Date::formatDate(const QDateTime &value) const
{
    return TDateText(value.date(), value.time(), literalHasTime()).view().toString();
}

bool TOvFilterCondition_Date::kindRange(int kind, QDate today, QDateTime &begin, QDateTime &end) const
{
    if (kind == CustomRange) {
        begin = wallClock(m_customDateBegin);
        end = wallClock(m_customDateEnd).addSecs(86399);
        return true;
    }
    QDate from;
    QDate to;
    if (!kindDays(kind, today, from, to))
        return false;
    begin = startOfDay(from);
    end = endOfDay(to);
    return true;
}

bool TOvFilterCondition_Date::kindDays(int kind, QDate today, QDate &from, QDate &to)
{
    int year = 0;
    int month = 0;
    int day = 0;
    today.getDate(&year, &month, &day);
    const QDate firstOfMonth(year, month, 1);
    const QDate firstOfYear(year, 1, 1);
    switch (kind) {
    case LastYear:
        from = firstOfYear.addYears(-1);
        to = firstOfYear.addDays(-1);
        break;
    case LastMonth:
        from = firstOfMonth.addMonths(-1);
        to = firstOfMonth.addDays(-1);
        break;
    case LastWeek:
        from = mondayOf(today).addDays(-7);
        to = from.addDays(6);
        break;
    case Yesterday:
        from = to = today.addDays(-1);
        break;
    case ThisYear:
        from = firstOfYear;
        to = firstOfYear.addYears(1).addDays(-1);
        break;
    case ThisMonth:
        from = firstOfMonth;
        to = firstOfMonth.addMonths(1).addDays(-1);
        break;
    case ThisWeek:
        from = mondayOf(today);
        to = from.addDays(6);
        break;
    case Today:
        from = to = today;
        break;
    case NextYear:
        from = firstOfYear.addYears(1);
        to = firstOfYear.addYears(2).addDays(-1);
        break;
    case NextMonth:
        from = firstOfMonth.addMonths(1);
        to = firstOfMonth.addMonths(2).addDays(-1);
        break;
    case NextWeek:
        from = mondayOf(today).addDays(7);
        to = from.addDays(6);
        break;
    case Tomorrow:
        from = to = today.addDays(1);
        break;
    default:
        return false;
    }
    return true;
}

void TOvFilterCondition_Date::appendKindSQL(QString &out, QStringView column) const
{
    const bool withTime = literalHasTime();
    const auto between = [&out, column](QStringView begin, QStringView end) {
        out.append(column);
        out.append(QLatin1String(" between '"));
        out.append(begin);
        out.append(QLatin1String("' and '"));
        out.append(end);
        out.append(QLatin1Char('\''));
    };
    QDate from;
    QDate to;
    if (kindDays(m_dateRangeKind, today(), from, to)) {
        between(TDateText(from, QTime(0, 0), withTime).view(),
                TDateText(to, QTime(23, 59, 59), withTime).view());
        return;
    }
    if (m_dateRangeKind == CustomRange) {
        QDateTime begin;
        QDateTime end;
        kindRange(m_dateRangeKind, today(), begin, end);
        between(TDateText(begin.date(), begin.time(), withTime).view(),
                TDateText(end.date(), end.time(), withTime).view());
        return;
    }
    const QDate day = m_customDateOne.date();
    const TDateText oneText(day, QTime(0, 0), withTime);
    const TDateText nextText(day.addDays(1), QTime(0, 0), withTime);
    const QStringView one = oneText.view();
    const QStringView next = nextText.view();
    const auto compare = [&out, column](QLatin1String op, QStringView literal) {
        out.append(column);
        out.append(op);
        out.append(QLatin1Char('\''));
        out.append(literal);
        out.append(QLatin1Char('\''));
    };
    switch (m_dateRangeKind) {
    case Equal:
        compare(QLatin1String(">="), one);
        out.append(QLatin1String(" and "));
        compare(QLatin1String("<"), next);
        break;
    case NotEqual:
        out.append(QLatin1String("not ("));
        compare(QLatin1String(">="), one);
        out.append(QLatin1String(" and "));
        compare(QLatin1String("<"), next);
        out.append(QLatin1Char(')'));
        break;
    case Less:
        compare(QLatin1String("<"), one);
        break;
    case LessOrEqual:
        compare(QLatin1String("<"), next);
        break;
    case Greater:
        compare(QLatin1String(">="), next);
        break;
    case GreaterOrEqual:
        compare(QLatin1String(">="), one);
        break;
    default:
        break;
    }
}

void TOvFilterCondition_Date::appendDateSQL(QString &out, QStringView column) const
{
    if (!m_showTasksWithoutDates) {
        appendKindSQL(out, column);
        return;
    }
    out.append(QLatin1Char('('));
    appendKindSQL(out, column);
    out.append(QLatin1String(") or ("));
    out.append(column);
    out.append(QLatin1String(" is null)"));
}

QString TOvFilterCondition_Date::buildSQL() const
{
    const QString column = fieldName(0);
    if (column.isEmpty() || m_dateRangeKind == None)
        return {};
    QString text;
    text.reserve(2 * column.size() + 80);
    appendDateSQL(text, column);
    return text;
}

void TOvFilterCondition_Date::assignData(const TOvFilterCondition &source)
{
    if (const auto *from = dynamic_cast<const TOvFilterCondition_Date *>(&source)) {
        setShowTasksWithoutDates(from->m_showTasksWithoutDates);
        setCustomDateBegin(from->m_customDateBegin);
        setCustomDateEnd(from->m_customDateEnd);
        setCustomDateOne(from->m_customDateOne);
        setDateRangeKind(from->m_dateRangeKind);
    }
}

bool TOvFilterCondition_Date::sameData(const TOvFilterCondition &other) const
{
    const auto *that = dynamic_cast<const TOvFilterCondition_Date *>(&other);
    if (!that || m_dateRangeKind != that->m_dateRangeKind)
        return false;
    if (m_dateRangeKind == None)
        return true;
    if (m_showTasksWithoutDates != that->m_showTasksWithoutDates)
        return false;
    if (m_dateRangeKind == CustomRange)
        return m_customDateBegin.date() == that->m_customDateBegin.date() &&
               m_customDateEnd.date() == that->m_customDateEnd.date();
    if (m_dateRangeKind >= Equal)
        return m_customDateOne.date() == that->m_customDateOne.date();
    return true;
}

void TOvFilterCondition_Date::saveData(QDomElement &element) const
{
    writeBool(element, QStringLiteral("ShowTasksWithoutDates"), m_showTasksWithoutDates);
    writeDateTime(element, QStringLiteral("CustomDateBegin"), m_customDateBegin);
    writeDateTime(element, QStringLiteral("CustomDateEnd"), m_customDateEnd);
    writeDateTime(element, QStringLiteral("CustomDateOne"), m_customDateOne);
    writeInteger(element, QStringLiteral("DateRangeKind"), m_dateRangeKind);
}

void TOvFilterCondition_Date::loadData(const QDomElement &element)
{
    setShowTasksWithoutDates(readBool(element, QStringLiteral("ShowTasksWithoutDates")));
    setCustomDateBegin(readDate(element, QStringLiteral("CustomDateBegin")));
    setCustomDateEnd(readDate(element, QStringLiteral("CustomDateEnd")));
    setCustomDateOne(readDate(element, QStringLiteral("CustomDateOne")));
    const qint64 kind = readInteger(element, QStringLiteral("DateRangeKind"));
    setDateRangeKind(kind >= None && kind <= LastKind ? int(kind) : None);
}

void TOvFilterCondition_Date::setShowTasksWithoutDates(bool on)
{
    if (m_showTasksWithoutDates == on)
        return;
    m_showTasksWithoutDates = on;
    dataChanged();
}

void TOvFilterCondition_Date::setCustomDateBegin(const QDateTime &value)
{
    if (m_customDateBegin == value)
        return;
    m_customDateBegin = value;
    dataChanged();
}

void TOvFilterCondition_Date::setCustomDateEnd(const QDateTime &value)
{
    if (m_customDateEnd == value)
        return;
    m_customDateEnd = value;
    dataChanged();
}

void TOvFilterCondition_Date::setCustomDateOne(const QDateTime &value)
{
    if (m_customDateOne == value)
        return;
    m_customDateOne = value;
    dataChanged();
}

void TOvFilterCondition_Date::setDateRangeKind(int kind)
{
    if (kind < None || kind > LastKind || m_dateRangeKind == kind)
        return;
    m_dateRangeKind = kind;
    dataChanged();
}

// ---------------------------------------------------------------------------------------------
// Date3

void TOvFilterCondition_Date3::clear()
{
    TOvFilterCondition_Date::clear();
    m_filterDateApplyScope = TaskRangeAndDueDate;
}

void TOvFilterCondition_Date3::appendIntervalSQL(QString &out) const
{
    const int kind = dateRangeKind();
    QLatin1String pattern;
    if (kind >= LastYear && kind <= CustomRange)
        pattern = QLatin1String("(%start between %begin and %end) or (%finish between %begin and %end)  or "
                                "(%start<=%begin and %finish>=%end)");
    else if (kind == Equal)
        pattern =
            QLatin1String("(%start>=%one and %start<=%oneplus1) or (%finish>=%one and %finish<=%oneplus1) or "
                          "(%start<=%one and %finish>=%oneplus1)");
    else if (kind == NotEqual)
        pattern = QLatin1String(
            "not ((%start>=%one and %start<=%oneplus1) or (%finish>=%one and %finish<=%oneplus1) "
            "or (%start<=%one and %finish>=%oneplus1))");
    else if (kind == Less)
        pattern = QLatin1String("(%start<%one and %finish<%one)");
    else if (kind == LessOrEqual)
        pattern = QLatin1String("(%start<%oneplus1 and %finish<%oneplus1)");
    else if (kind == Greater)
        pattern = QLatin1String("(%start>=%oneplus1 and %finish>=%oneplus1)");
    else if (kind == GreaterOrEqual)
        pattern = QLatin1String("(%start>=%one and %finish>=%one)");
    else
        return;

    const QString start = fieldName(1);
    const QString finish = fieldName(2);
    const bool withTime = literalHasTime();
    // Only the literals the pattern uses are written.
    std::optional<TDateText> begin;
    std::optional<TDateText> end;
    std::optional<TDateText> onePlus1;
    std::optional<TDateText> one;
    QDate from;
    QDate to;
    if (kind <= CustomRange && kindDays(kind, today(), from, to)) {
        begin.emplace(from, QTime(0, 0), withTime);
        end.emplace(to, QTime(23, 59, 59), withTime);
    } else if (kind <= CustomRange) {
        QDateTime first;
        QDateTime last;
        kindRange(kind, today(), first, last);
        begin.emplace(first.date(), first.time(), withTime);
        end.emplace(last.date(), last.time(), withTime);
    } else {
        const QDateTime dayEnd = wallClock(customDateOne()).addDays(1).addSecs(-1);
        onePlus1.emplace(dayEnd.date(), dayEnd.time(), withTime);
        one.emplace(customDateOne().date(), QTime(0, 0), withTime);
    }
    const QStringView values[6] = {start,
                                   finish,
                                   begin ? begin->view() : QStringView(),
                                   end ? end->view() : QStringView(),
                                   onePlus1 ? onePlus1->view() : QStringView(),
                                   one ? one->view() : QStringView()};
    const bool show = showTasksWithoutDates();
    if (show)
        out.append(QLatin1Char('('));
    if (start.contains(QLatin1Char('%')) || finish.contains(QLatin1Char('%'))) {
        // A column with a "%" of its own: the placeholders one after the other, as they are
        // defined.
        QString text = pattern;
        const QLatin1String names[6] = {QLatin1String("%start"),    QLatin1String("%finish"),
                                        QLatin1String("%begin"),    QLatin1String("%end"),
                                        QLatin1String("%oneplus1"), QLatin1String("%one")};
        for (int n = 0; n < 6; ++n)
            text.replace(names[n],
                         n < 2 ? values[n].toString() : QLatin1Char('\'') % values[n] % QLatin1Char('\''));
        out.append(text);
    } else {
        appendInterval(out, pattern, values);
    }
    if (show) {
        out.append(QLatin1String(") or ("));
        out.append(start);
        out.append(QLatin1String(" is null or "));
        out.append(finish);
        out.append(QLatin1String(" is null)"));
    }
}

QString TOvFilterCondition_Date3::buildSQL() const
{
    const QString dueColumn = fieldName(0);
    if (dueColumn.isEmpty() || dateRangeKind() == None)
        return {};
    const bool interval = !fieldName(1).isEmpty() && !fieldName(2).isEmpty();
    QString text;
    text.reserve(512);
    switch (m_filterDateApplyScope) {
    case DueDateOnly:
        appendDateSQL(text, dueColumn);
        break;
    case TaskRangeOnly:
        if (interval)
            appendIntervalSQL(text);
        break;
    default:
        if (!interval) {
            appendDateSQL(text, dueColumn);
            break;
        }
        text.append(QLatin1Char('('));
        appendDateSQL(text, dueColumn);
        text.append(QLatin1String(") or ("));
        appendIntervalSQL(text);
        text.append(QLatin1Char(')'));
        break;
    }
    return text;
}

void TOvFilterCondition_Date3::assignData(const TOvFilterCondition &source)
{
    TOvFilterCondition_Date::assignData(source);
    if (const auto *from = dynamic_cast<const TOvFilterCondition_Date3 *>(&source))
        setFilterDateApplyScope(from->m_filterDateApplyScope);
}

bool TOvFilterCondition_Date3::sameData(const TOvFilterCondition &other) const
{
    const auto *that = dynamic_cast<const TOvFilterCondition_Date3 *>(&other);
    return that && TOvFilterCondition_Date::sameData(other) &&
           m_filterDateApplyScope == that->m_filterDateApplyScope;
}

void TOvFilterCondition_Date3::saveData(QDomElement &element) const
{
    TOvFilterCondition_Date::saveData(element);
    writeInteger(element, QStringLiteral("FilterDateApplyScope"), m_filterDateApplyScope);
}

void TOvFilterCondition_Date3::loadData(const QDomElement &element)
{
    TOvFilterCondition_Date::loadData(element);
    const qint64 scope = readInteger(element, QStringLiteral("FilterDateApplyScope"));
    setFilterDateApplyScope(scope >= TaskRangeAndDueDate && scope <= TaskRangeOnly ? int(scope)
                                                                                   : TaskRangeAndDueDate);
}

void TOvFilterCondition_Date3::setFilterDateApplyScope(int scope)
{
    if (scope < TaskRangeAndDueDate || scope > TaskRangeOnly || m_filterDateApplyScope == scope)
        return;
    m_filterDateApplyScope = scope;
    dataChanged();
}

// ---------------------------------------------------------------------------------------------
// Time

void TOvFilterCondition_Time::clear()
{
    m_timeValue = QTime(0, 0);
    m_isNull = true;
}

QString TOvFilterCondition_Time::buildSQL() const
{
    const QString column = fieldName(0);
    if (column.isEmpty() || m_isNull)
        return {};
    // The time as "hh:nn:ss", written by hand: QTime::toString goes through the locale.
    QString text(8, Qt::Uninitialized);
    QChar *out = text.data();
    putDigits(out, m_timeValue.hour(), 2);
    *out++ = QLatin1Char(':');
    putDigits(out, m_timeValue.minute(), 2);
    *out++ = QLatin1Char(':');
    putDigits(out, m_timeValue.second(), 2);
    return column % QStringLiteral("='") % text % QLatin1Char('\'');
}

void TOvFilterCondition_Time::assignData(const TOvFilterCondition &source)
{
    if (const auto *from = dynamic_cast<const TOvFilterCondition_Time *>(&source)) {
        setTimeValue(from->m_timeValue);
        setIsNull(from->m_isNull);
    }
}

bool TOvFilterCondition_Time::sameData(const TOvFilterCondition &other) const
{
    const auto *that = dynamic_cast<const TOvFilterCondition_Time *>(&other);
    if (!that)
        return false;
    if (m_isNull || that->m_isNull)
        return m_isNull == that->m_isNull;
    return m_timeValue == that->m_timeValue;
}

void TOvFilterCondition_Time::saveData(QDomElement &element) const
{
    writePlain(element, QStringLiteral("TimeValue"), m_timeValue.toString(QStringLiteral("hh:mm:ss")));
    writeBool(element, QStringLiteral("Null"), m_isNull);
}

void TOvFilterCondition_Time::loadData(const QDomElement &element)
{
    const QTime value = QTime::fromString(readText(element, QStringLiteral("TimeValue")).trimmed(),
                                          QStringLiteral("hh:mm:ss"));
    setTimeValue(value.isValid() ? value : QTime(0, 0));
    setIsNull(readBool(element, QStringLiteral("Null")));
}

void TOvFilterCondition_Time::setTimeValue(QTime value)
{
    if (!value.isValid())
        return;
    const QTime seconds(value.hour(), value.minute(), value.second());
    if (m_timeValue == seconds)
        return;
    m_timeValue = seconds;
    dataChanged();
}

void TOvFilterCondition_Time::setIsNull(bool isNull)
{
    if (m_isNull == isNull)
        return;
    m_isNull = isNull;
    dataChanged();
}

// ---------------------------------------------------------------------------------------------
// Float

void TOvFilterCondition_Float::clear()
{
    m_floatValue = 0.0;
    m_isNull = true;
}

QString TOvFilterCondition_Float::buildSQL() const
{
    const QString column = fieldName(0);
    if (column.isEmpty() || m_isNull)
        return {};
    return column % QLatin1Char('=') % TSQLBuilder::floatLiteral(m_floatValue);
}

void TOvFilterCondition_Float::assignData(const TOvFilterCondition &source)
{
    if (const auto *from = dynamic_cast<const TOvFilterCondition_Float *>(&source)) {
        setFloatValue(from->m_floatValue);
        setIsNull(from->m_isNull);
    }
}

bool TOvFilterCondition_Float::sameData(const TOvFilterCondition &other) const
{
    const auto *that = dynamic_cast<const TOvFilterCondition_Float *>(&other);
    if (!that)
        return false;
    if (m_isNull || that->m_isNull)
        return m_isNull == that->m_isNull;
    return m_floatValue == that->m_floatValue;
}

void TOvFilterCondition_Float::saveData(QDomElement &element) const
{
    writePlain(element, QStringLiteral("FloatValue"),
               QString::number(m_floatValue, 'g', QLocale::FloatingPointShortest));
    writeBool(element, QStringLiteral("Null"), m_isNull);
}

void TOvFilterCondition_Float::loadData(const QDomElement &element)
{
    bool ok = false;
    const double value = readText(element, QStringLiteral("FloatValue")).trimmed().toDouble(&ok);
    setFloatValue(ok && std::isfinite(value) ? value : 0.0);
    setIsNull(readBool(element, QStringLiteral("Null")));
}

void TOvFilterCondition_Float::setFloatValue(double value)
{
    if (!std::isfinite(value) || m_floatValue == value)
        return;
    m_floatValue = value;
    dataChanged();
}

void TOvFilterCondition_Float::setIsNull(bool isNull)
{
    if (m_isNull == isNull)
        return;
    m_isNull = isNull;
    dataChanged();
}
