#include "beacon/OvRegistrationRules.h"

#include "shared/SrvProp.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtEndian>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The header page: type 1 at byte 0; page size (16 bits) at byte 16 and the on-disk structure
// version (16 bits, with the Firebird flag 0x8000) at byte 18, in the machine's byte order.
constexpr unsigned char HeaderPageType = 1;
constexpr quint16 FirebirdOdsFlag = 0x8000;
constexpr quint16 OldestOds = 10; // Firebird 1
constexpr quint16 NewestOds = 13; // Firebird 4 and 5

QString canonical(const QString &path)
{
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return resolved.isEmpty() ? path : resolved;
}
} // namespace

bool TOvRegistrationRules::isWizardName(const QString &name)
{
    static const QRegularExpression allowed(QStringLiteral("^[a-zA-Z0-9' -]+$"));
    return name.size() <= MaxNameLength && !name.trimmed().isEmpty() && allowed.match(name).hasMatch();
}

bool TOvRegistrationRules::isFirebirdDatabaseFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status = {};
    unsigned char header[20] = {};
    const bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    const bool read = regular && ::pread(fd, header, sizeof header, 0) == static_cast<ssize_t>(sizeof header);
    ::close(fd);
    if (!read || header[0] != HeaderPageType)
        return false;
    const quint16 pageSize = qFromUnaligned<quint16>(header + 16);
    const quint16 ods = qFromUnaligned<quint16>(header + 18);
    const bool pageSizeOk = pageSize >= 1024 && pageSize <= 32768 && (pageSize & (pageSize - 1)) == 0;
    const quint16 major = ods & ~FirebirdOdsFlag;
    return pageSizeOk && status.st_size >= pageSize && (ods & FirebirdOdsFlag) && major >= OldestOds &&
           major <= NewestOds;
}

QString TOvRegistrationRules::refusal(const TSrvProperties &properties, const QString &name,
                                      const QString &host, const QString &path, bool *known)
{
    *known = false;
    static const QRegularExpression hostChars(QStringLiteral("^[A-Za-z0-9._:%\\[\\]/-]+$"));
    if (!isWizardName(name))
        return QStringLiteral(
                   "the name is not one a database can be given (letters, digits, blanks, ' and -, "
                   "at most %1)")
            .arg(MaxNameLength);
    if (host.size() > MaxHostLength || !hostChars.match(host).hasMatch())
        return QStringLiteral("the host is not a host name or address");
    if (path.size() > MaxPathLength || !path.startsWith(QLatin1Char('/')))
        return QStringLiteral("the path is not an absolute path of at most %1 characters").arg(MaxPathLength);
    if (!isFirebirdDatabaseFile(path))
        return QStringLiteral("the path is not a Firebird database file on this machine");
    const QString file = canonical(path);
    for (int i = 0; i < properties.count(); ++i) {
        const TDBRegInfo &entry = properties.items(i);
        if (canonical(entry.path) != file)
            continue;
        if (entry.name == name && entry.host == host) {
            *known = true;
            return {};
        }
        return QStringLiteral("the database is registered already");
    }
    return {};
}
