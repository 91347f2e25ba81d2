#include "ui/panels/OvNotifyEventsCtrl.h"

#include "data/OvDialogs.h"
#include "data/OvPermissions.h"
#include "fb/FbQuery.h"
#include "fb/FbTransaction.h"

#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLocale>
#include <QPainter>
#include <QSettings>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {
constexpr int RowIdRole = Qt::UserRole;
constexpr int TaskIdRole = Qt::UserRole + 1;

// Keeps the columns within the list's width: the date keeps the width it needs, the last column
// takes what is left and the others share the rest in the proportions they were given (or the
// user dragged them to), so a narrow panel shows every column without a scroll bar.
class TColumnFitter : public QObject
{
public:
    TColumnFitter(QTreeWidget *list, int fixedColumn) : QObject(list), m_list(list), m_fixed(fixedColumn)
    {
        QHeaderView *header = list->header();
        // A stretched last section never shrinks below the width it had: it is sized here instead.
        header->setStretchLastSection(false);
        for (int i = 0; i < header->count(); ++i)
            m_weights.append(header->sectionSize(i));
        // A column the user drags keeps its new width; the last column gives or takes the
        // difference, and the widths as they are now become the shares.
        connect(header, &QHeaderView::sectionResized, this, [this](int section) {
            if (m_fitting || section + 1 >= m_weights.size())
                return;
            fillLast();
            QHeaderView *header = m_list->header();
            for (int i = 0; i < m_weights.size(); ++i)
                m_weights[i] = header->sectionSize(i);
        });
        // The header takes the list's width once the list has laid itself out.
        header->installEventFilter(this);
    }

    void fit()
    {
        QHeaderView *header = m_list->header();
        const int least = header->minimumSectionSize();
        int available = header->width();
        int shared = 0;
        for (int i = 0; i < m_weights.size(); ++i) {
            if (i == m_fixed)
                available -= m_weights[i];
            else
                shared += m_weights[i];
        }
        if (available <= 0 || shared <= 0)
            return;
        m_fitting = true;
        for (int i = 0; i + 1 < m_weights.size(); ++i)
            if (i != m_fixed)
                header->resizeSection(i, std::max(least, int(qint64(m_weights[i]) * available / shared)));
        m_fitting = false;
        fillLast();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize && watched == m_list->header())
            fit();
        return false;
    }

private:
    void fillLast()
    {
        QHeaderView *header = m_list->header();
        const int last = header->count() - 1;
        if (last < 0)
            return;
        const int others = header->length() - header->sectionSize(last);
        m_fitting = true;
        header->resizeSection(last, std::max(header->minimumSectionSize(), header->width() - others));
        m_fitting = false;
    }

    QTreeWidget *m_list;
    int m_fixed;
    QList<int> m_weights;
    bool m_fitting = false;
};

// The title as the row's font has it (bold while unread) and, as the preview line, the
// description under it in the normal weight and a quieter colour.
class TDescriptionDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QString description = index.data(TOvNotifyEventsCtrl::DescriptionRole).toString();
        if (description.isEmpty()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString title = opt.text;
        opt.text.clear();
        QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        const QRect text =
            style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget).adjusted(3, 0, -3, 0);
        const bool selected = opt.state & QStyle::State_Selected;
        painter->save();
        const QFontMetrics titleMetrics(opt.font);
        QRect line = text;
        line.setHeight(titleMetrics.height());
        painter->setFont(opt.font);
        painter->setPen(
            opt.palette.color(QPalette::Normal, selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                          titleMetrics.elidedText(title, Qt::ElideRight, line.width()));
        QFont plain = opt.font;
        plain.setBold(false);
        const QFontMetrics plainMetrics(plain);
        painter->setFont(plain);
        QColor quiet =
            opt.palette.color(QPalette::Normal, selected ? QPalette::HighlightedText : QPalette::Text);
        if (!selected)
            quiet.setAlphaF(0.7f);
        painter->setPen(quiet);
        int top = line.bottom() + 1;
        for (const QString &part : description.split(QLatin1Char('\n'))) {
            const QRect partLine(text.left(), top, text.width(), plainMetrics.height());
            painter->drawText(partLine, Qt::AlignLeft | Qt::AlignVCenter,
                              plainMetrics.elidedText(part.trimmed(), Qt::ElideRight, partLine.width()));
            top += plainMetrics.height();
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const QString description = index.data(TOvNotifyEventsCtrl::DescriptionRole).toString();
        if (!description.isEmpty()) {
            QFont plain = option.font;
            plain.setBold(false);
            size.rheight() += QFontMetrics(plain).height() * int(description.count(QLatin1Char('\n')) + 1);
        }
        return size;
    }
};
} // namespace

