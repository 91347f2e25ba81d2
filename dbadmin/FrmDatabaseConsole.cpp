#include "dbadmin/FrmDatabaseConsole.h"

#include "dbadmin/FrmDBParams.h"
#include "dbadmin/OvBusyMessage.h"
#include "dbadmin/OvDbRegModel.h"
#include "dbadmin/OvFileDialog.h"
#include "dbadmin/OvMessageBox.h"
#include "dbadmin/OvSystemdServiceControl.h"
#include "shared/NetworkUtils.h"
#include "shared/ORPSrcConst.h"
#include "shared/OvError.h"
#include "shared/SrvProp.h"

#include <QAction>
#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// The window's name as the placement file and the widget tree have always known it.
constexpr char StoredName[] = "TFrmMain";

enum TPage
{
    PageGeneral,
    PageDatabases
};

// Draws the connection string as a second, muted line under the name of each row.
class TPreviewDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem top = option;
        top.rect.setHeight(option.rect.height() / 2);
        QStyledItemDelegate::paint(painter, top, index);

        QStyleOptionViewItem bottom = option;
        initStyleOption(&bottom, index);
        bottom.rect.setTop(top.rect.bottom() + 1);
        bottom.text = index.siblingAtColumn(TOvDbRegModel::ColConnectionUrl).data().toString();
        bottom.palette.setColor(QPalette::Text, option.palette.color(QPalette::Disabled, QPalette::Text));
        bottom.palette.setColor(QPalette::HighlightedText, option.palette.color(QPalette::HighlightedText));
        bottom.font.setItalic(true);
        bottom.features &= ~QStyleOptionViewItem::HasDecoration;
        QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &bottom, painter, option.widget);
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(size.height() * 2);
        return size;
    }
};

QString text(const char *resource)
{
    return ORPSrcConst::shownText(resource);
}

} // namespace

TFrmDatabaseConsole::TFrmDatabaseConsole(const QString &storePath, TOvServiceControl *serviceControl,
                                         QWidget *parent)
    : QDialog(parent), m_properties(std::make_unique<TSrvProperties>(storePath)),
      m_serviceControl(serviceControl)
{
    if (!m_serviceControl) {
        m_ownServiceControl = std::make_unique<TOvSystemdServiceControl>();
        m_serviceControl = m_ownServiceControl.get();
    }
    setObjectName(QLatin1String(StoredName));
    setWindowTitle(tr("Database Console"));

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pcMain"));
    m_pages->addTab(createGeneralPage(), tr("General"));
    m_pages->addTab(createDatabasesPage(), tr("Databases"));

    m_ok = new QPushButton(tr("Ok"), this);
    m_ok->setObjectName(QStringLiteral("btnOk"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    m_cancel->setAutoDefault(false);
    m_apply = new QPushButton(tr("Apply"), this);
    m_apply->setObjectName(QStringLiteral("btnApply"));
    m_apply->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, &TFrmDatabaseConsole::accept);
    connect(m_cancel, &QPushButton::clicked, this, &TFrmDatabaseConsole::reject);
    connect(m_apply, &QPushButton::clicked, this, &TFrmDatabaseConsole::apply);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_apply);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_pages, &QTabWidget::currentChanged, this, &TFrmDatabaseConsole::updateActions);

    loadProperties();
    m_pages->setCurrentIndex(PageGeneral);
    updateActions();
}

TFrmDatabaseConsole::~TFrmDatabaseConsole()
{
    // The widgets outlive the properties (they go with the QDialog base); the grid must not
    // read them then.
    m_grid->setModel(nullptr);
}

