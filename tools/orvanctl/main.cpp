#include "shared/OvLocalTimeZone.h"
#include "tools/orvanctl/OvCtl.h"

#include "fb/FbDatabase.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    OvLocalTimeZone::pin();
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QTextStream in(stdin);
    TOvCtl ctl(out, err, in);
    const int result = ctl.run(app.arguments().mid(1));
    TFbDatabase::shutdownClient();
    return result;
}
