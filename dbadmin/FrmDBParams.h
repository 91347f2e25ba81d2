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

    QString name() const;
    QString host() const;
    QString path() const;

    QLineEdit *nameEdit() const { return m_name; }
    QLineEdit *hostEdit() const { return m_host; }
    QLineEdit *pathEdit() const { return m_path; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *browseButton() const { return m_browse; }

public slots:
    // Closes with OK only when every field is filled; otherwise the first empty one gets the focus.
    void accept() override;

private:
    void browse();
    void updateOk();

    QLineEdit *m_name;
    QLineEdit *m_host;
    QLineEdit *m_path;
    QPushButton *m_browse;
    QPushButton *m_ok;
    QString m_browseFolder;
};
