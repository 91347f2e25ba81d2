#include "ui/filters/FrmEditFilterCheckList.h"

#include "ui/filters/ArrayFilterDataObject.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QStyle>
#include <QToolBar>

TFrmEditFilterCheckList::TFrmEditFilterCheckList(Tdm_db &dm, TOvDialogs &dialogs, QWidget *parent)
    : TFrmBaseEdit(dm, dialogs, parent), m_list(new QListWidget(this)), m_showEmptyRow(new QWidget(this)),
      m_yes(new QRadioButton(tr("Yes"), m_showEmptyRow)), m_no(new QRadioButton(tr("No"), m_showEmptyRow))
{
    setObjectName(QStringLiteral("TFrmEditFilterCheckList"));
    setWindowTitle(tr("Filter"));
    auto *tools = new QToolBar(this);
    tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tools->setIconSize(QSize(16, 16));
    QAction *all = tools->addAction(QIcon::fromTheme(QStringLiteral("edit-select-all")), tr("Check All"));
    QAction *none = tools->addAction(QIcon::fromTheme(QStringLiteral("edit-select-none")), tr("Uncheck All"));
    contentLayout()->addWidget(tools);
    m_list->setObjectName(QStringLiteral("Items"));
    m_list->setFlow(QListView::LeftToRight);
    m_list->setWrapping(true);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->viewport()->installEventFilter(this);
    contentLayout()->addWidget(m_list, 1);
    auto *row = new QHBoxLayout(m_showEmptyRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(tr("Show empty field:"), m_showEmptyRow));
    row->addWidget(m_yes);
    row->addWidget(m_no);
    row->addStretch();
    contentLayout()->addWidget(m_showEmptyRow);
    connect(all, &QAction::triggered, this, [this] { checkAll(true); });
    connect(none, &QAction::triggered, this, [this] { checkAll(false); });
    connect(m_list, &QListWidget::itemChanged, this, [this] { setModified(true); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [](QListWidgetItem *item) {
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
    resize(340, 300);
    watchChanges(this);
}

bool TFrmEditFilterCheckList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list->viewport() && event->type() == QEvent::Resize)
        fitColumns();
    return TFrmBaseEdit::eventFilter(watched, event);
}

void TFrmEditFilterCheckList::fitColumns()
{
    const int rowHeight = qMax(m_list->fontMetrics().height(), m_list->iconSize().height()) + 6;
    // The list lays rows out as if its vertical scroll bar were shown: two cells fit in what is
    // left beside it.
    const int scrollBar = m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_list);
    const QSize cell(qMax(1, (m_list->viewport()->width() - scrollBar) / 2 - 1), rowHeight);
    if (cell == m_list->gridSize())
        return;
    m_list->setGridSize(cell);
    m_list->doItemsLayout();
}

TOvArrayFilterDataObject *TFrmEditFilterCheckList::object() const
{
    return dynamic_cast<TOvArrayFilterDataObject *>(dataObject());
}

void TFrmEditFilterCheckList::checkAll(bool checked)
{
    for (int row = 0; row < m_list->count(); ++row)
        m_list->item(row)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void TFrmEditFilterCheckList::loadFields()
{
    const TOvArrayFilterDataObject *data = object();
    const QSignalBlocker blocker(m_list);
    m_list->clear();
    if (!data)
        return;
    for (int i = 0; i < data->count(); ++i) {
        const auto &entry = data->itemAt(i);
        auto *item = new QListWidgetItem(data->imageOf(entry.imageIndex), entry.caption, m_list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(entry.checked ? Qt::Checked : Qt::Unchecked);
    }
    if (m_list->count() > 0) {
        m_list->setCurrentRow(0);
    } else {
        // An empty box would look broken.
        auto *none = new QListWidgetItem(tr("Nothing to choose from"), m_list);
        none->setFlags(Qt::NoItemFlags);
    }
    m_list->setFocus();
    m_showEmptyRow->setVisible(data->showNullVisible());
    (data->nullMode() == TOvArrayFilterDataObject::ShowEmpty ? m_yes : m_no)->setChecked(true);
}

void TFrmEditFilterCheckList::fillStatement()
{
    TOvArrayFilterDataObject *data = object();
    if (!data)
        return;
    for (int i = 0; i < data->count() && i < m_list->count(); ++i)
        if (m_list->item(i)->flags() & Qt::ItemIsUserCheckable)
            data->itemAt(i).checked = m_list->item(i)->checkState() == Qt::Checked;
    if (data->showNullVisible())
        data->setNullMode(m_yes->isChecked() ? TOvArrayFilterDataObject::ShowEmpty
                                             : TOvArrayFilterDataObject::DontShowEmpty);
}
