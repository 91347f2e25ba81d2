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
class TFrmMain : public QDialog
{
    Q_OBJECT

public:
    // storePath: the registration store (the machine-wide one when empty); serviceControl: what
    // restarts the daemon (systemd when null; not owned otherwise).
    explicit TFrmMain(const QString &storePath = {}, TOvServiceControl *serviceControl = nullptr,
                      QWidget *parent = nullptr);
    ~TFrmMain() override;

    // Saves and restarts the daemon when something changed; false when a field is missing or the
    // store could not be written.
    bool Apply();
    bool IsModified() const { return m_modified; }

    void Register();
    void Edit();
    void Remove();

    // Where the window's placement is kept ("Main.dsk").
    static QString PlacementFile();

    TSrvProperties &Properties() { return *m_properties; }
    QTabWidget *Pages() const { return m_pages; }
    QLineEdit *UserNameEdit() const { return m_userName; }
    QLineEdit *PasswordEdit() const { return m_password; }
    QLineEdit *DBPathEdit() const { return m_dbPath; }
    QTreeView *Grid() const { return m_grid; }
    QAction *RegisterAction() const { return m_register; }
    QAction *EditAction() const { return m_edit; }
    QAction *RemoveAction() const { return m_remove; }
    QPushButton *OkButton() const { return m_ok; }
    QPushButton *ApplyButton() const { return m_apply; }
    QPushButton *CancelButton() const { return m_cancel; }

public slots:
    // Ok: applies, and closes only when that succeeded.
    void accept() override;
    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *CreateGeneralPage();
    QWidget *CreateDatabasesPage();
    void LoadProperties();
    void FillFields();
    void SetModified(bool modified);
    void UpdateActions();
    int FocusedRow() const;
    void FocusRow(int row);
    void PickDBPath();
    void RestartService();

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
