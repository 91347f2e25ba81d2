#include "ui/main/Main.h"

#include "OvHotKeys.h"
#include "ui/main/OvMainLayout.h"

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

TFrmMain::~TFrmMain() = default;

QString TFrmMain::Caption(const QString &userName, const QString &database)
{
    return QStringLiteral("%1 [ User: %2 ] [DataBase: %3]").arg(ProductName, userName, database);
}

void TFrmMain::ShowSession(const QString &userName, const QString &database)
{
    const QString caption = Caption(userName, database);
    setWindowTitle(caption);
    QApplication::setApplicationDisplayName(caption);
    m_status->setText(database);
}
