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

QString replaceAll(QString text, QLatin1String placeholder, const QString &value)
{
    return text.replace(placeholder, value);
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
    return QStringLiteral("Upper(") % column % QStringLiteral(") like '%") %
           fbEscapeString(asciiUpper(m_strValue)) % QStringLiteral("%'");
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
    QStringList rendered;
    rendered.reserve(m_values.size());
    for (const QString &value : m_values) {
        if (m_quoteValues) {
            // A quoted value always has its apostrophes doubled, or it could end the literal.
            rendered.append(QLatin1Char('\'') % fbEscapeString(value) % QLatin1Char('\''));
        } else {
            const QString number = value.trimmed();
            if (!isPlainNumber(number)) {
                qWarning("Filter condition \"%s\" skipped: the list value \"%s\" is no number",
                         qUtf8Printable(name()), qUtf8Printable(value));
                return {};
            }
            rendered.append(number);
        }
    }
    const bool quoted = m_quoteValues;
    if (!rendered.isEmpty()) {
        QString text = column % QStringLiteral(" in (") % rendered.join(QLatin1Char(',')) % QLatin1Char(')');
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
    const QDate date = value.date();
    const QTime time = value.time();
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", date.year(), date.month(), date.day(),
                             time.hour(), time.minute(), time.second());
}

QString TOvFilterCondition_DateOnly::formatDate(const QDateTime &value) const
{
    const QDate date = value.date();
    return QString::asprintf("%04d-%02d-%02d", date.year(), date.month(), date.day());
}

bool TOvFilterCondition_Date::kindRange(int kind, QDate today, QDateTime &begin, QDateTime &end) const
{
    const QDate firstOfMonth(today.year(), today.month(), 1);
    const QDate firstOfYear(today.year(), 1, 1);
    QDate from;
    QDate to;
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
    case CustomRange:
        begin = wallClock(m_customDateBegin);
        end = wallClock(m_customDateEnd).addSecs(86399);
        return true;
    default:
        return false;
    }
    begin = startOfDay(from);
    end = endOfDay(to);
    return true;
}

QString TOvFilterCondition_Date::kindSQL(const QString &column) const
{
    QDateTime begin;
    QDateTime end;
    if (kindRange(m_dateRangeKind, TOvClock::currentDate(), begin, end))
        return column % QStringLiteral(" between '") % formatDate(begin) % QStringLiteral("' and '") %
               formatDate(end) % QLatin1Char('\'');
    const QDate day = m_customDateOne.date();
    const QString one = formatDate(startOfDay(day));
    const QString next = formatDate(startOfDay(day.addDays(1)));
    switch (m_dateRangeKind) {
    case Equal:
        return column % QStringLiteral(">='") % one % QStringLiteral("' and ") % column %
               QStringLiteral("<'") % next % QLatin1Char('\'');
    case NotEqual:
        return QStringLiteral("not (") % column % QStringLiteral(">='") % one % QStringLiteral("' and ") %
               column % QStringLiteral("<'") % next % QStringLiteral("')");
    case Less:
        return column % QStringLiteral("<'") % one % QLatin1Char('\'');
    case LessOrEqual:
        return column % QStringLiteral("<'") % next % QLatin1Char('\'');
    case Greater:
        return column % QStringLiteral(">='") % next % QLatin1Char('\'');
    case GreaterOrEqual:
        return column % QStringLiteral(">='") % one % QLatin1Char('\'');
    default:
        return {};
    }
}

QString TOvFilterCondition_Date::buildSQL() const
{
    const QString column = fieldName(0);
    if (column.isEmpty())
        return {};
    const QString text = kindSQL(column);
    if (text.isEmpty() || !m_showTasksWithoutDates)
        return text;
    return QLatin1Char('(') % text % QStringLiteral(") or (") % column % QStringLiteral(" is null)");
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

QString TOvFilterCondition_Date3::intervalSQL() const
{
    const int kind = dateRangeKind();
    QString text;
    if (kind >= LastYear && kind <= CustomRange)
        text = QStringLiteral("(%start between %begin and %end) or (%finish between %begin and %end)  or "
                              "(%start<=%begin and %finish>=%end)");
    else if (kind == Equal)
        text = QStringLiteral(
            "(%start>=%one and %start<=%oneplus1) or (%finish>=%one and %finish<=%oneplus1) or "
            "(%start<=%one and %finish>=%oneplus1)");
    else if (kind == NotEqual)
        text = QStringLiteral(
            "not ((%start>=%one and %start<=%oneplus1) or (%finish>=%one and %finish<=%oneplus1) "
            "or (%start<=%one and %finish>=%oneplus1))");
    else if (kind == Less)
        text = QStringLiteral("(%start<%one and %finish<%one)");
    else if (kind == LessOrEqual)
        text = QStringLiteral("(%start<%oneplus1 and %finish<%oneplus1)");
    else if (kind == Greater)
        text = QStringLiteral("(%start>=%oneplus1 and %finish>=%oneplus1)");
    else if (kind == GreaterOrEqual)
        text = QStringLiteral("(%start>=%one and %finish>=%one)");
    else
        return {};

    const QString start = fieldName(1);
    const QString finish = fieldName(2);
    const auto quoted = [this](const QDateTime &value) -> QString {
        return QLatin1Char('\'') % formatDate(value) % QLatin1Char('\'');
    };
    QDateTime begin;
    QDateTime end;
    kindRange(kind, TOvClock::currentDate(), begin, end);
    text = replaceAll(text, QLatin1String("%start"), start);
    text = replaceAll(text, QLatin1String("%finish"), finish);
    text = replaceAll(text, QLatin1String("%begin"), quoted(begin));
    text = replaceAll(text, QLatin1String("%end"), quoted(end));
    text = replaceAll(text, QLatin1String("%oneplus1"),
                      quoted(wallClock(customDateOne()).addDays(1).addSecs(-1)));
    text = replaceAll(text, QLatin1String("%one"), quoted(startOfDay(customDateOne().date())));
    if (showTasksWithoutDates())
        text = QLatin1Char('(') % text % QStringLiteral(") or (") % start % QStringLiteral(" is null or ") %
               finish % QStringLiteral(" is null)");
    return text;
}

QString TOvFilterCondition_Date3::buildSQL() const
{
    const QString dueDate = TOvFilterCondition_Date::buildSQL();
    QString interval;
    if (!dueDate.isEmpty() && !fieldName(1).isEmpty() && !fieldName(2).isEmpty())
        interval = intervalSQL();
    switch (m_filterDateApplyScope) {
    case DueDateOnly:
        return dueDate;
    case TaskRangeOnly:
        return interval;
    default:
        if (interval.isEmpty())
            return dueDate;
        return QLatin1Char('(') % dueDate % QStringLiteral(") or (") % interval % QLatin1Char(')');
    }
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
    return column % QStringLiteral("='") % m_timeValue.toString(QStringLiteral("hh:mm:ss")) %
           QLatin1Char('\'');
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
