#include "ui/login/DataBaseWizard.h"

#include "data/OvDbCreator.h"
#include "data/OvDialogs.h"
#include "data/dm_dm_u.h"
#include "fb/FbConnectionString.h"
#include "fb/FbDatabase.h"
#include "shared/NetworkUtils.h"
#include "shared/OvError.h"
#include "ui/login/ServerList.h"
#include "ui/startup/OvBackgroundWork.h"
#include "ui/startup/OvGuiThreadDialogs.h"
#include "ui/startup/OvInputBlocker.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString NotFoundOnHostText = QStringLiteral(
    "'Orvan Beacon' service is not found on the host '%1'.\nCheck if the service is runing and "
    "make sure, that firewall settings allow access to port %2 by UDP protocol");
const QString SearchQuestion =
    QStringLiteral("Do you want to start automatic searching server in local network?");
const QString NotFoundInNetworkText =
    QStringLiteral("'Orvan Beacon' service is not found in network.\nCheck if the service is runing and make "
                   "sure, that firewall settings allow access to port %1 by UDP protocol");
const QString NotFoundAutomaticallyText = QStringLiteral(
    "Database information server wasn't found automatically.\nYou can enter database information "
    "server: name or IP manually.\nAlternatively you can customize settings of database url.");
const QString SearchingText = QStringLiteral("Searching database info server...\n(Press 'Esc' to cancel)");
const QString ProcessingText = QStringLiteral("Processing \"%1\" ...\n(Press 'Esc' to cancel)");
const QString ConnectingText = QStringLiteral("Connecting to host '%1'...");
const QString ConnectErrorText = QStringLiteral("Error while connecting to SQL server on host '%1'");
const QString OpenLocalErrorText = QStringLiteral("Error while opening the database '%1':\n%2");
const QString RegisterErrorText = QStringLiteral("Error while registering database:\n");
const QString NotConfirmedText =
    QStringLiteral("The database information server did not confirm the registration. The database was "
                   "created; press OK to register it again.");
const QString RememberInfoText =
    QStringLiteral("This dialog won't be displayed again. To display the dialog, press and hold CTRL while "
                   "launching the program.");
const QString RememberHintText =
    QStringLiteral("Save current settings and don't show this dialog again. To change the current settings, "
                   "press and hold CTRL while launching the program.");
const QString NewLocalNote = QStringLiteral("A new database will be created in this file.");
const QString ExistingLocalNote = QStringLiteral("The database in this file will be opened.");
const QString LocalDatabaseName = QStringLiteral("Tasks");
const QString DatabaseFilter = QStringLiteral("Databases (*.gdb *.fdb);;All files (*)");

QStringList defaultCandidates(const std::atomic<bool> &cancelled)
{
    const QStringList neighbourhood =
        NetworkUtils::networkNeighbourhood(3000, [&cancelled] { return cancelled.load(); });
    return TOvServerDiscovery::candidateHosts(NetworkUtils::localHostName(), neighbourhood);
}

