#pragma once

#include <QDialog>

#include <memory>

class QAction;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolBar;
class QTreeView;
class TOvDbRegModel;
class TOvServiceControl;
class TSrvProperties;

// "Database Console": edits the database server's account, the folder for new databases and
// the registered databases in the registration store, then restarts the discovery daemon so
// that it reads them.
class TFrmDatabaseConsole : public QDialog
{
    Q_OBJECT

public:
    // storePath: the registration store (the machine-wide one when empty); serviceControl: what
    // restarts the daemon (systemd when null; not owned otherwise).
    explicit TFrmDatabaseConsole(const QString &storePath = {}, TOvServiceControl *serviceControl = nullptr,
                                 QWidget *parent = nullptr);
    ~TFrmDatabaseConsole() override;

    // Saves and restarts the daemon when something changed; false when a field is missing or the
    // store could not be written.
    bool apply();
    bool isModified() const { return m_modified; }

    void registerDatabase();
    void edit();
    void remove();

    // Where the window's placement is kept ("Main.dsk").
    static QString placementFile();

    TSrvProperties &properties() { return *m_properties; }
    QTabWidget *pages() const { return m_pages; }
    QLineEdit *userNameEdit() const { return m_userName; }
    QLineEdit *passwordEdit() const { return m_password; }
    QLineEdit *dbPathEdit() const { return m_dbPath; }
    QTreeView *grid() const { return m_grid; }
    QAction *registerAction() const { return m_register; }
    QAction *editAction() const { return m_edit; }
    QAction *removeAction() const { return m_remove; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *applyButton() const { return m_apply; }
    QPushButton *cancelButton() const { return m_cancel; }

public slots:
    // Ok: applies, and closes only when that succeeded.
    void accept() override;
    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *createGeneralPage();
    QWidget *createDatabasesPage();
    void loadProperties();
    void fillFields();
    void setModified(bool modified);
    void updateActions();
    int focusedRow() const;
    void focusRow(int row);
    void pickDBPath();
    void restartService();

    std::unique_ptr<TSrvProperties> m_properties;
    std::unique_ptr<TOvServiceControl> m_ownServiceControl;
    TOvServiceControl *m_serviceControl;
    TOvDbRegModel *m_model = nullptr;
    bool m_modified = false;
    bool m_placed = false;

    QTabWidget *m_pages = nullptr;
    QLineEdit *m_userName = nullptr;
    QLineEdit *m_password = nullptr;
    QLineEdit *m_dbPath = nullptr;
    QTreeView *m_grid = nullptr;
    QToolBar *m_toolBar = nullptr;
    QAction *m_register = nullptr;
    QAction *m_edit = nullptr;
    QAction *m_remove = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_apply = nullptr;
};
