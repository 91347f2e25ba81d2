#pragma once

#include "widgets/tree/OvTreeSource.h"

#include <QString>
#include <QVariant>

class TFbTransaction;

// The nodes of a tree list from one SELECT in the read transaction: the children of a node are
// read when the tree asks for them ("where parent = :parent", ordered by parent and key).
class TOvQueryTreeSource : public TOvTreeSource
{
    Q_OBJECT

public:
    explicit TOvQueryTreeSource(TFbTransaction &transaction, QObject *parent = nullptr);
    ~TOvQueryTreeSource() override;

    // A SELECT without ORDER BY; takes effect at the next open().
    void setSelectSQL(const QString &select) { m_select = select; }
    const QString &selectSQL() const { return m_select; }
    void setKeyFieldName(const QString &name) { m_keyField = name; }
    void setParentFieldName(const QString &name) { m_parentField = name; }
    void setRootKey(const QVariant &key) { m_rootKey = key; }
    // A field of the select that is 0 for a node without children, so that the tree shows no
    // expand arrow there without reading the level below; unset: every node may have children.
    void setChildFlagFieldName(const QString &name) { m_childFlagField = name; }

    // Reads the field list; the tree then asks for the top level. Errors propagate.
    void open();
    void close();
    int statementCount() const { return m_statementCount; }

    QList<TOvFieldInfo> fields() const override { return m_fields; }
    QString keyFieldName() const override { return m_keyField; }
    QString parentFieldName() const override { return m_parentField; }
    QVariant rootKey() const override { return m_rootKey; }
    bool isOpen() const override { return m_open; }
    QList<TRow> children(const QVariant &parentKey) override;
    bool mayHaveChildren(const TRow &row) const override;
    QVariantList pathTo(const QVariant &key) override;
    QVariantList summaries(const QList<TOvSummaryRequest> &requests) override;

private:
    QString column(const QString &fieldName) const;

    TFbTransaction &m_transaction;
    QString m_select;
    QString m_keyField = QStringLiteral("ID");
    QString m_parentField = QStringLiteral("ID_PARENT");
    QVariant m_rootKey;
    QString m_childFlagField;
    QList<TOvFieldInfo> m_fields;
    bool m_open = false;
    int m_statementCount = 0;
};
