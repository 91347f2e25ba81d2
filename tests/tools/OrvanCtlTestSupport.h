#pragma once

#include "tools/orvanctl/OvCtl.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

// What one orvanctl command printed and returned.
struct TOrvanCtlRun
{
    int code = -1;
    QString out;
    QString err;
};

// Runs orvanctl in-process with the given arguments and standard input.
inline TOrvanCtlRun runOrvanCtl(const QStringList &args, QString input = {})
{
    TOrvanCtlRun run;
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    QTextStream in(&input);
    TOvCtl ctl(out, err, in);
    run.code = ctl.run(args);
    out.flush();
    err.flush();
    return run;
}
