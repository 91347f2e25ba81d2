#pragma once

#include "OvFilter.h"

#include <QDateTime>
#include <QStringList>
#include <QTime>

// "column=value" when a value is set.
class TOvFilterCondition_Integer : public TOvFilterCondition
{
public:
    QString ClassKey() const override { return QStringLiteral("TOvFilterCondition_Integer"); }
    void Clear() override;
    QString BuildSQL() const override;
    void AssignData(const TOvFilterCondition &source) override;
    bool SameData(const TOvFilterCondition &other) const override;
    bool CheckEmpty() const override { return m_isNull; }
    void SaveData(QDomElement &element) const override;
    void LoadData(const QDomElement &element) override;

    qint32 IntValue() const { return m_intValue; }
    void SetIntValue(qint32 value);
    bool IsNull() const { return m_isNull; }
    void SetIsNull(bool isNull);

private:
    qint32 m_intValue = 0;
    bool m_isNull = true;
};

// A "contains" that ignores the case of ASCII letters (as the database's Upper() does).
class TOvFilterCondition_String : public TOvFilterCondition
{
public:
    QString ClassKey() const override { return QStringLiteral("TOvFilterCondition_String"); }
    void Clear() override;
    QString BuildSQL() const override;
    void AssignData(const TOvFilterCondition &source) override;
    bool SameData(const TOvFilterCondition &other) const override;
    bool CheckEmpty() const override { return m_strValue.isEmpty(); }
    void SaveData(QDomElement &element) const override;
    void LoadData(const QDomElement &element) override;

    const QString &StrValue() const { return m_strValue; }
    void SetStrValue(const QString &value);

private:
    QString m_strValue;
};

// "column in (values)", optionally with the empty column. Values are ids unless QuoteValues
// is on; an unquoted value that is no number makes the condition give no SQL at all.
class TOvFilterCondition_Array : public TOvFilterCondition
{
public:
    QString ClassKey() const override { return QStringLiteral("TOvFilterCondition_Array"); }
    void Clear() override;
    QString BuildSQL() const override;
    void AssignData(const TOvFilterCondition &source) override;
    bool SameData(const TOvFilterCondition &other) const override;
    bool CheckEmpty() const override { return m_values.isEmpty() && m_showNull; }
    void SaveData(QDomElement &element) const override;
    void LoadData(const QDomElement &element) override;

    const QStringList &Values() const { return m_values; }
    const QStringList &Descriptions() const { return m_descriptions; }
    // Appends a value that is not in the list yet; false when it is.
    bool AddValue(const QString &value, const QString &description = {});
    void RemoveValue(const QString &value);
    void ClearValues();
    void SetValues(const QStringList &values, const QStringList &descriptions = {});

    bool ShowNull() const { return m_showNull; }
    void SetShowNull(bool on);
    bool ReplaseSQLChar() const { return m_replaseSQLChar; }
    void SetReplaseSQLChar(bool on);
    bool QuoteValues() const { return m_quoteValues; }
    void SetQuoteValues(bool on);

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

    QString ClassKey() const override { return QStringLiteral("TOvFilterCondition_Date"); }
    void Clear() override;
    QString BuildSQL() const override;
    void AssignData(const TOvFilterCondition &source) override;
    bool SameData(const TOvFilterCondition &other) const override;
    bool CheckEmpty() const override { return m_dateRangeKind == None; }
    void SaveData(QDomElement &element) const override;
    void LoadData(const QDomElement &element) override;

    // The date (time dropped) or date and time as the SQL text between apostrophes.
    virtual QString FormatDate(const QDateTime &value) const;

    bool ShowTasksWithoutDates() const { return m_showTasksWithoutDates; }
    void SetShowTasksWithoutDates(bool on);
    const QDateTime &CustomDateBegin() const { return m_customDateBegin; }
    void SetCustomDateBegin(const QDateTime &value);
    const QDateTime &CustomDateEnd() const { return m_customDateEnd; }
    void SetCustomDateEnd(const QDateTime &value);
    const QDateTime &CustomDateOne() const { return m_customDateOne; }
    void SetCustomDateOne(const QDateTime &value);
    int DateRangeKind() const { return m_dateRangeKind; }
    // A kind outside 0..19 is ignored.
    void SetDateRangeKind(int kind);

    // Begin and end of the kinds 1..13 seen from today (wall-clock values, no time zone);
    // false for the other kinds.
    bool KindRange(int kind, QDate today, QDateTime &begin, QDateTime &end) const;

protected:
    // The text of the kind on one column, before the "without dates" alternative.
    QString KindSQL(const QString &column) const;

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
    QString ClassKey() const override { return QStringLiteral("TOvFilterCondition_DateOnly"); }
    QString FormatDate(const QDateTime &value) const override;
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

    QString ClassKey() const override { return QStringLiteral("TOvFilterCondition_Date3"); }
    void Clear() override;
    QString BuildSQL() const override;
    void AssignData(const TOvFilterCondition &source) override;
    bool SameData(const TOvFilterCondition &other) const override;
    void SaveData(QDomElement &element) const override;
    void LoadData(const QDomElement &element) override;

    int FilterDateApplyScope() const { return m_filterDateApplyScope; }
    // A scope outside 0..2 is ignored.
    void SetFilterDateApplyScope(int scope);

private:
    QString IntervalSQL() const;

    int m_filterDateApplyScope = TaskRangeAndDueDate;
};

// "column='hh:nn:ss'" when a time is set (custom fields of the time-of-day type).
class TOvFilterCondition_Time : public TOvFilterCondition
{
public:
    QString ClassKey() const override { return QStringLiteral("TOvFilterCondition_Time"); }
    void Clear() override;
    QString BuildSQL() const override;
    void AssignData(const TOvFilterCondition &source) override;
    bool SameData(const TOvFilterCondition &other) const override;
    bool CheckEmpty() const override { return m_isNull; }
    void SaveData(QDomElement &element) const override;
    void LoadData(const QDomElement &element) override;

    QTime TimeValue() const { return m_timeValue; }
    // Seconds count, milliseconds are dropped.
    void SetTimeValue(QTime value);
    bool IsNull() const { return m_isNull; }
    void SetIsNull(bool isNull);

private:
    QTime m_timeValue = QTime(0, 0);
    bool m_isNull = true;
};

// "column=number" when a number is set (custom fields of the number type).
class TOvFilterCondition_Float : public TOvFilterCondition
{
public:
    QString ClassKey() const override { return QStringLiteral("TOvFilterCondition_Float"); }
    void Clear() override;
    QString BuildSQL() const override;
    void AssignData(const TOvFilterCondition &source) override;
    bool SameData(const TOvFilterCondition &other) const override;
    bool CheckEmpty() const override { return m_isNull; }
    void SaveData(QDomElement &element) const override;
    void LoadData(const QDomElement &element) override;

    double FloatValue() const { return m_floatValue; }
    // Infinite and NaN values are ignored.
    void SetFloatValue(double value);
    bool IsNull() const { return m_isNull; }
    void SetIsNull(bool isNull);

private:
    double m_floatValue = 0.0;
    bool m_isNull = true;
};
