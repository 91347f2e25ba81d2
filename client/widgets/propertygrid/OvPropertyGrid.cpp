#include "widgets/propertygrid/OvPropertyGrid.h"

#include "widgets/propertygrid/OvPropertyGridDelegate.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSettings>
#include <QTimer>

namespace {
constexpr int MinimumHeaderWidth = 30;
const QString RowHeaderWidthKey = QStringLiteral("RowHeaderWidth");
} // namespace

TOvPropertyGrid::TOvPropertyGrid(QWidget *parent)
    : QTreeView(parent), m_model(new TOvPropertyGridModel(this)),
      m_delegate(new TOvPropertyGridDelegate(this))
{
    setModel(m_model);
    setItemDelegate(m_delegate);
    setHeaderHidden(true);
    header()->setStretchLastSection(true);
    header()->setSectionResizeMode(0, QHeaderView::Interactive);
    header()->setMinimumSectionSize(MinimumHeaderWidth);
    setColumnWidth(0, 140);
    // The value column takes what the caption column leaves; nothing scrolls sideways.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Bringing an edited value into view would still shift the rows sideways and cut off the
    // category captions on the left.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value != 0)
            horizontalScrollBar()->setValue(0);
    });
    header()->setMinimumSectionSize(MinimumHeaderWidth);
    setIndentation(14);
    setRootIsDecorated(true);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setExpandsOnDoubleClick(true);
    viewport()->setMouseTracking(true);

    connect(m_delegate, &TOvPropertyGridDelegate::editorPreparing, this, &TOvPropertyGrid::editorPreparing);
    connect(m_delegate, &TOvPropertyGridDelegate::dialogRequested, this,
            [this](const QString &name, QWidget *editor) {
                if (openDialog(name, editor))
                    if (auto index = m_model->indexOfName(name, 1); index.isValid())
                        m_delegate->setEditorData(editor, index);
            });
    connect(m_model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &parent, int, int) { syncRows(parent); });
    connect(m_model, &QAbstractItemModel::rowsMoved, this, [this] { syncRows(); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { syncRows(); });
    connect(m_model, &TOvPropertyGridModel::rowVisibilityChanged, this, [this](const QString &name) {
        const QModelIndex index = m_model->indexOfName(name);
        setRowHidden(index.row(), index.parent(), !m_model->isRowVisible(name));
    });
    connect(m_model, &TOvPropertyGridModel::expandedChanged, this,
            [this](const QString &name, bool expanded) {
                if (!m_syncing)
                    setExpanded(m_model->indexOfName(name), expanded);
            });
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex &index) {
        if (!m_syncing)
            m_model->setExpanded(m_model->nameAt(index), true);
    });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex &index) {
        if (!m_syncing)
            m_model->setExpanded(m_model->nameAt(index), false);
    });
    // A value row edited from outside shows the new value in its open editor.
    connect(m_model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &from, const QModelIndex &) {
                QWidget *editor = m_delegate->openEditor();
                const QModelIndex current = currentIndex();
                if (editor && current.isValid() && current.parent() == from.parent() &&
                    current.row() == from.row() && editor->isVisible() && !editor->hasFocus() &&
                    !editor->isAncestorOf(focusWidget()))
                    m_delegate->setEditorData(editor, current.siblingAtColumn(1));
            });
}

void TOvPropertyGrid::syncRows(const QModelIndex &parent)
{
    m_syncing = true;
    for (int row = 0; row < m_model->rowCount(parent); ++row) {
        const QModelIndex index = m_model->index(row, 0, parent);
        const QString name = m_model->nameAt(index);
        setRowHidden(row, parent, !m_model->isRowVisible(name));
        if (m_model->isCategory(name)) {
            setFirstColumnSpanned(row, parent, true);
            setExpanded(index, m_model->isExpanded(name));
            syncRows(index);
        }
    }
    m_syncing = false;
}

int TOvPropertyGrid::rowHeaderWidth() const
{
    return columnWidth(0);
}

void TOvPropertyGrid::setRowHeaderWidth(int width)
{
    setColumnWidth(0, std::max(MinimumHeaderWidth, width));
}

bool TOvPropertyGrid::openDialog(const QString &name, QWidget *anchor)
{
    if (!m_dialogHandler || m_model->editorKind(name) != TOvPropertyEditorKind::Dialog ||
        m_model->isReadOnly(name))
        return false;
    emit editorPreparing(name);
    return m_dialogHandler(name, anchor ? anchor : this);
}

void TOvPropertyGrid::postEditor()
{
    if (QWidget *editor = openEditor())
        commitData(editor);
}

QWidget *TOvPropertyGrid::openEditor() const
{
    QWidget *editor = m_delegate->openEditor();
    return editor && state() == QAbstractItemView::EditingState ? editor : nullptr;
}

void TOvPropertyGrid::closeOpenEditor()
{
    if (QWidget *editor = openEditor())
        QTreeView::closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

void TOvPropertyGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem) {
        const bool forward = hint == QAbstractItemDelegate::EditNextItem;
        // The next value row in the direction of the key, skipping categories and hidden rows.
        QModelIndex at = currentIndex().siblingAtColumn(0);
        QModelIndex target;
        for (;;) {
            at = forward ? indexBelow(at) : indexAbove(at);
            if (!at.isValid())
                break;
            if (!at.data(TOvPropertyGridModel::CategoryRole).toBool() &&
                (m_model->flags(at.siblingAtColumn(1)) & Qt::ItemIsEditable)) {
                target = at.siblingAtColumn(1);
                break;
            }
        }
        if (!target.isValid()) {
            QTreeView::closeEditor(editor, QAbstractItemDelegate::NoHint);
            focusNextPrevChild(forward);
            return;
        }
        QTreeView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        setCurrentIndex(target);
        if (state() != QAbstractItemView::EditingState)
            edit(target);
        return;
    }
    QTreeView::closeEditor(editor, hint);
}

