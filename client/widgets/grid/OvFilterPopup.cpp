#include "widgets/grid/OvFilterPopup.h"

#include "widgets/grid/OvValueFormat.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

TOvFilterPopup::TOvFilterPopup(const QString &columnName, const QList<TEntry> &entries,
                               const QVariantList &checked, QWidget *parent)
    : QFrame(parent, Qt::Popup), m_column(columnName), m_entries(entries), m_list(new QListWidget(this)),
      m_ok(new QPushButton(tr("OK"), this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
    setObjectName(QStringLiteral("ColumnFilterPopup"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    m_list->setIconSize(QSize(16, 16));
    layout->addWidget(m_list);
    if (entries.isEmpty()) {
        auto *none = new QLabel(tr("No values"), this);
        none->setEnabled(false);
        layout->addWidget(none);
    }
    // Where some values have pictures, the others get an empty one: the texts line up and
    // every row is as high as one with a picture.
    const bool pictures =
        std::any_of(entries.cbegin(), entries.cend(), [](const TEntry &e) { return !e.icon.isNull(); });
    QPixmap blank(m_list->iconSize());
    blank.fill(Qt::transparent);
    for (int i = 0; i < entries.size(); ++i) {
        const QIcon icon = pictures && entries[i].icon.isNull() ? QIcon(blank) : entries[i].icon;
        auto *item = new QListWidgetItem(
            icon, entries[i].text.isEmpty() ? QStringLiteral(" ") : entries[i].text, m_list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Unchecked);
        item->setData(Qt::UserRole, i);
    }
    setChecked(checked);
    auto *buttons = new QHBoxLayout;
    auto *clear = new QPushButton(QIcon::fromTheme(QStringLiteral("edit-clear")), tr("Clear"), this);
    auto *cancel = new QPushButton(tr("Cancel"), this);
    m_ok->setDefault(true);
    buttons->addWidget(clear);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, [this] {
        const QVariantList values = checkedValues();
        const QString column = m_column;
        close();
        Q_EMIT accepted(column, values);
    });
    connect(clear, &QPushButton::clicked, this, [this] {
        const QString column = m_column;
        close();
        Q_EMIT accepted(column, {});
    });
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    // A click on the text toggles the check box too.
    connect(m_list, &QListWidget::itemActivated, this, [](QListWidgetItem *item) {
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
    // As many rows as there are values, up to fourteen, then a scroll bar.
    const int rows = std::clamp(int(entries.size()), 1, 14);
    const int rowHeight =
        m_list->count() > 0 ? m_list->sizeHintForRow(0) : m_list->fontMetrics().height() + 4;
    m_list->setFixedHeight(rows * rowHeight + 2 * m_list->frameWidth() + 2);
    int width = 160;
    for (const TEntry &e : entries)
        width = std::max(width, m_list->fontMetrics().horizontalAdvance(e.text) + 60);
    m_list->setMinimumWidth(std::min(width, 420));
    m_list->setFocus();
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
}

void TOvFilterPopup::setChecked(const QVariantList &values)
{
    for (int i = 0; i < m_list->count(); ++i) {
        const TEntry &entry = m_entries[m_list->item(i)->data(Qt::UserRole).toInt()];
        bool on = false;
        for (const QVariant &v : values)
            on = on || OvValues::compare(v, entry.value) == 0;
        m_list->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
}

QVariantList TOvFilterPopup::checkedValues() const
{
    QVariantList values;
    for (int i = 0; i < m_list->count(); ++i) {
        if (m_list->item(i)->checkState() == Qt::Checked)
            values.append(m_entries[m_list->item(i)->data(Qt::UserRole).toInt()].value);
    }
    return values;
}

void TOvFilterPopup::showBelow(const QRect &globalSection)
{
    adjustSize();
    QPoint pos = globalSection.bottomLeft() + QPoint(0, 1);
    if (const QScreen *screen = QGuiApplication::screenAt(globalSection.center())) {
        const QRect area = screen->availableGeometry();
        pos.setX(std::clamp(pos.x(), area.left(), std::max(area.left(), area.right() - width())));
        if (pos.y() + height() > area.bottom())
            pos.setY(std::max(area.top(), globalSection.top() - height()));
    }
    move(pos);
    show();
}

void TOvFilterPopup::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        m_ok->click();
        return;
    }
    if (event->key() == Qt::Key_Space && m_list->currentItem()) {
        QListWidgetItem *item = m_list->currentItem();
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        return;
    }
    QFrame::keyPressEvent(event);
}
