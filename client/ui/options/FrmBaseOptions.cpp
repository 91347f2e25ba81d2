#include "ui/options/FrmBaseOptions.h"

#include "data/OvDialogs.h"
#include "domain/settings/ApplicationPropertiesManager.h"
#include "shared/OvError.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

TFrmBaseOptions::TFrmBaseOptions(TOvAppPropertiesMng &settings, TOvDialogs &dialogs, QWidget *parent)
    : TFrmBase(parent), m_settings(settings), m_dialogs(dialogs)
{
    setWindowTitle(QStringLiteral("Options"));
    setWindowIcon(QIcon::fromTheme(QStringLiteral("configure")));

    auto *body = new QHBoxLayout;
    m_tree = new QTreeWidget;
    m_tree->setObjectName(QStringLiteral("tvPages"));
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(false);
    m_tree->setColumnCount(1);
    // Room for the longest page name beside its icon, not more: the pages need the width.
    m_tree->setIconSize(QSize(22, 22));
    m_tree->setFixedWidth(150);
    body->addWidget(m_tree);

    auto *right = new QVBoxLayout;
    m_caption = new QLabel;
    m_caption->setObjectName(QStringLiteral("lblCaption"));
    QFont bold = m_caption->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    m_caption->setFont(bold);
    m_caption->setFrameShape(QFrame::StyledPanel);
    m_caption->setAutoFillBackground(true);
    m_caption->setBackgroundRole(QPalette::AlternateBase);
    m_caption->setMargin(4);
    right->addWidget(m_caption);
    m_pages = new QStackedWidget;
    m_pages->setObjectName(QStringLiteral("pcPages"));
    right->addWidget(m_pages, 1);
    body->addLayout(right, 1);
    contentLayout()->addLayout(body, 1);

    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (item)
            showPage(item->data(0, Qt::UserRole).toInt());
    });
}

TFrmBaseOptions::~TFrmBaseOptions() = default;

int TFrmBaseOptions::addPage(const QString &name, QWidget *page, const QIcon &icon)
{
    const int index = m_pages->addWidget(page);
    auto *node = new QTreeWidgetItem(m_tree, {name});
    node->setIcon(0, icon);
    node->setData(0, Qt::UserRole, index);
    watchChanges(page);
    return index;
}

void TFrmBaseOptions::showPage(int index)
{
    if (index < 0 || index >= m_pages->count())
        return;
    m_pages->setCurrentIndex(index);
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *node = m_tree->topLevelItem(i);
        if (node->data(0, Qt::UserRole).toInt() == index) {
            m_caption->setText(QLatin1Char(' ') + node->text(0));
            if (m_tree->currentItem() != node)
                m_tree->setCurrentItem(node);
        }
    }
}

int TFrmBaseOptions::currentPage() const
{
    return m_pages->currentIndex();
}

void TFrmBaseOptions::watchChanges(QWidget *widget)
{
    auto mark = [this] { setChanged(); };
    const auto add = [&](QWidget *w) {
        if (auto *check = qobject_cast<QCheckBox *>(w))
            connect(check, &QCheckBox::toggled, this, mark);
        else if (auto *spin = qobject_cast<QSpinBox *>(w))
            connect(spin, &QSpinBox::valueChanged, this, mark);
        else if (auto *combo = qobject_cast<QComboBox *>(w))
            connect(combo, &QComboBox::currentIndexChanged, this, mark);
        else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            // The line edit of an editable combo reports through its combo.
            if (!qobject_cast<QComboBox *>(edit->parentWidget()))
                connect(edit, &QLineEdit::textChanged, this, mark);
        }
    };
    add(widget);
    for (QWidget *child : widget->findChildren<QWidget *>())
        add(child);
}

void TFrmBaseOptions::setChanged()
{
    if (m_loading)
        return;
    m_changed = true;
    updateActions();
}

void TFrmBaseOptions::load()
{
    m_loading = true;
    loadOptions(m_settings);
    m_loading = false;
    m_changed = false;
    if (m_tree->topLevelItemCount() > 0) {
        m_tree->setCurrentItem(m_tree->topLevelItem(0));
        showPage(m_tree->topLevelItem(0)->data(0, Qt::UserRole).toInt());
        m_tree->setFocus();
    }
    updateActions();
}

void TFrmBaseOptions::updateOk()
{
    okButton()->setEnabled(m_changed);
}

void TFrmBaseOptions::executeOk()
{
    // A field being typed into is taken as it stands.
    okButton()->setFocus();
    if (!m_changed)
        return;
    bool valid = true;
    QString message;
    validateOptions(valid, message);
    if (!valid) {
        if (!message.isEmpty())
            m_dialogs.information(message);
        return;
    }
    m_settings.beginUpdate();
    try {
        saveOptions(m_settings);
    } catch (...) {
        m_settings.endUpdate();
        throw;
    }
    m_settings.endUpdate();
    try {
        m_settings.save();
    } catch (const TOvError &error) {
        // The options are in effect; only the file could not be written. The dialog stays open
        // so that the user knows.
        m_dialogs.error(error.message());
        return;
    }
    closeDialog(QDialog::Accepted);
}