QString defaultChooseFile(QWidget *parent, const QString &current)
{
    QFileDialog dialog(parent, QStringLiteral("Local database"), QFileInfo(current).absolutePath(),
                       DatabaseFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // An existing file is opened, not replaced: no question about overwriting it.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setDefaultSuffix(QStringLiteral("gdb"));
    dialog.selectFile(QFileInfo(current).fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return QDir::toNativeSeparators(dialog.selectedFiles().first());
}

QLabel *buddyLabel(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

QLineEdit *lineEdit(const QString &name, QWidget *parent, bool password = false)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    if (password)
        edit->setEchoMode(QLineEdit::Password);
    return edit;
}
} // namespace

TFrmDataBaseWizard::TFrmDataBaseWizard(const QString &infoServerHost, bool remember, TOvDialogs &dialogs,
                                       TOptions options, QWidget *parent)
    : QDialog(parent), m_startHost(infoServerHost), m_startRemember(remember), m_dialogs(dialogs),
      m_threadDialogs(std::make_unique<TOvGuiThreadDialogs>(dialogs)), m_options(std::move(options)),
      m_properties(std::make_unique<TSrvProperties>())
{
    if (!m_options.candidateHosts)
        m_options.candidateHosts = defaultCandidates;
    if (!m_options.chooseLocalFile)
        m_options.chooseLocalFile = defaultChooseFile;
    if (!m_options.databaseServerOf)
        m_options.databaseServerOf = [](const QString &host) { return host; };
    setObjectName(QStringLiteral("FrmDataBaseWizard"));
    setProperty("ovBusy", true);
    setWindowTitle(QStringLiteral("Database Wizard"));
    buildControls();
    clearFields();
    m_cbRemember->setChecked(remember);
    updateControls();
}

TFrmDataBaseWizard::~TFrmDataBaseWizard() = default;

void TFrmDataBaseWizard::buildControls()
{
    auto *layout = new QVBoxLayout(this);

    m_notFoundNote = new QLabel(this);
    m_notFoundNote->setObjectName(QStringLiteral("lbNotFound"));
    m_notFoundNote->setWordWrap(true);
    m_notFoundNote->setFrameShape(QFrame::StyledPanel);
    m_notFoundNote->setMargin(6);
    m_notFoundNote->setText(NotFoundAutomaticallyText);
    m_notFoundNote->hide();
    layout->addWidget(m_notFoundNote);

    // The information server.
    auto *serverRow = new QHBoxLayout;
    m_edInfoServer = lineEdit(QStringLiteral("edInfoServer"), this);
    m_edInfoServer->setPlaceholderText(QStringLiteral("name or IP address"));
    m_btnUpdate =
        new QPushButton(QIcon::fromTheme(QStringLiteral("view-refresh")), QStringLiteral("&Update"), this);
    m_btnUpdate->setObjectName(QStringLiteral("btnUpdate"));
    m_btnUpdate->setAutoDefault(false);
    serverRow->addWidget(buddyLabel(QStringLiteral("Database &information server:"), m_edInfoServer, this));
    serverRow->addWidget(m_edInfoServer, 1);
    serverRow->addWidget(m_btnUpdate);
    layout->addLayout(serverRow);
    connect(m_edInfoServer, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_btnUpdate->setEnabled(!text.trimmed().isEmpty()); });
    connect(m_btnUpdate, &QPushButton::clicked, this, &TFrmDataBaseWizard::updateServer);

    m_optionGroup = new QButtonGroup(this);
    // One grid for every option, so that all fields start at one edge: indent, label, field,
    // second label, second field, button.
    auto *grid = new QGridLayout;
    grid->setColumnMinimumWidth(0, 20);
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(4, 1);
    int row = 0;
    auto addOption = [&](QRadioButton *radio, TOption id) {
        m_optionGroup->addButton(radio, id);
        grid->addWidget(radio, row++, 0, 1, 6);
    };

    m_rbRegistered = new QRadioButton(QStringLiteral("Connect to &registered databases"), this);
    m_rbRegistered->setObjectName(QStringLiteral("rbRegistered"));
    addOption(m_rbRegistered, RegisteredDatabase);
    m_cbDatabases = new QComboBox(this);
    m_cbDatabases->setObjectName(QStringLiteral("cbDatabases"));
    grid->addWidget(m_cbDatabases, row++, 1, 1, 5);

    m_rbCreateRegistered = new QRadioButton(QStringLiteral("Create and register &new database"), this);
    m_rbCreateRegistered->setObjectName(QStringLiteral("rbCreateRegistered"));
    addOption(m_rbCreateRegistered, CreateRegisteredDatabase);
    m_edDatabaseName = lineEdit(QStringLiteral("edDatabaseName"), this);
    m_edDatabaseName->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[a-zA-Z0-9 -]+")), m_edDatabaseName));
    m_lbDatabaseName = buddyLabel(QStringLiteral("Database &Name:"), m_edDatabaseName, this);
    grid->addWidget(m_lbDatabaseName, row, 1);
    grid->addWidget(m_edDatabaseName, row++, 2, 1, 4);

    m_rbLocal = new QRadioButton(QStringLiteral("Use a &local database of this computer"), this);
    m_rbLocal->setObjectName(QStringLiteral("rbLocal"));
    addOption(m_rbLocal, LocalDatabase);
    m_edLocalFile = lineEdit(QStringLiteral("edLocalFile"), this);
    m_edLocalFile->setMinimumWidth(380);
    m_btnLocalFile = new QToolButton(this);
    m_btnLocalFile->setObjectName(QStringLiteral("btnLocalFile"));
    m_btnLocalFile->setIcon(QIcon::fromTheme(QStringLiteral("document-open")));
    m_btnLocalFile->setText(QStringLiteral("..."));
    m_btnLocalFile->setToolTip(QStringLiteral("Choose the database file"));
    auto *fileLabel = buddyLabel(QStringLiteral("&File:"), m_edLocalFile, this);
    grid->addWidget(fileLabel, row, 1);
    grid->addWidget(m_edLocalFile, row, 2, 1, 3);
    grid->addWidget(m_btnLocalFile, row++, 5);
    m_lbLocalNote = new QLabel(this);
    m_lbLocalNote->setObjectName(QStringLiteral("lbLocalNote"));
    m_lbLocalNote->setEnabled(false);
    grid->addWidget(m_lbLocalNote, row++, 2, 1, 4);
    connect(m_edLocalFile, &QLineEdit::textChanged, this, &TFrmDataBaseWizard::updateLocalNote);
    connect(m_btnLocalFile, &QToolButton::clicked, this, &TFrmDataBaseWizard::browseLocalFile);

    // The custom parameters, shown in advanced mode.
    auto addCustom = [&](QRadioButton *radio, TOption id, TCustomFields &fields, const QString &prefix) {
        addOption(radio, id);
        fields.server = lineEdit(prefix + QStringLiteral("Server"), this);
        fields.file = lineEdit(prefix + QStringLiteral("File"), this);
        fields.user = lineEdit(prefix + QStringLiteral("User"), this);
        fields.password = lineEdit(prefix + QStringLiteral("Password"), this, true);
        QLabel *server = buddyLabel(QStringLiteral("Server name:"), fields.server, this);
        QLabel *file = buddyLabel(QStringLiteral("Database file:"), fields.file, this);
        QLabel *user = buddyLabel(QStringLiteral("User name:"), fields.user, this);
        QLabel *password = buddyLabel(QStringLiteral("Password:"), fields.password, this);
        grid->addWidget(server, row, 1);
        grid->addWidget(fields.server, row, 2);
        grid->addWidget(user, row, 3);
        grid->addWidget(fields.user, row++, 4, 1, 2);
        grid->addWidget(file, row, 1);
        grid->addWidget(fields.file, row, 2);
        grid->addWidget(password, row, 3);
        grid->addWidget(fields.password, row++, 4, 1, 2);
        fields.widgets = {server, fields.server, file,     fields.file,
                          user,   fields.user,   password, fields.password};
        m_advancedWidgets << radio << fields.widgets;
    };
    m_rbCustomConnect = new QRadioButton(QStringLiteral("&Connecting to database by custom params"), this);
    m_rbCustomConnect->setObjectName(QStringLiteral("rbCustomConnect"));
    addCustom(m_rbCustomConnect, CustomConnect, m_connectFields, QStringLiteral("edConnect"));
    m_rbCustomCreate = new QRadioButton(QStringLiteral("Create new &database by custom params"), this);
    m_rbCustomCreate->setObjectName(QStringLiteral("rbCustomCreate"));
    addCustom(m_rbCustomCreate, CustomCreate, m_createFields, QStringLiteral("edCreate"));
    layout->addLayout(grid);

    // Bottom row.
    auto *bottom = new QHBoxLayout;
    m_cbRemember = new QCheckBox(QStringLiteral("R&emember settings"), this);
    m_cbRemember->setObjectName(QStringLiteral("cbRemember"));
    m_cbRemember->setToolTip(RememberHintText);
    bottom->addWidget(m_cbRemember);
    bottom->addStretch(1);
    m_btnAdvance = new QPushButton(QStringLiteral("&Advance >>"), this);
    m_btnAdvance->setObjectName(QStringLiteral("btnAdvance"));
    m_btnAdvance->setAutoDefault(false);
    bottom->addWidget(m_btnAdvance);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_btnOk = buttons->button(QDialogButtonBox::Ok);
    m_btnOk->setObjectName(QStringLiteral("btnOk"));
    m_btnOk->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    bottom->addWidget(buttons);
    layout->addLayout(bottom);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(buttons, &QDialogButtonBox::accepted, this, &TFrmDataBaseWizard::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TFrmDataBaseWizard::reject);
    connect(m_btnAdvance, &QPushButton::clicked, this, [this] { setAdvanced(!m_advanced); });
    connect(m_optionGroup, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            updateControls();
    });
}

