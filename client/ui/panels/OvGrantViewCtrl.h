#pragma once

#include "ui/framework/BaseTGViewCtrl.h"

#include <QList>

class TOvDialogs;
class Tdm_db;
struct TOvSession;
struct TOvGridColumn;

// The "Permissions" panel of the bottom dock site: for the focused item, every access group
// with what it may do there (view, create, edit, delete, set permissions), each shown as denied
// or allowed, by the item's own setting or by an ancestor's. "Allow", "Deny" and "Inherited
// From Parent" write the item's own settings for the focused cell or the selected cells.
class TOvGrantViewCtrl : public TOvBaseTGViewCtrl
{
    Q_OBJECT

public:
    static constexpr int CommandByParent = 201;
    static constexpr int CommandGrant = 202;
    static constexpr int CommandRevoke = 203;

    // Codes of a right cell: what the database resolves for the group on the item.
    enum TGrantCode
    {
        DenyByParent = 0,
        AllowByParent = 1,
        Deny = 2,
        Allow = 3
    };
    // Right codes of the columns (their tags).
    enum TRight
    {
        RightCreate = 1,
        RightEdit = 2,
        RightDelete = 3,
        RightEditGrant = 4,
        RightView = 5
    };
    static constexpr qint64 UnlimitedGroupId = 3;
    static constexpr int TaskGroupType = 1;

    static constexpr const char *NoRightsText =
        "You don't have privileges to change permissions of this item.";
    static constexpr const char *ChangedMeanwhileText =
        "The permissions of this item were changed by another user meanwhile.\nThe panel shows them "
        "now; check them and repeat your change.";

    // One right cell: group, right and what the panel shows for it.
    struct TCell
    {
        qint64 groupId = 0;
        int right = 0;
        int shown = 0;
        bool isDefault = false;
        bool ownGroup = false; // the signed-in resource's personal group
        friend bool operator==(const TCell &, const TCell &) = default;
    };

    TOvGrantViewCtrl(Tdm_db &dm, TOvDialogs &dialogs, const TOvSession &session, QObject *parent = nullptr);

    static QList<TOvGridColumn> gridColumns();
    static QString codeText(int code);
    // Column name of a right; empty for an unknown right.
    static QString rightColumn(int right);

    // Whether the signed-in resource may set permissions on the shown item (as last read).
    bool canEditGrant() const { return m_canEditGrant; }
    // Type of the shown item (0 none).
    int shownItemType() const { return m_itemType; }

    // The focused cell; groupId 0 when no right cell is focused.
    TCell focusedCell() const;
    // The selected right cells (the focused cell is counted when selected).
    QList<TCell> selectedCells() const;
    // Whether cells are selected beyond the focused one alone.
    bool hasCellSelection() const;
    // Focuses (and with select, selects only) the cell of group and right.
    bool focusCell(qint64 groupId, int right, bool select = true);
    // Adds the cell of group and right to the selection.
    void selectCell(qint64 groupId, int right);

    void byParent();
    // value 1 allows, 0 denies.
    void setGrant(int value);

    int deletedEventCode() const override;
    bool isActive() const override;
    bool wantsEvent(const TOvEvent &event) const override;
    void eventReceived(const TOvEvent &event) override;
    void loadTaskCaption(qint64 taskId) override;
    void afterTaskChanged() override;
    void buildWhere() override;
    void beginRefresh() override;
    void endRefresh() override;
    void widgetAttached() override;
    void customDrawGridCell(int sourceRow, const TOvGridColumn &column, TOvCellStyle &style) override;
    void actionNewUpdate(TOvCommandState &state) override { state.enabled = false; }
    void actionEditUpdate(TOvCommandState &state) override { state.enabled = false; }
    void actionDeleteUpdate(TOvCommandState &state) override { state.enabled = false; }
    void actionDuplicateUpdate(TOvCommandState &state) override { state.enabled = false; }
    void doubleClick() override {}

private:
    void updateQuery();
    // The type of the item and whether the signed-in resource may set permissions on it.
    void readItem(qint64 taskId);
    void updateCreateColumn();
    // What every command needs: an item, the right to set permissions, a focused right cell of
    // a group other than one's own.
    bool commandBase(TCell &focused) const;
    void byParentUpdate(TOvCommandState &state) const;
    void grantUpdate(TOvCommandState &state, int value) const;
    // Groups no command of the panel changes: the administrators', 'Unlimited' and one's own.
    bool isProtected(const TCell &cell) const;
    // Runs the statements of the cells after checking that the item's settings of those cells
    // are still those the panel shows; true when written.
    bool writeCells(const QList<TCell> &cells, int value);
    static int expectedSetting(int shown); // -1 none, else IS_DATA

    Tdm_db &m_dm;
    const TOvSession &m_session;
    bool m_canEditGrant = false;
    int m_itemType = 0;
    // The cells to select again after a refresh.
    TCell m_keptFocus;
    QList<TCell> m_keptSelection;
};
