#pragma once

#include "ui/framework/BaseTGViewCtrl.h"

#include <functional>

class TOvDialogs;
class Tdm_db;
struct TOvSession;
struct TOvGridColumn;

// The "Roles" panel beside the resource list: the shared roles, with a check for the followed
// resource's membership. Checking links or unlinks the resources (the resource list's selection)
// and the selected roles; resources dropped on a role are linked to it.
class TOvRoleViewCtrl : public TOvBaseTGViewCtrl
{
    Q_OBJECT

public:
    static constexpr qint64 SystemRoleId = 3;
    static const QString MembershipColumn;

    TOvRoleViewCtrl(Tdm_db &dm, TOvDialogs &dialogs, const TOvSession &session, QObject *parent = nullptr);

    // The resource whose memberships are shown; -1 none.
    qint64 resourceId() const { return m_resourceId; }
    void setResourceId(qint64 id);
    // The resources a membership change applies to (the resource list's selection); without one,
    // or when it gives none, the followed resource.
    void setResourceSelection(std::function<QList<qint64>()> selection)
    {
        m_resourceSelection = std::move(selection);
    }
    // Only drags from this widget are taken (the resource list's grid).
    void setResourceDragSource(QWidget *source) { m_dragSource = source; }
    static QList<TOvGridColumn> gridColumns();

    // Links (flag 1) or unlinks (0) every resource with every role in one batch, then announces it.
    void processLink(const QList<qint64> &resources, const QList<qint64> &roles, bool link);
    // The check cell or Space: toggles by the focused row's membership.
    void toggleMembership();

    int deletedEventCode() const override;
    bool isActive() const override;
    bool wantsEvent(const TOvEvent &event) const override;
    void eventReceived(const TOvEvent &event) override;
    void buildWhere() override;
    std::unique_ptr<TOvRecordEditor> createEditor() override;
    void beforeDelete() override;
    void actionNewUpdate(TOvCommandState &state) override;
    void actionEditUpdate(TOvCommandState &state) override;
    void actionDeleteUpdate(TOvCommandState &state) override;
    void actionRefreshUpdate(TOvCommandState &state) override;
    void actionDuplicateUpdate(TOvCommandState &state) override { state.enabled = false; }
    void keyDown(QKeyEvent *event) override;
    void checkBoxCellClicked(const QString &columnName) override;
    void dragOver(QDragMoveEvent *event, const TOvHitInfo &hit) override;
    void dragDrop(QDropEvent *event, const TOvHitInfo &hit) override;

private:
    void updateQuery();
    QList<qint64> targetResources() const;
    bool acceptsDrag(const QDropEvent *event, const TOvHitInfo &hit) const;

    Tdm_db &m_dm;
    TOvDialogs &m_dialogs;
    const TOvSession &m_session;
    qint64 m_resourceId = -1;
    std::function<QList<qint64>()> m_resourceSelection;
    QWidget *m_dragSource = nullptr;
};
