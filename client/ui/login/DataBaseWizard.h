#pragma once

#include "data/OvServerDiscovery.h"
#include "shared/OvDiscoveryProtocol.h"
#include "shared/SrvProp.h"

#include <QDialog>
#include <QMap>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class TOvDialogs;
class TOvGuiThreadDialogs;

// What the wizard hands back on OK.
struct TOvWizardResult
{
    QString connectionString; // "host:file", or the file alone for a local database
    QString userName;
    QString password;
    bool remember = false;
};

// The database wizard: finds a database information server on the local network, lists the
// databases registered there, and lets the user connect to one, create and register a new one,
// use a local database of this computer, or give connection parameters by hand.
//
// Waiting on the network or on the database server runs on a thread of its own, with the busy
// message shown; the dialog takes no input meanwhile and ESC stops a search.
class TFrmDataBaseWizard : public QDialog
{
    Q_OBJECT

public:
    enum TOption
    {
        RegisteredDatabase,
        CreateRegisteredDatabase,
        LocalDatabase,
        CustomConnect,
        CustomCreate
    };

    struct TOptions
    {
        quint16 discoveryPort = OvDiscoveryProtocol::DiscoveryPort;
        // The hosts a search asks, in order; the default is this machine's name, the servers of
        // the network and "localhost". Runs on a worker thread; stops early when the flag is set.
        std::function<QStringList(const std::atomic<bool> &cancelled)> candidateHosts;
        // The local database proposed, and the account the embedded engine is opened with.
        QString localDatabase;
        QString localUser;
        QString localPassword;
        // The stored form of the administrator's password in a database created here.
        QString adminPasswordHash;
        // Nothing is stored yet that names a server: search the network without asking first,
        // and tell inside the dialog, not in a message box, that no server answered.
        bool quiet = false;
        // Picks the local database file; the default is a file dialog. Empty when cancelled.
        std::function<QString(QWidget *parent, const QString &current)> chooseLocalFile;
        int probeTimeoutMs = 10000;
        // The database server of an information server: the same host. Tests whose database
        // server listens on another port add it here.
        std::function<QString(const QString &infoServerHost)> databaseServerOf;
    };

    TFrmDataBaseWizard(const QString &infoServerHost, bool remember, TOvDialogs &dialogs, TOptions options,
                       QWidget *parent = nullptr);
    ~TFrmDataBaseWizard() override;

    // Shows the wizard, runs it and gives its result; nothing when it was cancelled.
    static std::optional<TOvWizardResult> runDatabaseWizard(const QString &infoServerHost, bool remember,
                                                            TOvDialogs &dialogs, TOptions options,
                                                            QWidget *parent = nullptr);

    // The wizard's opening: clears the fields, asks the information server (or searches for
    // one) and sets the controls. Runs by itself when the dialog is first shown.
    void start();
    // True once the opening has run and no work is running.
    bool isReady() const { return m_started && !m_working; }

    const std::optional<TOvWizardResult> &wizardResult() const { return m_result; }
    bool isNotFound() const { return m_notFound; }
    bool isAdvanced() const { return m_advanced; }
    QString infoServerHost() const { return m_infoServerHost; }
    const TSrvProperties &serverProperties() const { return *m_properties; }
    TOption checkedOption() const;

    // The file name a database name gives: blanks and "-" become "_".
    static QString databaseFileName(const QString &databaseName);
    // The file of a new registered database: the server's folder (with a separator at its end),
    // the file name and ".gdb".
    static QString newDatabaseFile(const QString &serverFolder, const QString &databaseName);

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void setWorking(bool working);
    void clearFields();
    void updateControls();
    void setAdvanced(bool advanced);
    void updateLocalNote();
    void browseLocalFile();
    void updateServer();

    // Discovery with an optional host; true when an information server answered.
    bool discover(const QString &host);
    void openWithHost(const QString &host);
    TOvServerReply askHost(const QString &host);
    QMap<QString, TOvServerReply> searchNetwork();
    void fillDatabaseList();

    bool connectRegistered();
    bool createRegistered();
    bool connectLocal();
    bool connectCustom();
    bool createCustom();
    // Probes the host and opens the database once; tells the user when that fails.
    bool testConnection(const QString &host, const QString &connection, const QString &user,
                        const QString &password);
    bool createDatabase(const QString &connection, const QString &user, const QString &password,
                        const QString &databaseName);
    bool requireText(QLineEdit *field, const QString &caption);

    QString m_startHost;
    bool m_startRemember;
    TOvDialogs &m_dialogs;
    std::unique_ptr<TOvGuiThreadDialogs> m_threadDialogs;
    TOptions m_options;
    std::unique_ptr<TSrvProperties> m_properties;
    std::optional<TOvWizardResult> m_result;
    QString m_infoServerHost;
    bool m_notFound = true;
    bool m_advanced = true;
    bool m_started = false;
    bool m_working = false;
    bool m_updating = false;
    // A database created here whose registration was not confirmed: OK registers it again
    // instead of creating it a second time.
    QString m_createdUnregistered;

    QLabel *m_notFoundNote = nullptr;
    QLineEdit *m_edInfoServer = nullptr;
    QPushButton *m_btnUpdate = nullptr;
    QButtonGroup *m_optionGroup = nullptr;
    QRadioButton *m_rbRegistered = nullptr;
    QComboBox *m_cbDatabases = nullptr;
    QRadioButton *m_rbCreateRegistered = nullptr;
    QLabel *m_lbDatabaseName = nullptr;
    QLineEdit *m_edDatabaseName = nullptr;
    QRadioButton *m_rbLocal = nullptr;
    QLineEdit *m_edLocalFile = nullptr;
    QToolButton *m_btnLocalFile = nullptr;
    QLabel *m_lbLocalNote = nullptr;
    QRadioButton *m_rbCustomConnect = nullptr;
    QRadioButton *m_rbCustomCreate = nullptr;
    struct TCustomFields
    {
        QLineEdit *server = nullptr;
        QLineEdit *file = nullptr;
        QLineEdit *user = nullptr;
        QLineEdit *password = nullptr;
        QList<QWidget *> widgets; // fields and labels
    };
    TCustomFields m_connectFields;
    TCustomFields m_createFields;
    QList<QWidget *> m_advancedWidgets;
    QCheckBox *m_cbRemember = nullptr;
    QPushButton *m_btnAdvance = nullptr;
    QPushButton *m_btnOk = nullptr;
};
