#include "ui/editors/TableCheckController.h"

#include "ui/editors/TableCheckData.h"

#include <QAction>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QTableView>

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
