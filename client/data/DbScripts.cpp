#include "data/DbScripts.h"

#include <QFile>

// The scripts live in a static library; naming their resource keeps the linker from dropping it.
static void ensureScriptResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(db_scripts);
        return true;
    }();
    Q_UNUSED(registered);
}

namespace DbScripts {

bool loadScript(int number, QStringList &lines)
{
    lines.clear();
    ensureScriptResources();
    const QString name = number <= 0 ? QStringLiteral(":/db/CREATE_DB_SQLS")
                                     : QStringLiteral(":/db/UPDATE_SQLS%1").arg(number);
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString text = QString::fromUtf8(file.readAll());
    if (text.trimmed().isEmpty())
        return false;
    lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    return true;
}

} // namespace DbScripts
