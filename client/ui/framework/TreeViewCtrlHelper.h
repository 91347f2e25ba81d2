#pragma once

#include "ui/framework/WidgetViewCtrlHelper.h"
#include "widgets/tree/OvTreeList.h"

class TOvQueryTreeSource;

#include <memory>

// Drives a tree list for a controller: nodes bound by key and parent field under a root value,
// focus and selection, footer, preview, auto width, expand and collapse, layout, export, print.
class TTreeViewCtrlHelper : public TWidgetViewCtrlHelper<TOvTreeList>
{
    Q_OBJECT

public:
    explicit TTreeViewCtrlHelper(TOvBaseTGViewCtrl &controller);
    ~TTreeViewCtrlHelper() override;

    TOvTreeList *tree() const { return m_view; }
    // Routes the tree's events to the controller; null detaches.
    void setTree(TOvTreeList *tree);
    // The parent value of the top-level nodes (task trees use the root task id).
    QVariant rootValue() const { return m_rootValue; }
    void setRootValue(const QVariant &value) { m_rootValue = value; }
    QString parentFieldName() const { return m_parentFieldName; }
    void setParentFieldName(const QString &name) { m_parentFieldName = name; }
    // The select's field that tells whether a node has children (see TOvQueryTreeSource).
    QString childFlagFieldName() const { return m_childFlagFieldName; }
    void setChildFlagFieldName(const QString &name) { m_childFlagFieldName = name; }

    void updateExpandAll(TOvCommandState &state) override;
    // Nodes load by parent: ORDER BY parent field, key field.
    void buildOrderBy() override;
    void refresh() override;

    bool locate(qint64 id, bool select) override;
    qint64 neighbourId(qint64 id, int offset) const override;

    QString treeName() const;
    // The nodes, read through the controller's dataset statement.
    TOvQueryTreeSource *source() const { return m_source.get(); }

protected:
    QString layoutName() const override { return treeName(); }

private:
    std::unique_ptr<TOvQueryTreeSource> m_source;
    QVariant m_rootValue;
    QString m_parentFieldName = QStringLiteral("ID_PARENT");
    QString m_childFlagFieldName;
    qint64 m_lastFocusedId = -1;
    bool m_inFocusChange = false;
};
