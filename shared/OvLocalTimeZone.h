#pragma once

#include <QString>

namespace OvLocalTimeZone {

// Names the system's zone file in TZ when the environment names no zone. Without TZ the C
// library looks at /etc/localtime again on every conversion of a local time (a file system call
// for each date read from the database); with it the file is read once. Call before any other
// thread runs. A zone set by the user is kept, and nothing is set when the file does not exist.
void pin(const QString &zoneFile = QStringLiteral("/etc/localtime"));

} // namespace OvLocalTimeZone
