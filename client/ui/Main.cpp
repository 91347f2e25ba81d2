#include "ui/Main.h"

#include <QApplication>
#include <QLabel>

namespace {
const QString ProductName = QStringLiteral("Orvan Planner Professional");
}

TFrmMain::TFrmMain(QWidget *parent) : QMainWindow(parent), m_status(new QLabel(this))
{
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(ProductName);
    m_status->setAlignment(Qt::AlignCenter);
    setCentralWidget(m_status);
    resize(1024, 700);
}

QString TFrmMain::caption(const QString &userName, const QString &database)
{
    return QStringLiteral("%1 [ User: %2 ] [DataBase: %3]").arg(ProductName, userName, database);
}

void TFrmMain::showSession(const QString &userName, const QString &database)
{
    const QString caption = this->caption(userName, database);
    setWindowTitle(caption);
    QApplication::setApplicationDisplayName(caption);
    m_status->setText(database);
}
