#pragma once

#include "widgets/grid/OvGridTypes.h"
#include "widgets/grid/OvViewModel.h"
#include "widgets/tree/OvTreeSource.h"

#include <QHash>
#include <QPointer>
#include <QVector>

#include <functional>

// The tree list's item model: nodes read from a TOvTreeSource a level at a time, when a node
// is first expanded (Qt's fetchMore), and kept until the next reload.
class TOvTreeModel : public TOvViewModel
{
    Q_OBJECT
public:
    using TRow = TOvTreeSource::TRow;
    using TCellStyleHook =
        std::function<void(const TRow &row, const TOvGridColumn &column, TOvCellStyle &style)>;
    using TDisplayTextHook = std::function<QString(const TRow &row, const TOvGridColumn &column,
                                                   const QVariant &value, const QString &text)>;
    using TNodeIconHook = std::function<QIcon(const TRow &row, bool expanded)>;
    using TCompareHook = std::function<int(const TRow &a, const TRow &b, const QList<TOvColumnSort> &sort)>;

    TOvTreeModel(const QList<TOvGridColumn> &columns, QObject *parent = nullptr);

    void setSource(TOvTreeSource *source);
    TOvTreeSource *source() const { return m_source; }
    void columnsChanged() override;
    // Reads the top level again; every node read before is gone.
    void reload();
    // Orders loaded children again after a change of the sort or the compare hook.
    void resort();

    TCellStyleHook styleHook;
    TDisplayTextHook textHook;
    TNodeIconHook iconHook;
    TCompareHook compareHook;
    QList<TOvColumnSort> sort;
    QString previewField;
    int iconColumn = 0;
    std::function<bool(const QModelIndex &)> isExpanded;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The item of a key among the nodes read; invalid when not read.
    QModelIndex indexOfKey(const QVariant &key) const;
    // Reads the branches down to the key and gives its item.
    QModelIndex loadPathTo(const QVariant &key);
    TRow rowOf(const QModelIndex &index) const;
    QVariant keyOfIndex(const QModelIndex &index) const;
    QVariant parentKeyOf(const QVariant &key) const;
    int fieldIndex(const QString &name) const { return m_source ? m_source->fieldIndex(name) : -1; }
    // Reads every branch.
    void loadAll();
    bool isLoaded(const QModelIndex &index) const;

private:
    struct TNode
    {
        TRow row;
        QVariant key;
        int parent = -1;
        int position = 0;
        QVector<int> children;
        bool loaded = false;
        bool mayHaveChildren = true;
    };

    void resolveFields();
    void finishReset();
    int nodeOf(const QModelIndex &index) const;
    QModelIndex indexOfNode(int node, int column = 0) const;
    QVector<int> addNodes(const QList<TRow> &rows, int parent);
    void sortList(QVector<int> &list) const;
    void renumber(const QVector<int> &list);
    int depthOf(int node) const;

    QPointer<TOvTreeSource> m_source;
    QVector<TNode> m_nodes;
    QVector<int> m_top;
    QHash<QString, int> m_byKey;
    QVector<int> m_columnFields;
    int m_keyField = -1;
    int m_previewField = -1;
    bool m_announcingReset = false;
    // While an insertion is announced, requests for further children queue here (node ids).
    bool m_announcingInsert = false;
    QVector<int> m_pendingFetches;
};