void TFrmDataBaseWizard::clearFields()
{
    for (QLineEdit *edit : findChildren<QLineEdit *>())
        edit->clear();
    m_cbDatabases->clear();
    m_edLocalFile->setText(QDir::toNativeSeparators(m_options.localDatabase));
    m_properties->clear();
    m_properties->setUserName({});
    m_properties->setPassword({});
    m_properties->setDBPath({});
    m_advanced = true;
    m_btnUpdate->setEnabled(false);
    updateLocalNote();
}

void TFrmDataBaseWizard::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_started && !m_working)
        QTimer::singleShot(0, this, [this] {
            if (!m_started && !m_working)
                start();
        });
}

void TFrmDataBaseWizard::start()
{
    clearFields();
    m_cbRemember->setChecked(m_startRemember);
    openWithHost(m_startHost);
    m_started = true;
    setWorking(false);
}

void TFrmDataBaseWizard::setWorking(bool working)
{
    m_working = working;
    // Read by whoever drives the dialog from outside (the program's test hook).
    setProperty("ovBusy", working || !m_started);
}

void TFrmDataBaseWizard::openWithHost(const QString &host)
{
    m_notFound = !discover(host);
    m_notFoundNote->hide();
    m_rbRegistered->setChecked(true);
    // Nothing stored names a server: the local database is what is proposed, so the custom
    // parameters stay folded away.
    setAdvanced(m_notFound && !m_options.quiet);
    updateControls();
    if (m_notFound) {
        if (m_options.quiet)
            m_notFoundNote->show();
        else
            m_dialogs.information(NotFoundAutomaticallyText);
    }
}

