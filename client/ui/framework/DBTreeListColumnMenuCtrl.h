#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QMenu;
class TOvTreeList;

// The column menu of a tree list: one check item per column, rebuilt each time it opens.
class TDBTreeListColumnMenuCtrl : public QObject
{
    Q_OBJECT

public:
    explicit TDBTreeListColumnMenuCtrl(TOvTreeList *tree, QObject *parent = nullptr);

    TOvTreeList *tree() const { return m_tree; }
    void setTree(TOvTreeList *tree) { m_tree = tree; }
    void addMenu(QMenu *menu);
    void fill(QMenu &menu);

private:
    QPointer<TOvTreeList> m_tree;
    QList<QPointer<QMenu>> m_menus;
};