TOvNotifyEventsCtrl::TOvNotifyEventsCtrl(QObject *parent) : TBaseSimpleViewCtrl(parent)
{
    setObjectName(QStringLiteral("NotifyEventsCtrl"));
    subscribe(OvEventCode::TaskFocusSettled);
    subscribe(OvEventCode::NewNotifications);
    subscribe(OvEventCode::TaskChanged);
    auto guarded = [this](std::function<void()> run) {
        return [this, run] {
            try {
                run();
            } catch (const std::exception &error) {
                reportError(error);
            }
        };
    };
    const auto hasList = [this](TOvCommandState &state) { state.enabled = m_list != nullptr; };
    registerCommand(
        CommandShowUnreadOnly,
        [this](TOvCommandState &state) {
            state.enabled = m_list != nullptr;
            state.checked = m_rows.showUnreadOnly();
        },
        guarded([this] { setShowUnreadOnly(!m_rows.showUnreadOnly()); }));
    registerCommand(
        CommandMarkAsRead, [this](TOvCommandState &state) { state.enabled = focusedRowId() > 0; },
        guarded([this] { markAsRead(); }));
    registerCommand(CommandMarkAllAsRead, hasList, guarded([this] { markAllAsRead(); }));
    registerCommand(
        CommandShowDescription,
        [this](TOvCommandState &state) {
            state.enabled = m_list != nullptr;
            state.checked = m_showDescription;
        },
        guarded([this] { setShowDescription(!m_showDescription); }));
    registerCommand(
        CommandLinkToTask,
        [this](TOvCommandState &state) {
            state.enabled = m_list != nullptr;
            state.checked = m_rows.linkToTask();
        },
        guarded([this] { setLinkToTask(!m_rows.linkToTask()); }));
    registerCommand(
        CommandEditTask,
        [this](TOvCommandState &state) {
            state.enabled = m_editTask && focusedTaskId() > 0 && m_list->selectedItems().size() <= 1;
        },
        guarded([this] { editTask(); }));
    registerCommand(
        CommandFindTask,
        [this](TOvCommandState &state) {
            state.enabled =
                !m_rows.linkToTask() && focusedTaskId() > 0 && m_list->selectedItems().size() <= 1;
        },
        guarded([this] { findTask(); }));
    registerCommand(
        CommandCheckNow, [this](TOvCommandState &state) { state.enabled = bool(m_checkNow); },
        guarded([this] {
            if (m_checkNow)
                m_checkNow();
            m_mustRead = true;
            refreshIfDirty();
        }));
}

