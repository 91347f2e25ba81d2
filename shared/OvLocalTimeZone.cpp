#include "shared/OvLocalTimeZone.h"

#include <QFile>
#include <QFileInfo>

#include <ctime>

namespace OvLocalTimeZone {

void pin(const QString &zoneFile)
{
    if (qEnvironmentVariableIsSet("TZ") || !QFileInfo::exists(zoneFile))
        return;
    // ":path" is the C library's form for a zone file; Qt reads ":/etc/localtime" as "the
    // system's zone" and finds its name as before.
    qputenv("TZ", QByteArray(":") + QFile::encodeName(zoneFile));
    tzset();
}

} // namespace OvLocalTimeZone
