#include "ui/editors/TableCheckController.h"

#include "ui/editors/TableCheckData.h"

#include <QAction>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>

namespace {
// The view frames the focused cell only, which in the narrow check column is a stray sliver
// beside the box. Rows are what the keyboard moves between, so the frame goes round the row.
class TRowFocusDelegate : public QStyledItemDelegate
{
public:
    explicit TRowFocusDelegate(QTableView &view) : QStyledItemDelegate(&view), m_view(view) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem cell(option);
        cell.state &= ~QStyle::State_HasFocus;
        QStyledItemDelegate::paint(painter, cell, index);

        const bool viewFocused = m_view.hasFocus() || m_view.viewport()->hasFocus();
        if (!viewFocused || index.row() != m_view.currentIndex().row())
            return;
        const QAbstractItemModel *model = index.model();
        QStyleOptionFocusRect frame;
        frame.initFrom(&m_view);
        frame.state =
            option.state | QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange | QStyle::State_Item;
        frame.rect = m_view.visualRect(model->index(index.row(), 0))
                         .united(m_view.visualRect(model->index(index.row(), model->columnCount() - 1)));
        frame.backgroundColor = option.palette.color(
            option.state & QStyle::State_Selected ? QPalette::Highlight : QPalette::Base);
        // Each cell draws its part of the one frame.
        painter->save();
        painter->setClipRect(option.rect, Qt::IntersectClip);
        m_view.style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, painter, &m_view);
        painter->restore();
    }

private:
    QTableView &m_view;
};
} // namespace

TTableCheckController::TTableCheckController(TTableCheckData &data, QTableView &view, QObject *parent)
    : QObject(parent), m_data(data), m_view(view)
{
    view.setModel(&data);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setSelectionMode(QAbstractItemView::SingleSelection);
    view.setEditTriggers(QAbstractItemView::NoEditTriggers);
    view.verticalHeader()->hide();
    view.verticalHeader()->setDefaultSectionSize(view.fontMetrics().height() + 8);
    view.setShowGrid(false);
    view.setAlternatingRowColors(true);
    view.setWordWrap(false);
    view.setItemDelegate(new TRowFocusDelegate(view));
    QHeaderView *header = view.horizontalHeader();
    header->setHighlightSections(false);
    header->setSectionResizeMode(QHeaderView::Stretch);
    header->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header->setMinimumSectionSize(view.fontMetrics().horizontalAdvance(QStringLiteral("MMM")));
    view.setContextMenuPolicy(Qt::ActionsContextMenu);

    m_checkAll = new QAction(QIcon::fromTheme(QStringLiteral("checkbox")), tr("Check All"), &view);
    m_uncheckAll = new QAction(QIcon::fromTheme(QStringLiteral("edit-clear")), tr("Uncheck All"), &view);
    m_checkAll->setObjectName(QStringLiteral("actionCheckAll"));
    m_uncheckAll->setObjectName(QStringLiteral("actionUncheckAll"));
    connect(m_checkAll, &QAction::triggered, this, [this] { m_data.setAllChecked(true); });
    connect(m_uncheckAll, &QAction::triggered, this, [this] { m_data.setAllChecked(false); });
    view.addAction(m_checkAll);
    view.addAction(m_uncheckAll);
    view.installEventFilter(this);
}

bool TTableCheckController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_view && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
            const QModelIndex current = m_view.currentIndex();
            if (current.isValid()) {
                const bool checked = m_data.visibleRow(current.row()).checked;
                m_data.setChecked(current.row(), !checked);
            }
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
