#pragma once

#include "domain/filter/OvFilter.h"

#include <QDateTime>
#include <QStringList>
#include <QTime>

// "column=value" when a value is set.
class TOvFilterCondition_Integer : public TOvFilterCondition
{
public:
    QString classKey() const override { return QStringLiteral("TOvFilterCondition_Integer"); }
    void clear() override;
    QString buildSQL() const override;
    void assignData(const TOvFilterCondition &source) override;
    bool sameData(const TOvFilterCondition &other) const override;
    bool checkEmpty() const override { return m_isNull; }
    void saveData(QDomElement &element) const override;
    void loadData(const QDomElement &element) override;

    qint32 intValue() const { return m_intValue; }
    void setIntValue(qint32 value);
    bool isNull() const { return m_isNull; }
    void setIsNull(bool isNull);

private:
    qint32 m_intValue = 0;
    bool m_isNull = true;
};

// A "contains" that ignores the case of ASCII letters (as the database's Upper() does).
class TOvFilterCondition_String : public TOvFilterCondition
{
public:
    QString classKey() const override { return QStringLiteral("TOvFilterCondition_String"); }
    void clear() override;
    QString buildSQL() const override;
    void assignData(const TOvFilterCondition &source) override;
    bool sameData(const TOvFilterCondition &other) const override;
    bool checkEmpty() const override { return m_strValue.isEmpty(); }
    void saveData(QDomElement &element) const override;
    void loadData(const QDomElement &element) override;

    const QString &strValue() const { return m_strValue; }
    void setStrValue(const QString &value);

private:
    QString m_strValue;
};

// "column in (values)", optionally with the empty column. Values are ids unless quoteValues
// is on; an unquoted value that is no number makes the condition give no SQL at all.
class TOvFilterCondition_Array : public TOvFilterCondition
{
public:
    QString classKey() const override { return QStringLiteral("TOvFilterCondition_Array"); }
    void clear() override;
    QString buildSQL() const override;
    void assignData(const TOvFilterCondition &source) override;
    bool sameData(const TOvFilterCondition &other) const override;
    bool checkEmpty() const override { return m_values.isEmpty() && m_showNull; }
    void saveData(QDomElement &element) const override;
    void loadData(const QDomElement &element) override;

    const QStringList &values() const { return m_values; }
    const QStringList &descriptions() const { return m_descriptions; }
    // Appends a value that is not in the list yet; false when it is.
    bool addValue(const QString &value, const QString &description = {});
    void removeValue(const QString &value);
    void clearValues();
    void setValues(const QStringList &values, const QStringList &descriptions = {});

    bool showNull() const { return m_showNull; }
    void setShowNull(bool on);
    bool replaseSQLChar() const { return m_replaseSQLChar; }
    void setReplaseSQLChar(bool on);
    bool quoteValues() const { return m_quoteValues; }
    void setQuoteValues(bool on);

private:
    QStringList m_values;
    QStringList m_descriptions;
    bool m_showNull = true;
    bool m_replaseSQLChar = false;
    bool m_quoteValues = false;
};

// A date range or comparison on one column, computed from the current date when the SQL is
// built. Literals carry the time ("yyyy-mm-dd hh:nn:ss").
class TOvFilterCondition_Date : public TOvFilterCondition
{
public:
    enum TKind
    {
        None = 0,
        LastYear = 1,
        LastMonth = 2,
        LastWeek = 3,
        Yesterday = 4,
        ThisYear = 5,
        ThisMonth = 6,
        ThisWeek = 7,
        Today = 8,
        NextYear = 9,
        NextMonth = 10,
        NextWeek = 11,
        Tomorrow = 12,
        CustomRange = 13,
        Equal = 14,
        NotEqual = 15,
        Less = 16,
        LessOrEqual = 17,
        Greater = 18,
        GreaterOrEqual = 19,
        LastKind = GreaterOrEqual
    };

    TOvFilterCondition_Date();

    QString classKey() const override { return QStringLiteral("TOvFilterCondition_Date"); }
    void clear() override;
    QString buildSQL() const override;
    void assignData(const TOvFilterCondition &source) override;
    bool sameData(const TOvFilterCondition &other) const override;
    bool checkEmpty() const override { return m_dateRangeKind == None; }
    void saveData(QDomElement &element) const override;
    void loadData(const QDomElement &element) override;

    // The date (time dropped) or date and time as the SQL text between apostrophes.
    virtual QString formatDate(const QDateTime &value) const;