void TFrmDataBaseWizard::updateServer()
{
    // Once a search ran, later ones are asked about as usual.
    m_options.quiet = false;
    openWithHost(m_edInfoServer->text().trimmed());
    m_btnUpdate->setEnabled(!m_notFound && !m_edInfoServer->text().trimmed().isEmpty());
}

bool TFrmDataBaseWizard::discover(const QString &givenHost)
{
    QString host = givenHost;
    TOvServerReply reply;
    bool found = false;
    try {
        if (!host.isEmpty()) {
            reply = askHost(host);
            if (reply.isFound()) {
                host = reply.serverHost;
            } else {
                m_dialogs.error(NotFoundOnHostText.arg(host).arg(m_options.discoveryPort));
                host.clear();
            }
        }
        if (!reply.isFound() && (m_options.quiet || m_dialogs.confirm(SearchQuestion))) {
            const QMap<QString, TOvServerReply> replies = searchNetwork();
            if (replies.size() == 1) {
                host = replies.firstKey();
                reply = replies.first();
            } else if (replies.size() > 1) {
                if (const auto chosen = TFrmServerList::selectServer(replies, m_dialogs, this)) {
                    host = chosen->first;
                    reply = chosen->second;
                }
            }
            if (!reply.isFound() && !m_options.quiet)
                m_dialogs.error(NotFoundInNetworkText.arg(m_options.discoveryPort));
        }
        if (reply.isFound()) {
            m_properties->loadFromBytes(reply.data);
            found = true;
        }
    } catch (const TOvError &) {
        found = false;
    }
    if (!found) {
        host.clear();
        m_properties->clear();
        m_properties->setUserName({});
        m_properties->setPassword({});
        m_properties->setDBPath({});
    }
    m_infoServerHost = host;
    m_edInfoServer->setText(host);
    fillDatabaseList();
    return found;
}

TOvServerReply TFrmDataBaseWizard::askHost(const QString &host)
{
    setWorking(true);
    TOvInputBlocker blocker;
    m_dialogs.showBusy(ConnectingText.arg(host));
    const quint16 port = m_options.discoveryPort;
    TOvServerReply reply;
    try {
        reply = ovRunInBackground([host, port] {
            TOvServerDiscovery discovery;
            discovery.setPort(port);
            return discovery.askHost(host);
        });
    } catch (const TOvError &) {
        reply = {};
    }
    m_dialogs.hideBusy(false);
    setWorking(false);
    return reply;
}

