#pragma once

#include "ui/tasks/BaseTaskViewCtrl.h"

#include <QList>
#include <QSet>

// What the task tree and the task group panels share: the tree of groups (and tasks) under the
// root task, sub-task counts, node pictures, sibling order, moves by drag and drop and the
// expanded groups kept per database and user.
class TOvBaseTaskTreeViewCtrl : public TOvBaseTaskViewCtrl
{
    Q_OBJECT

public:
    explicit TOvBaseTaskTreeViewCtrl(QObject *parent = nullptr);

    // Attaches the tree rooted at the root task.
    void attachTaskTree(TOvTreeList *tree);

    // The per-database, per-user section of the expanded groups.
    const QString &sessionSettingsKey() const { return m_sessionKey; }
    void setSessionSettingsKey(const QString &key) { m_sessionKey = key; }
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool on) { m_readOnly = on; }

    // The expanded groups as stored: the sorted ids, counted, in the archive's integers, Base64.
    static QString encodeExpanded(QList<qint64> ids);
    static QList<qint64> decodeExpanded(const QString &text);
    // Sub-task count expressions of a view and user.
    static QString subtaskCountExpression(const QString &view, qint64 userId, qint64 rootId = -1);
    static QString subtaskCountAllExpression(const QString &view, qint64 userId, qint64 rootId = -1);
    // 1 when a node has a child the user may see (of the item type given, or any), else 0:
    // the expand arrow, known without reading the level below.
    static QString hasChildrenExpression(const QString &view, qint64 userId, qint64 rootId = -1,
                                         int childType = 0);
    static constexpr const char *HasChildrenField = "HAS_CHILDREN";

    // Picture of a node: 0 closed group, 1 open group, 2 task.
    virtual int nodeImageIndex(const QVariantList &row, bool expanded) const;
    virtual void customStyleHook() {}
    virtual void actionNewGroupExecute();
    virtual void actionNewGroupUpdate(TOvCommandState &state);

    // The move remembered by a drop, run once the drag has finished.
    bool hasPendingMove() const { return m_pendingTarget > 0; }
    void runPendingMove();
    // Where the drop asks for the pending move to run (the main window's deferred message);
    // unset: the event loop runs it.
    void setPendingMovePoster(std::function<void()> poster) { m_postPendingMove = std::move(poster); }

    // Sibling order: tasks by the sorted columns, groups before tasks, else manual order.
    int compareRows(const QVariantList &a, const QVariantList &b, const QList<TOvColumnSort> &sort) const;

    qint64 parentForNew() override;
    int editorItemType() override;
    // Ctrl++ (or Ctrl+=) and Ctrl+- expand and collapse the whole tree where no window command
    // takes the keys first (the group panels).
    void keyDown(QKeyEvent *event) override;
    void dragOver(QDragMoveEvent *event, const TOvHitInfo &hit) override;
    void dragDrop(QDropEvent *event, const TOvHitInfo &hit) override;
    void actionMoveUpExecute() override;
    void actionMoveUpUpdate(TOvCommandState &state) override;
    void actionMoveDownExecute() override;
    void actionMoveDownUpdate(TOvCommandState &state) override;
    void endRefresh() override;
    void saveLayout(QSettings &file) override;
    void restoreLayout(QSettings &file) override;
    void customDrawTreeCell(const QVariantList &row, const TOvGridColumn &column,
                            TOvCellStyle &style) override;
    QWidget *widgetControl() const override;

protected:
    void buildFieldList() override;
    // The item type the tree shows below a group, 0 for every type.
    virtual int childItemType() const { return 0; }
    void afterMove(const QList<qint64> &ids) override;
    // The sibling of the focused item in a direction with the same item type, or -1.
    qint64 sameTypeSibling(int offset) const;
    // Whether a drop of these ids over the hit node is taken.
    bool acceptsDrop(const QList<qint64> &ids, const TOvHitInfo &hit) const;
    void applyExpanded(const QList<qint64> &ids);

private:
    QString m_sessionKey;
    bool m_readOnly = false;
    qint64 m_pendingTarget = -1;
    QList<qint64> m_pendingIds;
    std::function<void()> m_postPendingMove;
    std::optional<QList<qint64>> m_expandedToApply;
};
