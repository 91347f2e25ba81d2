#pragma once

#include "widgets/grid/OvRowSource.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

// The nodes of a tree list: rows with a key field and a parent field. Children are read when
// their parent is first expanded (or located), never all at once unless the source is small.
class TOvTreeSource : public QObject
{
    Q_OBJECT
public:
    using TRow = QVariantList; // one value per field, in fields() order

    explicit TOvTreeSource(QObject *parent = nullptr) : QObject(parent) {}
    ~TOvTreeSource() override = default;

    virtual QList<TOvFieldInfo> fields() const = 0;
    int fieldIndex(const QString &name) const; // case-insensitive, -1 when missing
    virtual QString keyFieldName() const { return QStringLiteral("ID"); }
    virtual QString parentFieldName() const { return QStringLiteral("ID_PARENT"); }
    // The parent value of the top-level nodes (the root itself is not shown).
    virtual QVariant rootKey() const = 0;
    virtual bool isOpen() const = 0;

    // The direct children of a node, in the source's order (the tree sorts them itself when
    // its columns are sorted).
    virtual QList<TRow> children(const QVariant &parentKey) = 0;
    // Whether a node may have children, asked before they are read (the expand arrow); the
    // default says yes, and a node turns out empty when expanded.
    virtual bool mayHaveChildren(const TRow &row) const;
    // The keys from a top-level node down to the node with key (key last); empty when it is
    // not in the tree. Locate uses it to read only the branches on the way.
    virtual QVariantList pathTo(const QVariant &key) = 0;

    // Aggregates over every node; see TOvRowSource::summaries().
    virtual QVariantList summaries(const QList<TOvSummaryRequest> &requests);

Q_SIGNALS:
    // Around a re-read (the owner's refresh); every node read before is void after requeried().
    void aboutToRequery();
    void requeried();
};