QWidget *TFrmDatabaseConsole::createGeneralPage()
{
    auto *page = new QWidget;
    m_userName = new QLineEdit(page);
    m_userName->setObjectName(QStringLiteral("edUserName"));
    m_password = new QLineEdit(page);
    m_password->setObjectName(QStringLiteral("edPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    m_dbPath = new QLineEdit(page);
    m_dbPath->setObjectName(QStringLiteral("edDBPath"));
    m_dbPath->setToolTip(tr("Path for creating new databases"));
    auto *pick = new QToolButton(page);
    pick->setObjectName(QStringLiteral("btnDBPath"));
    pick->setText(QStringLiteral("..."));
    pick->setToolTip(m_dbPath->toolTip());
    connect(pick, &QToolButton::clicked, this, &TFrmDatabaseConsole::pickDBPath);

    auto *pathRow = new QHBoxLayout;
    pathRow->addWidget(m_dbPath, 1);
    pathRow->addWidget(pick);
    auto *form = new QFormLayout(page);
    form->addRow(tr("Username:"), m_userName);
    form->addRow(tr("Password:"), m_password);
    form->addRow(tr("Database Path:"), pathRow);
    m_userName->setMinimumWidth(320);

    for (QLineEdit *edit : {m_userName, m_password, m_dbPath})
        connect(edit, &QLineEdit::textEdited, this, [this] { setModified(true); });
    return page;
}

QWidget *TFrmDatabaseConsole::createDatabasesPage()
{
    auto *page = new QWidget;
    m_register = new QAction(tr("Register"), this);
    m_register->setObjectName(QStringLiteral("actRegister"));
    m_register->setShortcut(QKeySequence(Qt::Key_Insert));
    m_register->setToolTip(tr("Register existinct database"));
    m_edit = new QAction(tr("Edit"), this);
    m_edit->setObjectName(QStringLiteral("actEdit"));
    m_edit->setShortcut(QKeySequence(Qt::Key_F4));
    m_edit->setToolTip(tr("Edit registration info"));
    m_remove = new QAction(tr("Remove"), this);
    m_remove->setObjectName(QStringLiteral("actRemove"));
    m_remove->setShortcut(QKeySequence(Qt::Key_Delete));
    m_remove->setToolTip(tr("Remove registration info"));
    connect(m_register, &QAction::triggered, this, &TFrmDatabaseConsole::registerDatabase);
    connect(m_edit, &QAction::triggered, this, &TFrmDatabaseConsole::edit);
    connect(m_remove, &QAction::triggered, this, &TFrmDatabaseConsole::remove);

    m_toolBar = new QToolBar(tr("Databases"), page);
    m_toolBar->setObjectName(QStringLiteral("tbDatabases"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_toolBar->addActions({m_register, m_edit, m_remove});

    m_model = new TOvDbRegModel(*m_properties, this);
    m_grid = new QTreeView(page);
    m_grid->setObjectName(QStringLiteral("gridDatabases"));
    m_grid->setModel(m_model);
    m_grid->setRootIsDecorated(false);
    m_grid->setItemsExpandable(false);
    m_grid->setUniformRowHeights(true);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setItemDelegate(new TPreviewDelegate(m_grid));
    m_grid->header()->setSectionResizeMode(QHeaderView::Stretch);
    m_grid->header()->setSectionsMovable(false);
    for (int column = 0; column < TOvDbRegModel::ColumnCount; ++column)
        m_grid->setColumnHidden(column, column != TOvDbRegModel::ColName);
    m_grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_grid->addActions({m_register, m_edit, m_remove});
    m_grid->installEventFilter(this);
    m_grid->viewport()->installEventFilter(this);
    m_grid->setMinimumHeight(220);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TFrmDatabaseConsole::updateActions);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &TFrmDatabaseConsole::updateActions);
    connect(m_model, &QAbstractItemModel::modelReset, this, &TFrmDatabaseConsole::updateActions);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_grid, 1);
    return page;
}

void TFrmDatabaseConsole::loadProperties()
{
    m_properties->loadDefaults();
    try {
        m_properties->load();
    } catch (const TOvError &error) {
        // The record is unreadable: start from the defaults; Apply writes a sound one.
        TOvMessageBox::error(this, error.message());
    }
    m_model->reset();
    fillFields();
    if (m_model->rowCount() > 0)
        focusRow(0);
    setModified(false);
}

void TFrmDatabaseConsole::fillFields()
{
    m_userName->setText(m_properties->userName());
    m_password->setText(m_properties->password());
    m_dbPath->setText(m_properties->dbPath());
}

void TFrmDatabaseConsole::setModified(bool modified)
{
    m_modified = modified;
    m_ok->setEnabled(modified);
    m_apply->setEnabled(modified);
}

void TFrmDatabaseConsole::updateActions()
{
    const bool onDatabases = m_pages->currentIndex() == PageDatabases;
    m_register->setEnabled(onDatabases);
    m_edit->setEnabled(onDatabases && focusedRow() >= 0);
    m_remove->setEnabled(m_edit->isEnabled());
}

int TFrmDatabaseConsole::focusedRow() const
{
    const QModelIndex current = m_grid->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void TFrmDatabaseConsole::focusRow(int row)
{
    if (row < 0 || row >= m_model->rowCount()) {
        m_grid->setCurrentIndex({});
    } else {
        m_grid->setCurrentIndex(m_model->index(row, TOvDbRegModel::ColName));
    }
    updateActions();
}

void TFrmDatabaseConsole::registerDatabase()
{
    if (!m_register->isEnabled())
        return;
    TFrmDBParams dialog(QString(), NetworkUtils::localIPv4Address(), QString(), m_dbPath->text(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    focusRow(m_model->addDatabase(dialog.name(), dialog.host(), dialog.path()));
    setModified(true);
}

void TFrmDatabaseConsole::edit()
{
    const int row = focusedRow();
    if (!m_edit->isEnabled() || row < 0)
        return;
    const TDBRegInfo &entry = m_properties->items(row);
    TFrmDBParams dialog(entry.name, entry.host, entry.path, m_dbPath->text(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_model->setEntry(row, dialog.name(), dialog.host(), dialog.path());
    focusRow(row);
    setModified(true);
}

void TFrmDatabaseConsole::remove()
{
    const int row = focusedRow();
    if (!m_remove->isEnabled() || row < 0)
        return;
    if (!TOvMessageBox::confirm(this, text(ORPSrcConst::rsConfirmDelete)))
        return;
    m_model->removeEntry(row);
    focusRow(row > 0 ? row - 1 : 0);
    setModified(true);
}

bool TFrmDatabaseConsole::apply()
{
    if (!m_modified)
        return true;

    const std::pair<QLineEdit *, const char *> required[] = {
        {m_userName, ORPSrcConst::rsUsername},
        {m_password, ORPSrcConst::rsPassword},
        {m_dbPath, ORPSrcConst::rsDatabasePath},
    };
    for (const auto &[edit, fieldName] : required) {
        if (edit->text().isEmpty()) {
            m_pages->setCurrentIndex(PageGeneral);
            edit->setFocus();
            TOvMessageBox::error(this,
                                 ORPSrcConst::formatText(ORPSrcConst::rsYouWantToFill, text(fieldName)));
            return false;
        }
    }

    m_properties->setUserName(m_userName->text());
    m_properties->setPassword(m_password->text());
    m_properties->setDBPath(m_dbPath->text());
    try {
        m_properties->save();
    } catch (const TOvError &error) {
        TOvMessageBox::error(this, error.message());
        return false;
    }
    fillFields();
    setModified(false);
    restartService();
    return true;
}

void TFrmDatabaseConsole::restartService()
{
    QString failure;
    {
        TOvBusyMessage busy(text(ORPSrcConst::rsRestartingService), this);
        try {
            m_serviceControl->restart();
        } catch (const TOvError &error) {
            failure = error.message();
        }
    }
    if (!failure.isEmpty())
        TOvMessageBox::error(this, failure);
}

void TFrmDatabaseConsole::pickDBPath()
{
    QString folder = TOvFileDialog::getExistingDirectory(this, tr("Database Path"), m_dbPath->text());
    if (folder.isEmpty())
        return;
    // Clients append the file name to the folder as it is.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    if (folder != m_dbPath->text()) {
        m_dbPath->setText(folder);
        setModified(true);
    }
}

void TFrmDatabaseConsole::accept()
{
    if (apply())
        QDialog::accept();
}

void TFrmDatabaseConsole::done(int result)
{
    QSettings placement(placementFile(), QSettings::IniFormat);
    placement.setValue(QLatin1String(StoredName) + QStringLiteral("/Position"), pos());
    QDialog::done(result);
}

QString TFrmDatabaseConsole::placementFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Orvan Planner Professional/Main.dsk");
}

void TFrmDatabaseConsole::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_placed)
        return;
    m_placed = true;
    const QVariant saved = QSettings(placementFile(), QSettings::IniFormat)
                               .value(QLatin1String(StoredName) + QStringLiteral("/Position"));
    const QScreen *screen = this->screen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    QRect frame = frameGeometry();
    if (saved.isValid())
        frame.moveTopLeft(saved.toPoint());
    if (!saved.isValid() || (available.isValid() && !available.intersects(frame)))
        frame.moveCenter(available.center());
    move(frame.topLeft());
}

bool TFrmDatabaseConsole::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        if (focusedRow() >= 0)
            edit();
        else
            registerDatabase();
        return true;
    }
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
            edit();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
