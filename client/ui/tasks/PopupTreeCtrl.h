#pragma once

#include "ui/tasks/TaskGroupCtrl.h"
#include "widgets/grid/OvGridView.h"

#include <QFrame>
#include <QPointer>

#include <memory>

class TFbTransaction;
class TOvDialogs;
class TOvEventManager;
class TOvQueryDataSet;
class TOvTreeList;
class Tdm_db;

// The group panel of the group picker: Enter and a double click pick the focused group.
class TOvPopupGroupCtrl : public TOvTaskGroupCtrl
{
    Q_OBJECT

public:
    explicit TOvPopupGroupCtrl(QObject *parent = nullptr);

    void setPickHandler(std::function<void()> handler) { m_pick = std::move(handler); }
    void keyDown(QKeyEvent *event) override;
    void doubleClick() override;

private:
    std::function<void()> m_pick;
};

// The drop-down of the task editor's group field: a tree of the groups under the root task with
// its own controller and dataset, New, Edit, Delete, Move Up, Move Down, Expand All and Collapse
// All. Its layout and size are kept in a file of their own.
class TPopupTreeCtrl : public QFrame
{
    Q_OBJECT

public:
    struct TServices
    {
        Tdm_db *db = nullptr;
        TOvEventManager *events = nullptr;
        TOvDialogs *dialogs = nullptr;
        qint64 userId = 0;
        QString layoutFile; // "PopupTaskTree.dsk" in the layout folder
    };

    explicit TPopupTreeCtrl(const TServices &services, QWidget *parent = nullptr);
    ~TPopupTreeCtrl() override;

    // The name of a group, empty when it no longer exists.
    static QString groupName(TFbTransaction &transaction, qint64 groupId);

    // Shows the drop-down under the anchor with the current group located.
    void popupAt(QWidget *anchor, qint64 currentGroupId);
    // Picks the focused group (what Enter and a double click do).
    void pickFocused();
    // Saves the layout and hides (also when the popup loses the mouse).
    void closePopup();

    TOvPopupGroupCtrl &controller() { return *m_ctrl; }
    TOvTreeList *tree() const { return m_tree; }

signals:
    void picked(qint64 groupId, const QString &name);

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void saveLayout();
    void restoreLayout();

    TServices m_services;
    std::unique_ptr<TOvQueryDataSet> m_dataSet;
    std::unique_ptr<TOvPopupGroupCtrl> m_ctrl;
    QPointer<TOvTreeList> m_tree;
    bool m_saved = true;
};
