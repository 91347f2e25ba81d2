#pragma once

#include "widgets/tree/OvTreeSource.h"

#include <QHash>

// A tree source over rows held in memory (key and parent fields), for small trees and tests.
// It counts how often children were asked for, so tests can see that branches load lazily.
class TOvMemoryTreeSource : public TOvTreeSource
{
    Q_OBJECT
public:
    TOvMemoryTreeSource(const QList<TOvFieldInfo> &fields, const QVariant &rootKey,
                        QObject *parent = nullptr);

    void setKeyFieldName(const QString &name) { m_keyField = name; }
    void setParentFieldName(const QString &name) { m_parentField = name; }
    // Replaces every row (a requery).
    void setRows(const QList<TRow> &rows);
    const QList<TRow> &rows() const { return m_rows; }
    void setOpen(bool open);

    QList<TOvFieldInfo> fields() const override { return m_fields; }
    QString keyFieldName() const override { return m_keyField; }
    QString parentFieldName() const override { return m_parentField; }
    QVariant rootKey() const override { return m_root; }
    bool isOpen() const override { return m_open; }
    QList<TRow> children(const QVariant &parentKey) override;
    bool mayHaveChildren(const TRow &row) const override;
    QVariantList pathTo(const QVariant &key) override;
    QVariantList summaries(const QList<TOvSummaryRequest> &requests) override;

    // Parents whose children were read, in order (tests).
    const QVariantList &childrenAsked() const { return m_asked; }

private:
    void index();

    QList<TOvFieldInfo> m_fields;
    QVariant m_root;
    QString m_keyField = QStringLiteral("ID");
    QString m_parentField = QStringLiteral("ID_PARENT");
    QList<TRow> m_rows;
    QHash<QString, QList<int>> m_byParent; // parent key text -> row indices
    QHash<QString, int> m_byKey;
    QVariantList m_asked;
    bool m_open = true;
};
