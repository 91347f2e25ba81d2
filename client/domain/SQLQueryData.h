#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

#include <utility>

class QDate;
class QDateTime;
class QTime;

// Ordered name=value pairs. Names compare case-insensitively, a new name is appended, and
// setting an empty value removes the pair.
class TOvNameValueList
{
public:
    void SetValue(const QString &name, const QString &value);
    QString Value(const QString &name) const;
    bool Contains(const QString &name) const { return IndexOf(name) >= 0; }
    void Remove(const QString &name);
    void Clear() { m_pairs.clear(); }

    int Count() const { return int(m_pairs.size()); }
    bool IsEmpty() const { return m_pairs.isEmpty(); }
    const QString &NameAt(int index) const { return m_pairs.at(index).first; }
    const QString &ValueAt(int index) const { return m_pairs.at(index).second; }
    int IndexOf(const QString &name) const;

private:
    QList<std::pair<QString, QString>> m_pairs;
};

// What a view reads: the select map, the view or table, joins, named WHERE conditions and the
// order; Text() renders the SELECT statement before every refresh.
class TSQLQueryData
{
public:
    TSQLQueryData();

    const QString &Table() const { return m_table; }
    void SetTable(const QString &table) { m_table = table; }
    const QString &View() const { return m_view; }
    void SetView(const QString &view) { m_view = view; }
    const QString &OrderBy() const { return m_orderBy; }
    void SetOrderBy(const QString &orderBy) { m_orderBy = orderBy; }

    TOvNameValueList &WhereItems() { return m_whereItems; }
    const TOvNameValueList &WhereItems() const { return m_whereItems; }
    TOvNameValueList &HardWhereItems() { return m_hardWhereItems; }
    const TOvNameValueList &HardWhereItems() const { return m_hardWhereItems; }
    // Column -> the expression to sort by instead (the task grid sorts statuses by position).
    TOvNameValueList &OrderByFiledPairs() { return m_orderByFieldPairs; }
    const TOvNameValueList &OrderByFiledPairs() const { return m_orderByFieldPairs; }

    // Select map: code "1" the view's column, "0" or empty a null column, else an expression.
    void ClearFields() { m_fields.clear(); }
    void SetField(const QString &name, const QString &code);
    QString GetField(const QString &name) const;
    int FieldCount() const { return int(m_fields.size()); }

    // A join with an empty text is not written.
    void SetJoin(const QString &name, const QString &text);
    void ClearJoins() { m_joins.Clear(); }
    const TOvNameValueList &Joins() const { return m_joins; }

    QString Where() const;
    QString HardWhere() const;
    QString ProcessOrderByFieldName(const QString &column) const;
    QString Text() const;

private:
    static QString JoinConditions(const TOvNameValueList &items);
    QString SelectList() const;

    QString m_table;
    QString m_view;
    QString m_orderBy;
    TOvNameValueList m_whereItems;
    TOvNameValueList m_hardWhereItems;
    TOvNameValueList m_orderByFieldPairs;
    QMap<QString, QString> m_fields; // upper-cased name -> code, kept sorted
    TOvNameValueList m_joins;
};

// Collects column values of one record as SQL literals and renders INSERT, UPDATE or DELETE.
// Literals never depend on the locale.
class TSQLBuilder
{
public:
    enum TDateMode
    {
        DateOnly = 0,
        TimeOnly = 1,
        DateAndTime = 2,
        Automatic = 3
    };

    const QString &TableName() const { return m_tableName; }
    void SetTableName(const QString &tableName) { m_tableName = tableName; }
    const QString &WhereText() const { return m_whereText; }
    void SetWhereText(const QString &whereText) { m_whereText = whereText; }

    void Reset();
    void ClearValues();

    // Dispatches on the kind of value: text, date/time (automatic mode), integers, floating
    // numbers, null (also a date or time that is not set). A boolean raises a conversion error
    // (flags are passed as 0 or 1); other kinds add nothing.
    void SetValue(const QString &column, const QVariant &value);
    void SetString(const QString &column, const QString &text);
    void SetInteger(const QString &column, qint64 value);
    // value: days since 1899-12-30, the time as the fraction.
    void SetDateTime(const QString &column, double value, TDateMode mode);
    void SetDateTime(const QString &column, const QDateTime &value, TDateMode mode);
    void SetFloat(const QString &column, double value);
    void SetCurrency(const QString &column, double value);
    void SetNull(const QString &column);

    int ColumnCount() const { return int(m_columns.size()); }
    const QString &ColumnAt(int index) const { return m_columns.at(index); }
    const QString &LiteralAt(int index) const { return m_literals.at(index); }

    QString BuildInsert() const;
    QString BuildUpdate() const;
    QString BuildDelete() const;

    // Literal forms, also used by the filter conditions.
    static QString StringLiteral(const QString &text);
    static QString FloatLiteral(double value);
    static QString CurrencyLiteral(double value);
    static QString DateTimeLiteral(double value, TDateMode mode);

private:
    void SetLiteral(const QString &column, const QString &literal);

    QString m_tableName;
    QString m_whereText;
    QStringList m_columns;
    QStringList m_literals;
};
