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
    void setValue(const QString &name, const QString &value);
    QString value(const QString &name) const;
    bool contains(const QString &name) const { return indexOf(name) >= 0; }
    void remove(const QString &name);
    void clear() { m_pairs.clear(); }

    int count() const { return int(m_pairs.size()); }
    bool isEmpty() const { return m_pairs.isEmpty(); }
    const QString &nameAt(int index) const { return m_pairs.at(index).first; }
    const QString &valueAt(int index) const { return m_pairs.at(index).second; }
    int indexOf(const QString &name) const;

private:
    QList<std::pair<QString, QString>> m_pairs;
};

// What a view reads: the select map, the view or table, joins, named WHERE conditions and the
// order; Text() renders the SELECT statement before every refresh.
class TSQLQueryData
{
public:
    TSQLQueryData();

    const QString &table() const { return m_table; }
    void setTable(const QString &table) { m_table = table; }
    const QString &view() const { return m_view; }
    void setView(const QString &view) { m_view = view; }
    const QString &orderBy() const { return m_orderBy; }
    void setOrderBy(const QString &orderBy) { m_orderBy = orderBy; }

    TOvNameValueList &whereItems() { return m_whereItems; }
    const TOvNameValueList &whereItems() const { return m_whereItems; }
    TOvNameValueList &hardWhereItems() { return m_hardWhereItems; }
    const TOvNameValueList &hardWhereItems() const { return m_hardWhereItems; }
    // Column -> the expression to sort by instead (the task grid sorts statuses by position).
    TOvNameValueList &orderByFiledPairs() { return m_orderByFieldPairs; }
    const TOvNameValueList &orderByFiledPairs() const { return m_orderByFieldPairs; }

    // Select map: code "1" the view's column, "0" or empty a null column, else an expression.
    void clearFields() { m_fields.clear(); }
    void setField(const QString &name, const QString &code);
    QString getField(const QString &name) const;
    int fieldCount() const { return int(m_fields.size()); }

    // A join with an empty text is not written.
    void setJoin(const QString &name, const QString &text);
    void clearJoins() { m_joins.clear(); }
    const TOvNameValueList &joins() const { return m_joins; }

    QString where() const;
    QString hardWhere() const;
    QString processOrderByFieldName(const QString &column) const;
    QString text() const;

private:
    static QString joinConditions(const TOvNameValueList &items);
    QString selectList() const;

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

    const QString &tableName() const { return m_tableName; }
    void setTableName(const QString &tableName) { m_tableName = tableName; }
    const QString &whereText() const { return m_whereText; }
    void setWhereText(const QString &whereText) { m_whereText = whereText; }

    void reset();
    void clearValues();

    // Dispatches on the kind of value: text, date/time (automatic mode), integers, floating
    // numbers, null (also a date or time that is not set). A boolean raises a conversion error
    // (flags are passed as 0 or 1); other kinds add nothing.
    void setValue(const QString &column, const QVariant &value);
    void setString(const QString &column, const QString &text);
    void setInteger(const QString &column, qint64 value);
    // value: days since 1899-12-30, the time as the fraction.
    void setDateTime(const QString &column, double value, TDateMode mode);
    void setDateTime(const QString &column, const QDateTime &value, TDateMode mode);
    void setFloat(const QString &column, double value);
    void setCurrency(const QString &column, double value);
    void setNull(const QString &column);

    int columnCount() const { return int(m_columns.size()); }
    const QString &columnAt(int index) const { return m_columns.at(index); }
    const QString &literalAt(int index) const { return m_literals.at(index); }

    QString buildInsert() const;
    QString buildUpdate() const;
    QString buildDelete() const;

    // Literal forms, also used by the filter conditions.
    static QString stringLiteral(const QString &text);
    static QString floatLiteral(double value);
    static QString currencyLiteral(double value);
    static QString dateTimeLiteral(double value, TDateMode mode);

private:
    void setLiteral(const QString &column, const QString &literal);

    QString m_tableName;
    QString m_whereText;
    QStringList m_columns;
    QStringList m_literals;
};
