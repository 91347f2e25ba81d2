#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// "Input Database Params": name, host and path of one registered database.
class TFrmDBParams : public QDialog
{
    Q_OBJECT

public:
    // browseFolder: where the file picker of "Database path:" starts.
    TFrmDBParams(const QString &name, const QString &host, const QString &path, const QString &browseFolder,
                 QWidget *parent = nullptr);

    QString Name() const;
    QString Host() const;
    QString Path() const;

    QLineEdit *NameEdit() const { return m_name; }
    QLineEdit *HostEdit() const { return m_host; }
    QLineEdit *PathEdit() const { return m_path; }
    QPushButton *OkButton() const { return m_ok; }
    QPushButton *BrowseButton() const { return m_browse; }

public slots:
    // Closes with OK only when every field is filled; otherwise the first empty one gets the focus.
    void accept() override;

private:
    void Browse();
    void UpdateOk();

    QLineEdit *m_name;
    QLineEdit *m_host;
    QLineEdit *m_path;
    QPushButton *m_browse;
    QPushButton *m_ok;
    QString m_browseFolder;
};
