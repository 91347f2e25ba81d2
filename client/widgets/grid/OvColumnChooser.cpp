#include "widgets/grid/OvColumnChooser.h"

#include "widgets/grid/OvViewCore.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TOvColumnChooser::TOvColumnChooser(TOvViewCore *core, QWidget *parent)
    : QDialog(parent, Qt::Tool), m_core(core), m_list(new QListWidget(this))
{
    setWindowTitle(tr("Column Chooser"));
    setObjectName(QStringLiteral("ColumnChooser"));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(tr("Columns shown in the view:"), this);
    layout->addWidget(label);
    layout->addWidget(m_list);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemChanged, this, &TOvColumnChooser::itemChanged);
    connect(core, &TOvViewCore::columnsChanged, this, &TOvColumnChooser::reload);
    reload();
    resize(260, 360);
}

void TOvColumnChooser::reload()
{
    QStringList names;
    for (const QString &name : m_core->columnNames()) {
        if (!m_core->columns[m_core->logicalOf(name)].hiddenFromCustomization)
            names.append(name);
    }
    m_loading = true;
    // Same columns: only the check marks change (an item may be the one being clicked).
    bool same = m_list->count() == names.size();
    for (int i = 0; same && i < names.size(); ++i)
        same = m_list->item(i)->data(Qt::UserRole).toString() == names[i];
    if (same) {
        for (int i = 0; i < names.size(); ++i) {
            const TOvGridColumn &column = m_core->columns[m_core->logicalOf(names[i])];
            m_list->item(i)->setCheckState(column.visible ? Qt::Checked : Qt::Unchecked);
        }
        m_loading = false;
        return;
    }
    m_list->clear();
    // In the view's order, so that the list reads like the header.
    for (const QString &name : m_core->columnNames()) {
        const TOvGridColumn &column = m_core->columns[m_core->logicalOf(name)];
        if (column.hiddenFromCustomization)
            continue;
        auto *item = new QListWidgetItem(column.caption.isEmpty() ? column.name : column.caption, m_list);
        item->setData(Qt::UserRole, column.name);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(column.visible ? Qt::Checked : Qt::Unchecked);
    }
    m_loading = false;
}

void TOvColumnChooser::itemChanged(QListWidgetItem *item)
{
    if (m_loading)
        return;
    m_core->setColumnVisible(item->data(Qt::UserRole).toString(), item->checkState() == Qt::Checked);
}