QTreeWidget *TOvNotifyEventsCtrl::createContent(QWidget *host)
{
    m_list = new QTreeWidget(host);
    m_list->setObjectName(QStringLiteral("tvNotifications"));
    m_list->setRootIsDecorated(false);
    m_list->setItemDelegateForColumn(ColumnTitle, new TDescriptionDelegate(m_list));
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // When and by whom beside the title, where a narrow panel still shows them.
    m_list->setHeaderLabels({tr("Notification"), tr("Date"), tr("Author"), tr("Task"), tr("Parent task")});
    m_list->setColumnWidth(ColumnTitle, 250);
    // Wide enough for a date and time of the locale in the bold of unread rows.
    QFont bold = m_list->font();
    bold.setBold(true);
    const QString sample =
        QLocale().toString(QDateTime(QDate(2026, 12, 28), QTime(22, 58)), QLocale::ShortFormat);
    m_list->setColumnWidth(ColumnDate, QFontMetrics(bold).horizontalAdvance(sample) + 16);
    m_list->setColumnWidth(ColumnAuthor, 110);
    m_list->setColumnWidth(ColumnTask, 150);
    // The parent task, last, takes what the others leave; this is its share among them.
    m_list->setColumnWidth(ColumnParent, 150);
    new TColumnFitter(m_list, ColumnDate);
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this] { scheduleActionUpdate(); });
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] { scheduleActionUpdate(); });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] {
        runAction(QApplication::keyboardModifiers() & Qt::ControlModifier ? CommandFindTask
                                                                          : CommandEditTask);
    });
    return m_list;
}

void TOvNotifyEventsCtrl::setShowDescription(bool on)
{
    m_showDescription = on;
    loadRows();
}

void TOvNotifyEventsCtrl::setShowUnreadOnly(bool on)
{
    m_rows.setShowUnreadOnly(on);
    m_mustRead = true;
    refreshIfDirty();
}

void TOvNotifyEventsCtrl::setLinkToTask(bool on)
{
    m_rows.setLinkToTask(on);
    m_mustRead = true;
    refreshIfDirty();
}

qint64 TOvNotifyEventsCtrl::focusedRowId() const
{
    const QTreeWidgetItem *item = m_list ? m_list->currentItem() : nullptr;
    return item ? item->data(0, RowIdRole).toLongLong() : -1;
}

qint64 TOvNotifyEventsCtrl::focusedTaskId() const
{
    const QTreeWidgetItem *item = m_list ? m_list->currentItem() : nullptr;
    return item ? item->data(0, TaskIdRole).toLongLong() : -1;
}

bool TOvNotifyEventsCtrl::wantsEvent(const TOvEvent &event) const
{
    return TBaseSimpleViewCtrl::wantsEvent(event);
}

void TOvNotifyEventsCtrl::eventReceived(const TOvEvent &event)
{
    TBaseSimpleViewCtrl::eventReceived(event);
    if (m_rows.handleEvent(event)) {
        m_mustRead = true;
        setDirty(true);
    }
}

void TOvNotifyEventsCtrl::invalidate()
{
    // Only the events the rows ask for read them again.
    refreshIfDirty();
}

void TOvNotifyEventsCtrl::refreshIfDirty()
{
    if (!m_mustRead && !dirty())
        return;
    if (!isViewVisible()) {
        setDirty(true);
        return;
    }
    setDirty(false);
    m_mustRead = false;
    loadRows();
}

void TOvNotifyEventsCtrl::userChanged()
{
    m_rows.setCurrentUser(currentUserId());
    m_mustRead = true;
    refreshIfDirty();
}