QMap<QString, TOvServerReply> TFrmDataBaseWizard::searchNetwork()
{
    setWorking(true);
    TOvInputBlocker blocker;
    m_dialogs.showBusy(SearchingText);
    QMap<QString, TOvServerReply> replies;
    try {
        const std::atomic<bool> &cancelled = blocker.cancelFlag();
        const auto candidateHosts = m_options.candidateHosts;
        const QStringList candidates = ovRunInBackground([&] { return candidateHosts(cancelled); });
        const quint16 port = m_options.discoveryPort;
        for (const QString &candidate : candidates) {
            m_dialogs.updateBusy(ProcessingText.arg(candidate));
            QApplication::processEvents();
            if (blocker.cancelRequested())
                break;
            const TOvServerReply reply = ovRunInBackground([candidate, port] {
                TOvServerDiscovery discovery;
                discovery.setPort(port);
                return discovery.askHost(candidate);
            });
            if (reply.isFound())
                replies.insert(candidate, reply);
        }
    } catch (const TOvError &) {
        // What was found so far counts.
    }
    m_dialogs.hideBusy(true);
    setWorking(false);
    return replies;
}

void TFrmDataBaseWizard::fillDatabaseList()
{
    m_cbDatabases->clear();
    for (int i = 0; i < m_properties->count(); ++i)
        m_cbDatabases->addItem(m_properties->items(i).name, m_properties->items(i).id);
    if (m_cbDatabases->count() > 0)
        m_cbDatabases->setCurrentIndex(0);
}

TFrmDataBaseWizard::TOption TFrmDataBaseWizard::checkedOption() const
{
    return TOption(m_optionGroup->checkedId());
}

void TFrmDataBaseWizard::updateControls()
{
    if (m_updating)
        return;
    m_updating = true;
    const bool found = !m_notFound;
    const bool registeredEnabled = found && m_properties->count() > 0;
    m_rbRegistered->setEnabled(registeredEnabled);
    if (m_rbRegistered->isChecked() && !registeredEnabled)
        m_rbCreateRegistered->setChecked(true);
    m_cbDatabases->setEnabled(registeredEnabled && m_rbRegistered->isChecked());

    const bool createEnabled = found && !m_properties->userName().isEmpty() &&
                               !m_properties->password().isEmpty() && !m_properties->dbPath().isEmpty();
    m_rbCreateRegistered->setEnabled(createEnabled);
    if (m_rbCreateRegistered->isChecked() && !createEnabled) {
        // Without any server the local database is the proposal; a server that cannot create
        // leaves the custom parameters.
        (found ? m_rbCustomConnect : m_rbLocal)->setChecked(true);
    }
    m_edDatabaseName->setEnabled(createEnabled && m_rbCreateRegistered->isChecked());
    m_lbDatabaseName->setEnabled(m_edDatabaseName->isEnabled());

    m_edLocalFile->setEnabled(m_rbLocal->isChecked());
    m_btnLocalFile->setEnabled(m_rbLocal->isChecked());
    for (QWidget *widget : m_connectFields.widgets)
        widget->setEnabled(m_rbCustomConnect->isChecked());
    for (QWidget *widget : m_createFields.widgets)
        widget->setEnabled(m_rbCustomCreate->isChecked());
    const bool custom = m_rbCustomConnect->isChecked() || m_rbCustomCreate->isChecked();
    m_btnAdvance->setEnabled(!custom);
    m_updating = false;
    if (custom)
        setAdvanced(true);
}

void TFrmDataBaseWizard::setAdvanced(bool advanced)
{
    m_advanced = advanced;
    for (QWidget *widget : std::as_const(m_advancedWidgets))
        widget->setVisible(advanced);
    m_btnAdvance->setText(advanced ? QStringLiteral("<< &Advance") : QStringLiteral("&Advance >>"));
}

void TFrmDataBaseWizard::updateLocalNote()
{
    const QString file = m_edLocalFile->text().trimmed();
    m_lbLocalNote->setText(file.isEmpty()            ? QString()
                           : QFileInfo::exists(file) ? ExistingLocalNote
                                                     : NewLocalNote);
}

void TFrmDataBaseWizard::browseLocalFile()
{
    const QString file = m_options.chooseLocalFile(this, m_edLocalFile->text().trimmed());
    if (!file.isEmpty())
        m_edLocalFile->setText(file);
    m_edLocalFile->setFocus();
}

