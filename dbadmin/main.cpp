#include "dbadmin/FrmDatabaseConsole.h"
#include "shared/OvLocalTimeZone.h"

#include <QApplication>

// orvandb: the administrator's dialog for the registration store of the discovery daemon.
int main(int argc, char *argv[])
{
    OvLocalTimeZone::pin();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orvandb"));
    QApplication::setApplicationDisplayName(QStringLiteral("Database Console"));
    TFrmDatabaseConsole window;
    window.exec();
    return 0;
}
