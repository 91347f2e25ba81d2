#pragma once

#include <QAbstractItemModel>
#include <QIcon>
#include <QList>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

// The kind of in-place editor a row of the property grid offers for its value.
enum class TOvPropertyEditorKind
{
    None,      // a category row, or a row that only shows its value
    Text,      // line of text (max length per row)
    Spin,      // integer
    Check,     // boolean shown as a check box
    Date,      // date without time
    Time,      // time of day in hours and minutes
    Currency,  // amount of money (a floating number shown with two decimals)
    PickList,  // one value out of a list of items with pictures
    CheckList, // any number of values out of a list, in a drop-down
    Dialog     // a button that opens a dialog which edits the value
};

// One entry of a pick list or a check list.
struct TOvPropertyListItem
{
    QString value;
    QString caption;
    QIcon icon;
    bool checked = false;
};

// Rows of a vertical property grid: categories that fold, each holding value rows. Column 0 is
// the caption, column 1 the value. Rows are addressed by their unique name.
class TOvPropertyGridModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum TRole
    {
        NameRole = Qt::UserRole + 1,
        TagRole,
        KindRole,
        CategoryRole,
        VisibleRole,
        ReadOnlyRole,
        MaxLengthRole,
        MinimumRole,
        MaximumRole,
        PostAtOnceRole
    };

    explicit TOvPropertyGridModel(QObject *parent = nullptr);
    ~TOvPropertyGridModel() override;

    // A category at the top level; returns its index (the existing one when the name is taken).
    QModelIndex addCategory(const QString &name, const QString &caption, int tag = 0);
    // A value row under the named category (top level when empty), at position (-1 = last).
    QModelIndex addRow(const QString &category, const QString &name, const QString &caption,
                       TOvPropertyEditorKind kind, int tag = 0, int position = -1);
    bool removeRowByName(const QString &name);
    // Puts a row under another parent (empty = top level) at a position (-1 = last).
    bool moveRowTo(const QString &name, const QString &newParent, int position = -1);
    void clearRows();

    QModelIndex indexOfName(const QString &name, int column = 0) const;
    bool contains(const QString &name) const { return indexOfName(name).isValid(); }
    QStringList rowNames() const; // every row, depth first
    QString nameAt(const QModelIndex &index) const;
    QString parentName(const QString &name) const;

    QString caption(const QString &name) const;
    void setCaption(const QString &name, const QString &caption);
    int tag(const QString &name) const;
    void setTag(const QString &name, int tag);
    TOvPropertyEditorKind editorKind(const QString &name) const;
    void setEditorKind(const QString &name, TOvPropertyEditorKind kind);
    bool isCategory(const QString &name) const;
    bool isRowVisible(const QString &name) const;
    void setRowVisible(const QString &name, bool visible);
    bool isReadOnly(const QString &name) const;
    void setReadOnly(const QString &name, bool readOnly);
    int maxLength(const QString &name) const;
    void setMaxLength(const QString &name, int maxLength);
    void setRange(const QString &name, int minimum, int maximum);
    // A text or spin row that posts every keystroke or step instead of on leaving the editor.
    void setPostAtOnce(const QString &name, bool atOnce);
    bool isExpanded(const QString &name) const;
    void setExpanded(const QString &name, bool expanded);

    // The value: QString (text), int (spin), bool (check), QDate (date), QTime (time), double
    // (currency), the item value (pick list), QStringList of checked item values (check list);
    // a null QVariant is "no value".
    QVariant value(const QString &name) const;
    bool setValue(const QString &name, const QVariant &value);
    QList<TOvPropertyListItem> items(const QString &name) const;
    void setItems(const QString &name, const QList<TOvPropertyListItem> &items);
    // A text shown instead of the one made from the value (for values edited in dialogs).
    void setDisplayText(const QString &name, const QString &text);
    void clearDisplayText(const QString &name);
    QString displayText(const QString &name) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // The value of a row changed through the model (an editor or setValue).
    void valueChanged(const QString &name);
    void rowVisibilityChanged(const QString &name);
    void expandedChanged(const QString &name, bool expanded);

private:
    struct TNode;
    TNode *nodeOf(const QModelIndex &index) const;
    TNode *find(const QString &name) const;
    QModelIndex indexOfNode(const TNode *node, int column = 0) const;
    void changed(TNode *node, const QList<int> &roles = {});
    QString textOf(const TNode *node) const;

    std::unique_ptr<TNode> m_root;
};
