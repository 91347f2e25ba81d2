#pragma once

#include "fb/FbHandle.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <vector>

class TFbTransaction;
// The client library's descriptor area of a statement's columns or parameters.
struct TFbSqlda;

// A DSQL statement in one transaction: prepared with ":name" parameters, executed, and read
// row by row as QVariants. Types: NULL is an invalid QVariant; SMALLINT/INTEGER give int,
// BIGINT qint64, scaled numerics and floating types double, DATE QDate, TIME QTime,
// TIMESTAMP QDateTime (local), CHAR/VARCHAR QString, BOOLEAN bool; a text blob (sub-type 1)
// gives QString, every other blob QByteArray. Sub-type -15 blobs are compressed on write and
// inflated on read while blob compression is on for the database.
class TFbQuery
{
public:
    explicit TFbQuery(TFbTransaction &transaction);
    ~TFbQuery();
    TFbQuery(const TFbQuery &) = delete;
    TFbQuery &operator=(const TFbQuery &) = delete;

    void prepare(const QString &sql);
    // Off: the text goes to the server as it is, ":" and all (for script statements).
    void setNamedParams(bool on) { m_namedParams = on; }
    // Sets every occurrence of a named parameter; unknown names are an error.
    void setParam(const QString &name, const QVariant &value);
    void setParam(int index, const QVariant &value);
    void setParams(const QVariantMap &values);
    int paramCount() const;
    const QStringList &paramNames() const { return m_paramNames; }

    // Runs the prepared statement. A select opens its cursor; an executed procedure's
    // output row is ready for next().
    void execute();
    // Prepares and runs in one step.
    void execute(const QString &sql, const QVariantMap &params = {});
    // Moves to the next row; false at the end.
    bool next();
    void close();

    int fieldCount() const;
    QString fieldName(int index) const;
    int fieldIndex(const QString &name) const; // -1 when there is none
    short fieldSubType(int index) const;
    // The QVariant type value() gives for the field (see above).
    QMetaType::Type fieldType(int index) const;
    QVariant value(int index) const;
    QVariant value(const QString &name) const;
    bool isNull(int index) const { return !value(index).isValid(); }

    bool isSelect() const;
    int rowsAffected();
    const QString &sql() const { return m_sql; }
    TFbTransaction &transaction() const { return m_transaction; }

    // Switches the sub-type -15 compression for this statement only.
    void setBlobCompression(bool on) { m_compression = on; }

    // The first column of the first row, or an invalid QVariant when there is no row.
    static QVariant scalar(TFbTransaction &transaction, const QString &sql, const QVariantMap &params = {});

private:
    struct Field;
    struct Param;

    void prepareStatement(const QString &sql);
    void executeStatement();
    bool fetch();
    void freeStatement() noexcept;
    void describeOutput();
    void describeInput();
    void bindInput();
    void readRow();
    bool compressionOn() const;
    QVariant decode(Field &field);

    TFbTransaction &m_transaction;
    TFbHandle m_handle = 0;
    QString m_sql;
    int m_statementType = 0;
    bool m_cursorOpen = false;
    bool m_pendingRow = false;
    std::optional<bool> m_compression;
    bool m_namedParams = true;

    std::unique_ptr<TFbSqlda, void (*)(void *)> m_out;
    std::unique_ptr<TFbSqlda, void (*)(void *)> m_in;
    std::vector<Field> m_fields;
    std::vector<Param> m_params;
    QStringList m_paramNames;
    std::vector<QVariant> m_row;
};