    bool showTasksWithoutDates() const { return m_showTasksWithoutDates; }
    void setShowTasksWithoutDates(bool on);
    const QDateTime &customDateBegin() const { return m_customDateBegin; }
    void setCustomDateBegin(const QDateTime &value);
    const QDateTime &customDateEnd() const { return m_customDateEnd; }
    void setCustomDateEnd(const QDateTime &value);
    const QDateTime &customDateOne() const { return m_customDateOne; }
    void setCustomDateOne(const QDateTime &value);
    int dateRangeKind() const { return m_dateRangeKind; }
    // A kind outside 0..19 is ignored.
    void setDateRangeKind(int kind);

    // Begin and end of the kinds 1..13 seen from today (wall-clock values, no time zone);
    // false for the other kinds.
    bool kindRange(int kind, QDate today, QDateTime &begin, QDateTime &end) const;

protected:
    bool dependsOnToday() const override { return true; }
    // Whether the literals carry the time of day.
    virtual bool literalHasTime() const { return true; }
    // The first and last day of the relative kinds 1..12 seen from today; false otherwise.
    static bool kindDays(int kind, QDate today, QDate &from, QDate &to);
    // The text of the kind (1..19) on one column, before the "without dates" alternative.
    void appendKindSQL(QString &out, QStringView column) const;
    // The same with the "without dates" alternative when it is on.
    void appendDateSQL(QString &out, QStringView column) const;

private:
    bool m_showTasksWithoutDates = true;
    QDateTime m_customDateBegin;
    QDateTime m_customDateEnd;
    QDateTime m_customDateOne;
    int m_dateRangeKind = None;
};

// A date condition with date-only literals ("yyyy-mm-dd").
class TOvFilterCondition_DateOnly : public TOvFilterCondition_Date
{
public:
    QString classKey() const override { return QStringLiteral("TOvFilterCondition_DateOnly"); }

protected:
    bool literalHasTime() const override { return false; }
};

// A date condition on the due date (column 0) and the task's span from start (1) to
// finish (2); the scope says which of the two it applies to.
class TOvFilterCondition_Date3 : public TOvFilterCondition_Date
{
public:
    enum TScope
    {
        TaskRangeAndDueDate = 0,
        DueDateOnly = 1,
        TaskRangeOnly = 2
    };

    QString classKey() const override { return QStringLiteral("TOvFilterCondition_Date3"); }
    void clear() override;
    QString buildSQL() const override;
    void assignData(const TOvFilterCondition &source) override;
    bool sameData(const TOvFilterCondition &other) const override;
    void saveData(QDomElement &element) const override;
    void loadData(const QDomElement &element) override;

    int filterDateApplyScope() const { return m_filterDateApplyScope; }
    // A scope outside 0..2 is ignored.
    void setFilterDateApplyScope(int scope);

private:
    // The text on the task's span (columns 1 and 2), with the "without dates" alternative.
    void appendIntervalSQL(QString &out) const;

    int m_filterDateApplyScope = TaskRangeAndDueDate;
};

// "column='hh:nn:ss'" when a time is set (custom fields of the time-of-day type).
class TOvFilterCondition_Time : public TOvFilterCondition
{
public:
    QString classKey() const override { return QStringLiteral("TOvFilterCondition_Time"); }
    void clear() override;
    QString buildSQL() const override;
    void assignData(const TOvFilterCondition &source) override;
    bool sameData(const TOvFilterCondition &other) const override;
    bool checkEmpty() const override { return m_isNull; }
    void saveData(QDomElement &element) const override;
    void loadData(const QDomElement &element) override;

    QTime timeValue() const { return m_timeValue; }
    // Seconds count, milliseconds are dropped.
    void setTimeValue(QTime value);
    bool isNull() const { return m_isNull; }
    void setIsNull(bool isNull);

private:
    QTime m_timeValue = QTime(0, 0);
    bool m_isNull = true;
};

// "column=number" when a number is set (custom fields of the number type).
class TOvFilterCondition_Float : public TOvFilterCondition
{
public:
    QString classKey() const override { return QStringLiteral("TOvFilterCondition_Float"); }
    void clear() override;
    QString buildSQL() const override;
    void assignData(const TOvFilterCondition &source) override;
    bool sameData(const TOvFilterCondition &other) const override;
    bool checkEmpty() const override { return m_isNull; }
    void saveData(QDomElement &element) const override;
    void loadData(const QDomElement &element) override;

    double floatValue() const { return m_floatValue; }
    // Infinite and NaN values are ignored.
    void setFloatValue(double value);
    bool isNull() const { return m_isNull; }
    void setIsNull(bool isNull);

private:
    double m_floatValue = 0.0;
    bool m_isNull = true;
};