QString TFrmDataBaseWizard::databaseFileName(const QString &databaseName)
{
    QString file = databaseName;
    file.replace(QLatin1Char(' '), QLatin1Char('_'));
    file.replace(QLatin1Char('-'), QLatin1Char('_'));
    return file;
}

QString TFrmDataBaseWizard::newDatabaseFile(const QString &serverFolder, const QString &databaseName)
{
    QString folder = serverFolder;
    if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += folder.contains(QLatin1Char('\\')) && !folder.contains(QLatin1Char('/')) ? QLatin1Char('\\')
                                                                                           : QLatin1Char('/');
    return folder + databaseFileName(databaseName) + QStringLiteral(".gdb");
}

bool TFrmDataBaseWizard::requireText(QLineEdit *field, const QString &caption)
{
    if (!field->text().trimmed().isEmpty())
        return true;
    m_dialogs.information(QStringLiteral("You need to enter '%1'").arg(caption));
    field->setFocus();
    return false;
}

bool TFrmDataBaseWizard::testConnection(const QString &host, const QString &connection, const QString &user,
                                        const QString &password)
{
    setWorking(true);
    TOvInputBlocker blocker;
    m_dialogs.showBusy(ConnectingText.arg(host.isEmpty() ? connection : host));
    QString failure;
    bool probed = true;
    const int timeout = m_options.probeTimeoutMs;
    try {
        probed = ovRunInBackground([&] {
            // A local file has no server to probe: the embedded engine opens it.
            if (!host.isEmpty() && !Tdm_db::probeHost(host, timeout))
                return false;
            TFbDatabase database;
            database.attach(connection, user, password);
            database.detach();
            return true;
        });
    } catch (const TOvError &error) {
        failure = error.message();
    }
    m_dialogs.hideBusy(false);
    setWorking(false);
    if (probed && failure.isEmpty())
        return true;
    if (host.isEmpty())
        m_dialogs.error(OpenLocalErrorText.arg(connection, failure));
    else
        m_dialogs.error(ConnectErrorText.arg(host) +
                        (failure.isEmpty() ? QString() : QStringLiteral("\n\n") + failure));
    return false;
}

bool TFrmDataBaseWizard::createDatabase(const QString &connection, const QString &user,
                                        const QString &password, const QString &databaseName)
{
    setWorking(true);
    TOvInputBlocker blocker;
    const TOvDbCreator::TParams params{connection, user, password, databaseName, m_options.adminPasswordHash};
    TOvDialogs &dialogs = *m_threadDialogs;
    bool created = false;
    try {
        created = ovRunInBackground([&] {
            TOvDbCreator creator(dialogs);
            return creator.createDatabase(params, true);
        });
    } catch (const TOvError &error) {
        m_dialogs.error(error.message());
    }
    setWorking(false);
    return created;
}

bool TFrmDataBaseWizard::connectRegistered()
{
    const int index = m_properties->indexOfId(m_cbDatabases->currentData().toString());
    if (m_cbDatabases->currentIndex() < 0 || index < 0) {
        m_dialogs.information(QStringLiteral("You need to select a database."));
        m_cbDatabases->setFocus();
        return false;
    }
    const TDBRegInfo &entry = m_properties->items(index);
    const QString connection = TSrvProperties::connectionString(entry);
    if (!testConnection(entry.host, connection, m_properties->userName(), m_properties->password()))
        return false;
    m_result = TOvWizardResult{connection, m_properties->userName(), m_properties->password()};
    return true;
}