void TOvNotifyEventsCtrl::loadRows()
{
    if (!m_list || !isConnected())
        return;
    m_rows.setCurrentUser(currentUserId());
    m_rows.setRootTaskId(rootTaskId());
    const qint64 keep = focusedRowId();
    m_list->clear();
    TFbQuery query(queryRead()->transaction());
    query.execute(m_rows.selectText());
    const QLocale locale;
    while (query.next()) {
        auto *item = new QTreeWidgetItem(m_list);
        const qint64 id = query.value(QStringLiteral("ID")).toLongLong();
        item->setData(0, RowIdRole, id);
        item->setData(0, TaskIdRole, query.value(QStringLiteral("ID_TASK")).toLongLong());
        const QString name = query.value(QStringLiteral("DISP_EVENT")).toString();
        const QString description = query.value(QStringLiteral("DESCRIPTION")).toString().trimmed();
        item->setText(ColumnTitle, name);
        if (m_showDescription && !description.isEmpty())
            item->setData(ColumnTitle, DescriptionRole,
                          QString(description).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        item->setToolTip(ColumnTitle, description.isEmpty() ? name : description);
        item->setText(ColumnTask, query.value(QStringLiteral("DISP_TASK")).toString());
        item->setText(ColumnParent, query.value(QStringLiteral("DISP_TASKPARENT")).toString());
        item->setText(ColumnAuthor, query.value(QStringLiteral("DISP_EVENT_OWNER")).toString());
        item->setText(ColumnDate, locale.toString(query.value(QStringLiteral("CREATE_STAMP")).toDateTime(),
                                                  QLocale::ShortFormat));
        if (query.value(QStringLiteral("IS_READING")).toInt() == 0) {
            QFont bold = m_list->font();
            bold.setBold(true);
            for (int column = 0; column < m_list->columnCount(); ++column)
                item->setFont(column, bold);
        }
        if (id == keep)
            m_list->setCurrentItem(item);
    }
    if (!m_list->currentItem() && m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(0));
    scheduleActionUpdate();
}

void TOvNotifyEventsCtrl::runStatements(const QStringList &statements)
{
    sqlBatch() = statements;
    executeSQLBatch();
    sqlBatch().clear();
    // The read transaction must see the change.
    TFbTransaction &read = queryRead()->transaction();
    if (read.isActive())
        read.commitRetaining();
    m_mustRead = true;
    refreshIfDirty();
}

void TOvNotifyEventsCtrl::markAsRead()
{
    if (!m_list)
        return;
    QStringList statements;
    QList<QTreeWidgetItem *> items = m_list->selectedItems();
    if (items.isEmpty() && m_list->currentItem())
        items.append(m_list->currentItem());
    for (const QTreeWidgetItem *item : items)
        statements.append(
            TOvNotifyEventsRows::markAsReadStatement(currentUserId(), item->data(0, RowIdRole).toLongLong()));
    if (!statements.isEmpty())
        runStatements(statements);
}

void TOvNotifyEventsCtrl::markAllAsRead()
{
    runStatements({TOvNotifyEventsRows::markAllAsReadStatement(currentUserId())});
}

void TOvNotifyEventsCtrl::findTask()
{
    const qint64 task = focusedTaskId();
    if (task <= 0 || !eventManager())
        return;
    TOvEventBatch batch(*eventManager());
    eventManager()->post(OvEventCode::FindTask, task);
}

void TOvNotifyEventsCtrl::editTask()
{
    const qint64 task = focusedTaskId();
    if (task <= 0 || !m_editTask)
        return;
    // A notification outlives its task and the user's right to see it.
    if (m_dm) {
        TOvPermissions permissions(*m_dm);
        if (permissions.isTaskDeleted(task)) {
            dialogs().error(QLatin1String(TaskDeletedText));
            return;
        }
        if (!permissions.checkTaskVisibility(task, currentUserId())) {
            dialogs().error(QLatin1String(NoViewRightText));
            return;
        }
    }
    m_editTask(task);
}

void TOvNotifyEventsCtrl::saveLayout(QSettings &file)
{
    file.beginGroup(sectionName());
    file.setValue(QStringLiteral("show_unread_only"), m_rows.showUnreadOnly());
    file.setValue(QStringLiteral("link_to_task"), m_rows.linkToTask());
    file.setValue(QStringLiteral("show_description"), m_showDescription);
    file.endGroup();
}

void TOvNotifyEventsCtrl::restoreLayout(QSettings &file)
{
    file.beginGroup(sectionName());
    m_rows.setShowUnreadOnly(
        file.value(QStringLiteral("show_unread_only"), m_rows.showUnreadOnly()).toBool());
    m_rows.setLinkToTask(file.value(QStringLiteral("link_to_task"), m_rows.linkToTask()).toBool());
    m_showDescription = file.value(QStringLiteral("show_description"), m_showDescription).toBool();
    file.endGroup();
    m_mustRead = true;
}
