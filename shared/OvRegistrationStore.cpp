#include "shared/OvRegistrationStore.h"

#include "shared/OvError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char AdminGroup[] = "orvan";

QString key(const QString &group, const QString &name)
{
    return group.isEmpty() ? name : group + QLatin1Char('/') + name;
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// 0640 with the group "orvan" where it exists and may be given, otherwise 0600.
void restrictPermissions(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    mode_t mode = S_IRUSR | S_IWUSR;
    if (const group *admins = ::getgrnam(AdminGroup)) {
        if (::chown(native.constData(), static_cast<uid_t>(-1), admins->gr_gid) == 0)
            mode |= S_IRGRP;
    }
    if (::chmod(native.constData(), mode) != 0)
        throw TOvError(QStringLiteral("Cannot set the permissions of '%1': %2").arg(path, systemError()));
}

// The text of the key's line after "=", up to a comment, as it was written. The last line of
// the key counts, as for QSettings.
QString rawText(const QString &filePath, const QString &key)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QString section;
    QString text;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
        QString name = line.left(equals).trimmed();
        name.replace(QLatin1Char('\\'), QLatin1Char('/'));
        const bool root = section.isEmpty() || section == QLatin1String("General");
        if ((root ? name : section + QLatin1Char('/') + name) != key)
            continue;
        text = line.mid(equals + 1);
        if (const qsizetype comment = text.indexOf(QLatin1Char(';')); comment >= 0)
            text.truncate(comment);
        text = text.trimmed();
    }
    return text;
}

} // namespace

TOvRegistrationStore::TOvRegistrationStore(QString filePath) : m_filePath(std::move(filePath))
{
}

QString TOvRegistrationStore::systemFilePath(const QString &organization, const QString &application)
{
    return QSettings(QSettings::IniFormat, QSettings::SystemScope, organization, application).fileName();
}

bool TOvRegistrationStore::groupExists(const QString &group) const
{
    if (!QFileInfo::exists(m_filePath))
        return false;
    QSettings settings(m_filePath, QSettings::IniFormat);
    settings.beginGroup(group);
    return !settings.allKeys().isEmpty();
}

QString TOvRegistrationStore::readString(const QString &group, const QString &name) const
{
    if (!QFileInfo::exists(m_filePath))
        return {};
    QSettings settings(m_filePath, QSettings::IniFormat);
    const QVariant value = settings.value(key(group, name));
    // Texts written by hand may hold an unquoted comma, which makes an INI value a list (and
    // toString() of a list empty): such a text is read as it stands in the file.
    if (value.typeId() == QMetaType::QStringList)
        return rawText(m_filePath, key(group, name));
    return value.toString();
}

std::optional<QByteArray> TOvRegistrationStore::readBinary(const QString &group, const QString &name) const
{
    if (!QFileInfo::exists(m_filePath))
        return std::nullopt;
    QSettings settings(m_filePath, QSettings::IniFormat);
    const QVariant value = settings.value(key(group, name));
    if (!value.isValid())
        return std::nullopt;
    return value.toByteArray();
}

void TOvRegistrationStore::writeValue(const QString &group, const QString &name, const QVariant &value)
{
    const QFileInfo target(m_filePath);
    const QString folder = target.absolutePath();
    if (!QDir().mkpath(folder))
        throw TOvError(
            QStringLiteral("Cannot write the registration store '%1': the folder '%2' cannot be created.")
                .arg(m_filePath, folder));

    // The new file starts as a copy of the old one, created private to its owner, so that the
    // password is never readable by others, not even for a moment.
    QTemporaryFile next(folder + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    if (!next.open())
        throw TOvError(QStringLiteral("Cannot write the registration store '%1': %2")
                           .arg(m_filePath, next.errorString()));
    if (target.exists()) {
        QFile current(m_filePath);
        if (!current.open(QIODevice::ReadOnly))
            throw TOvError(QStringLiteral("Cannot read the registration store '%1': %2")
                               .arg(m_filePath, current.errorString()));
        if (next.write(current.readAll()) < 0 || !next.flush())
            throw TOvError(QStringLiteral("Cannot write the registration store '%1': %2")
                               .arg(m_filePath, next.errorString()));
    }
    next.close();
    const QString nextPath = next.fileName();

    {
        QSettings settings(nextPath, QSettings::IniFormat);
        settings.setValue(key(group, name), value);
        settings.sync();
        if (settings.status() != QSettings::NoError)
            throw TOvError(QStringLiteral("Cannot write the registration store '%1'.").arg(m_filePath));
    }
    restrictPermissions(nextPath);

    if (std::rename(QFile::encodeName(nextPath).constData(), QFile::encodeName(m_filePath).constData()) != 0)
        throw TOvError(
            QStringLiteral("Cannot replace the registration store '%1': %2").arg(m_filePath, systemError()));
    next.setAutoRemove(false);
}
