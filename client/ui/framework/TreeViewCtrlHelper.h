#pragma once

#include "ui/framework/BaseViewCtrlHelper.h"
#include "widgets/tree/OvTreeList.h"

class TOvQueryTreeSource;

#include <QPointer>

#include <memory>
#include <optional>

// Drives a tree list for a controller: nodes bound by key and parent field under a root value,
// focus and selection, footer, preview, auto width, expand and collapse, layout, export, print.
class TTreeViewCtrlHelper : public TBaseViewCtrlHelper
{
    Q_OBJECT

public:
    explicit TTreeViewCtrlHelper(TOvBaseTGViewCtrl &controller);
    ~TTreeViewCtrlHelper() override;

    TOvTreeList *tree() const { return m_tree; }
    // Routes the tree's events to the controller; null detaches.
    void setTree(TOvTreeList *tree);
    // The parent value of the top-level nodes (task trees use the root task id).
    QVariant rootValue() const { return m_rootValue; }
    void setRootValue(const QVariant &value) { m_rootValue = value; }
    QString parentFieldName() const { return m_parentFieldName; }
    void setParentFieldName(const QString &name) { m_parentFieldName = name; }

    void toggleAutoWidth() override;
    void updateAutoWidth(TOvCommandState &state) override;
    void togglePreview() override;
    void updatePreview(TOvCommandState &state) override;
    void expandAll() override;
    void updateExpandAll(TOvCommandState &state) override;
    void toggleFooter() override;
    void updateFooter(TOvCommandState &state) override;
    bool exportToExcel(const QString &fileName, QString *error = nullptr) override;
    bool exportToHTML(const QString &fileName, QString *error = nullptr) override;
    bool isOverRecord() const override;
    bool isOverEmptyArea() const override;
    // Nodes load by parent: ORDER BY parent field, key field.
    void buildOrderBy() override;
    void refresh() override;

    QWidget *widget() const override;
    qint64 focusedId() const override;
    QVariant focusedValue(const QString &fieldName) const override;
    QList<qint64> selectedIds() const override;
    int selectedCount() const override;
    bool isSelected(qint64 id) const override;
    void selectIds(const QList<qint64> &ids) override;
    void clearSelection() override;
    bool locate(qint64 id, bool select) override;
    qint64 neighbourId(qint64 id, int offset) const override;
    void beginUpdate() override;
    void endUpdate() override;
    void saveState() override;
    void restoreState() override;
    void collapseAll() override;
    void bestFit() override;
    void saveLayout(QSettings &file) const override;
    void restoreLayout(QSettings &file) override;
    void print(QPrinter &printer) override;

    QString treeName() const;
    // The nodes, read through the controller's dataset statement.
    TOvQueryTreeSource *source() const { return m_source.get(); }

private:
    QPointer<TOvTreeList> m_tree;
    std::unique_ptr<TOvQueryTreeSource> m_source;
    std::optional<TOvHitInfo> m_pendingHit;
    QList<QMetaObject::Connection> m_connections;
    TOvTreeViewState m_state;
    QVariant m_rootValue;
    QString m_parentFieldName = QStringLiteral("ID_PARENT");
    qint64 m_lastFocusedId = -1;
    bool m_inFocusChange = false;
};