bool TOvPropertyGrid::editRow(const QString &name)
{
    const QModelIndex index = m_model->indexOfName(name, 1);
    if (!index.isValid() || !(m_model->flags(index) & Qt::ItemIsEditable))
        return false;
    setCurrentIndex(index);
    if (state() != QAbstractItemView::EditingState)
        edit(index);
    return state() == QAbstractItemView::EditingState;
}

QString TOvPropertyGrid::currentRowName() const
{
    return m_model->nameAt(currentIndex());
}

void TOvPropertyGrid::saveLayout(QSettings &settings) const
{
    settings.beginGroup(objectName());
    for (const QString &name : m_model->rowNames())
        if (m_model->isCategory(name))
            settings.setValue(name, m_model->isExpanded(name));
    settings.setValue(RowHeaderWidthKey, rowHeaderWidth());
    settings.endGroup();
}

void TOvPropertyGrid::restoreLayout(QSettings &settings)
{
    settings.beginGroup(objectName());
    for (const QString &name : m_model->rowNames())
        if (m_model->isCategory(name))
            m_model->setExpanded(name, settings.value(name, m_model->isExpanded(name)).toBool());
    bool ok = false;
    const int width = settings.value(RowHeaderWidthKey).toInt(&ok);
    if (ok && width > 0)
        setRowHeaderWidth(width);
    settings.endGroup();
}

bool TOvPropertyGrid::saveLayoutToFile(const QString &iniPath) const
{
    QSettings settings(iniPath, QSettings::IniFormat);
    saveLayout(settings);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

void TOvPropertyGrid::restoreLayoutFromFile(const QString &iniPath)
{
    QSettings settings(iniPath, QSettings::IniFormat);
    restoreLayout(settings);
}

void TOvPropertyGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // The caption is not edited: focus goes to the value of a row.
    if (current.isValid() && current.column() == 0 &&
        !current.data(TOvPropertyGridModel::CategoryRole).toBool()) {
        const QPersistentModelIndex value = current.siblingAtColumn(1);
        QTimer::singleShot(0, this, [this, value] {
            if (value.isValid() && currentIndex().siblingAtColumn(1) == value)
                setCurrentIndex(value);
        });
    }
    QTreeView::currentChanged(current, previous);
}

void TOvPropertyGrid::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    const bool category = current.data(TOvPropertyGridModel::CategoryRole).toBool();
    if (category) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            setExpanded(current.siblingAtColumn(0), !isExpanded(current.siblingAtColumn(0)));
            return;
        case Qt::Key_Plus:
            expand(current.siblingAtColumn(0));
            return;
        case Qt::Key_Minus:
            collapse(current.siblingAtColumn(0));
            return;
        default:
            break;
        }
    } else if (current.isValid() && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) &&
               state() != QAbstractItemView::EditingState) {
        // Left and right stay on the value; Ctrl widens or narrows the caption column.
        if (event->modifiers() & Qt::ControlModifier) {
            setRowHeaderWidth(rowHeaderWidth() + (event->key() == Qt::Key_Right ? 10 : -10));
            return;
        }
    } else if (current.isValid() && current.column() == 1 && state() != QAbstractItemView::EditingState &&
               (event->key() == Qt::Key_F4 ||
                (event->key() == Qt::Key_Down && event->modifiers() & Qt::AltModifier))) {
        const QString name = m_model->nameAt(current);
        if (m_model->editorKind(name) == TOvPropertyEditorKind::Dialog) {
            openDialog(name);
            return;
        }
        if (editRow(name)) {
            QKeyEvent again(event->type(), event->key(), event->modifiers());
            QCoreApplication::sendEvent(m_delegate->openEditor(), &again);
            return;
        }
    }
    QTreeView::keyPressEvent(event);
}

bool TOvPropertyGrid::nearColumnEdge(int x) const
{
    return std::abs(x - columnViewportPosition(1)) <= 3;
}

bool TOvPropertyGrid::viewportEvent(QEvent *event)
{
    // The caption column is resized by dragging its right edge, as a header would allow.
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && nearColumnEdge(int(mouse->position().x()))) {
            m_dragging = true;
            return true;
        }
        break;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const int x = int(mouse->position().x());
        if (m_dragging) {
            setRowHeaderWidth(x - columnViewportPosition(0));
            return true;
        }
        if (nearColumnEdge(x))
            viewport()->setCursor(Qt::SplitHCursor);
        else
            viewport()->unsetCursor();
        break;
    }
    case QEvent::MouseButtonRelease:
        if (m_dragging) {
            m_dragging = false;
            return true;
        }
        break;
    default:
        break;
    }
    return QTreeView::viewportEvent(event);
}

void TOvPropertyGrid::drawBranches(QPainter *painter, const QRect &rect, const QModelIndex &index) const
{
    // Categories get the fold mark; value rows a plain band so that their captions line up.
    if (index.data(TOvPropertyGridModel::CategoryRole).toBool())
        painter->fillRect(rect, palette().brush(QPalette::Button));
    QTreeView::drawBranches(painter, rect, index);
}
