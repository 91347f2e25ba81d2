#pragma once

#include <QMainWindow>

class QLabel;

// The client's main window.
class TFrmMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit TFrmMain(QWidget *parent = nullptr);

    // "Orvan Planner Professional [ User: %s ] [DataBase: %s]"
    static QString caption(const QString &userName, const QString &database);
    void showSession(const QString &userName, const QString &database);

private:
    QLabel *m_status;
};