bool TFrmDataBaseWizard::createRegistered()
{
    const QString name = m_edDatabaseName->text().trimmed();
    if (!requireText(m_edDatabaseName, QStringLiteral("Database Name")))
        return false;
    if (databaseFileName(name).isEmpty())
        return false;
    const QString file = newDatabaseFile(m_properties->dbPath(), name);
    const QString databaseServer = m_options.databaseServerOf(m_infoServerHost);
    const QString connection = databaseServer + QLatin1Char(':') + file;
    const QString user = m_properties->userName();
    const QString password = m_properties->password();
    if (m_createdUnregistered != connection) {
        if (!createDatabase(connection, user, password, name))
            return false;
        m_createdUnregistered = connection;
    }

    setWorking(true);
    bool confirmed = false;
    QString failure;
    {
        TOvInputBlocker blocker;
        const QString server = m_infoServerHost;
        const quint16 port = m_options.discoveryPort;
        try {
            confirmed = ovRunInBackground([&] {
                TOvServerDiscovery discovery;
                discovery.setPort(port);
                return discovery.registerDatabase(server, name, databaseServer, file);
            });
        } catch (const TOvError &error) {
            failure = error.message();
        }
    }
    setWorking(false);
    if (!failure.isEmpty()) {
        m_dialogs.error(RegisterErrorText + failure);
        return false;
    }
    if (!confirmed) {
        m_dialogs.error(RegisterErrorText + NotConfirmedText);
        return false;
    }
    m_createdUnregistered.clear();
    m_result = TOvWizardResult{connection, user, password};
    return true;
}

bool TFrmDataBaseWizard::connectLocal()
{
    if (!requireText(m_edLocalFile, QStringLiteral("File")))
        return false;
    const QString file = QDir::fromNativeSeparators(m_edLocalFile->text().trimmed());
    const QString connection = QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
    const QString user = m_options.localUser;
    const QString password = m_options.localPassword;
    if (QFileInfo::exists(file)) {
        if (!testConnection(QString(), connection, user, password))
            return false;
    } else {
        if (!QDir().mkpath(QFileInfo(connection).absolutePath())) {
            m_dialogs.error(QStringLiteral("The folder '%1' cannot be created.")
                                .arg(QFileInfo(connection).absolutePath()));
            return false;
        }
        if (!createDatabase(connection, user, password, LocalDatabaseName))
            return false;
    }
    m_result = TOvWizardResult{connection, user, password};
    return true;
}

bool TFrmDataBaseWizard::connectCustom()
{
    const TCustomFields &f = m_connectFields;
    if (!requireText(f.server, QStringLiteral("Server name")) ||
        !requireText(f.file, QStringLiteral("Database file")) ||
        !requireText(f.user, QStringLiteral("User name")) ||
        !requireText(f.password, QStringLiteral("Password")))
        return false;
    const QString server = f.server->text().trimmed();
    const QString connection = server + QLatin1Char(':') + f.file->text().trimmed();
    if (!testConnection(server, connection, f.user->text().trimmed(), f.password->text()))
        return false;
    m_result = TOvWizardResult{connection, f.user->text().trimmed(), f.password->text()};
    return true;
}

bool TFrmDataBaseWizard::createCustom()
{
    const TCustomFields &f = m_createFields;
    if (!requireText(f.server, QStringLiteral("Server name")) ||
        !requireText(f.file, QStringLiteral("Database file")) ||
        !requireText(f.user, QStringLiteral("User name")) ||
        !requireText(f.password, QStringLiteral("Password")))
        return false;
    const QString file = f.file->text().trimmed();
    const QString connection = f.server->text().trimmed() + QLatin1Char(':') + file;
    if (!createDatabase(connection, f.user->text().trimmed(), f.password->text(), file))
        return false;
    m_result = TOvWizardResult{connection, f.user->text().trimmed(), f.password->text()};
    return true;
}

void TFrmDataBaseWizard::accept()
{
    if (m_working)
        return;
    m_result.reset();
    bool done = false;
    switch (checkedOption()) {
    case RegisteredDatabase:
        done = connectRegistered();
        break;
    case CreateRegisteredDatabase:
        done = createRegistered();
        break;
    case LocalDatabase:
        done = connectLocal();
        break;
    case CustomConnect:
        done = connectCustom();
        break;
    case CustomCreate:
        done = createCustom();
        break;
    }
    if (!done || !m_result) {
        m_result.reset();
        return;
    }
    m_result->remember = m_cbRemember->isChecked();
    if (m_result->remember)
        m_dialogs.information(RememberInfoText);
    QDialog::accept();
}

std::optional<TOvWizardResult> TFrmDataBaseWizard::runDatabaseWizard(const QString &infoServerHost,
                                                                     bool remember, TOvDialogs &dialogs,
                                                                     TOptions options, QWidget *parent)
{
    TFrmDataBaseWizard wizard(infoServerHost, remember, dialogs, std::move(options), parent);
    if (wizard.exec() != QDialog::Accepted)
        return std::nullopt;
    return wizard.wizardResult();
}
