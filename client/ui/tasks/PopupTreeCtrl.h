#pragma once

#include "ui/tasks/TaskGroupCtrl.h"
#include "widgets/grid/OvGridView.h"

#include <QFrame>
#include <QPointer>

#include <memory>

class TFbTransaction;
class TNotifyLogCtrl;
class TOvDialogs;
class TOvEventManager;
class TOvQueryDataSet;
class TOvTreeList;
class Tdm_db;

// The group panel of the group picker: Enter and a double click pick the focused group, Esc
// closes without a pick. Read-only, it neither creates nor edits groups.
class TOvPopupGroupCtrl : public TOvTaskGroupCtrl
{
    Q_OBJECT

public:
    explicit TOvPopupGroupCtrl(QObject *parent = nullptr);

    void setPickHandler(std::function<void()> handler) { m_pick = std::move(handler); }
    void setCancelHandler(std::function<void()> handler) { m_cancel = std::move(handler); }
    void keyDown(QKeyEvent *event) override;
    void doubleClick() override;
    void actionEditUpdate(TOvCommandState &state) override;

private:
    std::function<void()> m_pick;
    std::function<void()> m_cancel;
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

    // The name of a group, empty when it no longer exists (deleted ones included).
    static QString groupName(TFbTransaction &transaction, qint64 groupId);

    // The change-log writer of the editor, used by the group commands.
    void setChangeLog(TNotifyLogCtrl *writer);
    // Late event bus (the editor gets its own after construction).
    void setEventManager(TOvEventManager *events);
    // New group and Edit disabled.
    void setReadOnly(bool on);
    bool readOnly() const { return m_ctrl->readOnly(); }

    // Shows the drop-down under the anchor (above it when the screen has no room below) with the
    // current group located.
    void popupAt(QWidget *anchor, qint64 currentGroupId);
    // Picks the focused group (what Enter and a double click do).
    void pickFocused();
    // Saves the layout and hides (also when the popup loses the mouse).
    void closePopup();

    TOvPopupGroupCtrl &controller() { return *m_ctrl; }
    TOvTreeList *tree() const { return m_tree; }

signals:
    void picked(qint64 groupId, const QString &name);
    // After every close, with or without a pick.
    void closed();

protected:
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void saveLayout();
    void restoreLayout(QWidget *anchor);
    void commandDone();

    TServices m_services;
    std::unique_ptr<TOvQueryDataSet> m_dataSet;
    std::unique_ptr<TOvPopupGroupCtrl> m_ctrl;
    QPointer<TOvTreeList> m_tree;
    bool m_saved = true;
    int m_commandDepth = 0;
    bool m_hiddenByCommand = false;
};
