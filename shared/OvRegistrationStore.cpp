#include "shared/OvRegistrationStore.h"

#include "shared/OvError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringDecoder>
#include <QTemporaryDir>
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

// The file's bytes; nothing for a missing file. Raises for anything else that cannot be read.
std::optional<QByteArray> ReadStoreFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return std::nullopt;
    if (info.isDir())
        throw TOvError(
            QStringLiteral("Cannot read the registration store '%1': it is a folder, not a file.").arg(path));
    if (!info.isFile())
        throw TOvError(
            QStringLiteral("Cannot read the registration store '%1': it is not a regular file.").arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw TOvError(
            QStringLiteral("Cannot read the registration store '%1': %2").arg(path, file.errorString()));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw TOvError(
            QStringLiteral("Cannot read the registration store '%1': %2").arg(path, file.errorString()));
    return bytes;
}

QList<QByteArray> Lines(const QByteArray &bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the text after the last line break
    return lines;
}

// What QSettings reads: UTF-8 text of groups, values, comments and blank lines.
void CheckStoreText(const QString &path, const QByteArray &bytes)
{
    auto damaged = [&path](const QString &why) {
        return TOvError(QStringLiteral("The registration store '%1' is damaged: %2").arg(path, why));
    };
    const QList<QByteArray> lines = Lines(bytes);
    bool continued = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray &raw = lines.at(i);
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        const QString text = utf8.decode(raw);
        if (utf8.hasError() || raw.contains('\0'))
            throw damaged(QStringLiteral("line %1 holds bytes that are not text.").arg(i + 1));
        const QString line = text.trimmed();
        const bool fits = continued || line.isEmpty() || line.startsWith(QLatin1Char(';')) ||
                          line.startsWith(QLatin1Char('#')) ||
                          (line.startsWith(QLatin1Char('[')) && line.contains(QLatin1Char(']'))) ||
                          line.indexOf(QLatin1Char('=')) > 0;
        if (!fits)
            throw damaged(
                QStringLiteral("line %1 is neither a [group], a name=value line nor a comment.").arg(i + 1));
        continued = line.endsWith(QLatin1Char('\\'));
    }
}

// The group of a "[group]" line, or nothing for another line.
std::optional<QByteArray> SectionOf(const QByteArray &line)
{
    const QByteArray trimmed = line.trimmed();
    if (!trimmed.startsWith('['))
        return std::nullopt;
    const qsizetype close = trimmed.indexOf(']');
    if (close < 0)
        return std::nullopt;
    return trimmed.mid(1, close - 1).trimmed();
}

// The name of a "name=value" line, with "\" and "/" taken alike; nothing for another line.
std::optional<QByteArray> NameOf(const QByteArray &line)
{
    const QByteArray trimmed = line.trimmed();
    if (trimmed.startsWith(';') || trimmed.startsWith('#') || trimmed.startsWith('['))
        return std::nullopt;
    const qsizetype equals = trimmed.indexOf('=');
    if (equals <= 0)
        return std::nullopt;
    QByteArray name = trimmed.left(equals).trimmed();
    name.replace('\\', '/');
    return name;
}

// One value as QSettings writes it: its "[group]" and its "name=value" line. QSettings writes
// it into a file of its own, in a folder private to this process.
struct TEncodedValue
{
    QByteArray section;
    QByteArray name;
    QByteArray line;
};

TEncodedValue encodeValue(const QString &folder, const QString &key, const QVariant &value)
{
    QTemporaryDir scratch(folder + QStringLiteral("/.encode-XXXXXX"));
    if (!scratch.isValid())
        throw TOvError(
            QStringLiteral("Cannot write in the folder '%1': %2").arg(folder, scratch.errorString()));
    const QString file = scratch.filePath(QStringLiteral("value.ini"));
    {
        QSettings settings(file, QSettings::IniFormat);
        settings.setValue(key, value);
        settings.sync();
        if (settings.status() != QSettings::NoError)
            throw TOvError(QStringLiteral("Cannot write in the folder '%1'.").arg(folder));
    }
    const std::optional<QByteArray> bytes = ReadStoreFile(file);
    TEncodedValue encoded;
    for (const QByteArray &line : Lines(bytes.value_or(QByteArray()))) {
        if (const auto section = SectionOf(line)) {
            encoded.section = *section;
        } else if (const auto name = NameOf(line)) {
            encoded.name = *name;
            encoded.line = line;
            while (encoded.line.endsWith('\r'))
                encoded.line.chop(1);
            break;
        }
    }
    if (encoded.line.isEmpty())
        throw TOvError(QStringLiteral("Cannot encode the value %1 for the registration store.").arg(key));
    return encoded;
}

// The file with the value's line replaced (its last line, which is the one QSettings reads), or
// added after the last line of its group, or in a new group at the end.
QByteArray WithValue(const QByteArray &bytes, const TEncodedValue &value)
{
    QList<QByteArray> lines = Lines(bytes);
    const QByteArray eol = bytes.contains("\r\n") ? QByteArray("\r\n") : QByteArray("\n");
    QByteArray section;
    qsizetype match = -1;
    qsizetype groupEnd = -1; // index after the last line of the group holding something
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray line = lines.at(i);
        if (line.endsWith('\r'))
            line.chop(1);
        if (const auto header = SectionOf(line)) {
            section = *header;
            if (section == value.section && groupEnd < 0)
                groupEnd = i + 1;
            continue;
        }
        if (section != value.section)
            continue;
        if (const auto name = NameOf(line)) {
            groupEnd = i + 1;
            if (*name == value.name)
                match = i;
        }
    }
    const QByteArray line = value.line + (eol == "\r\n" ? QByteArray("\r") : QByteArray());
    if (match >= 0) {
        lines[match] = line;
    } else if (groupEnd >= 0) {
        lines.insert(groupEnd, line);
    } else {
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines.append(eol == "\r\n" ? QByteArray("\r") : QByteArray());
        lines.append('[' + value.section + ']' + (eol == "\r\n" ? QByteArray("\r") : QByteArray()));
        lines.append(line);
    }
    QByteArray result = lines.join('\n');
    result.append('\n');
    return result;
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

void TOvRegistrationStore::check() const
{
    if (const std::optional<QByteArray> bytes = ReadStoreFile(m_filePath)) {
        CheckStoreText(m_filePath, *bytes);
        if (QSettings(m_filePath, QSettings::IniFormat).status() != QSettings::NoError)
            throw TOvError(QStringLiteral("The registration store '%1' is damaged: it is not an INI file.")
                               .arg(m_filePath));
    }
}

void TOvRegistrationStore::writeValue(const QString &group, const QString &name, const QVariant &value)
{
    const QFileInfo target(m_filePath);
    const QString folder = target.absolutePath();
    if (!QDir().mkpath(folder))
        throw TOvError(
            QStringLiteral("Cannot write the registration store '%1': the folder '%2' cannot be created.")
                .arg(m_filePath, folder));

    // A damaged file is not written on: its lines would be kept, and the administrator's fix
    // would have to undo this write too.
    const QByteArray current = ReadStoreFile(m_filePath).value_or(QByteArray());
    CheckStoreText(m_filePath, current);
    const QByteArray next = WithValue(current, encodeValue(folder, key(group, name), value));

    // The new file is created private to its owner, so that the password is never readable by
    // others, not even for a moment.
    QTemporaryFile file(folder + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    if (!file.open())
        throw TOvError(QStringLiteral("Cannot write the registration store '%1': %2")
                           .arg(m_filePath, file.errorString()));
    if (file.write(next) != next.size() || !file.flush() || ::fsync(file.handle()) != 0)
        throw TOvError(QStringLiteral("Cannot write the registration store '%1': %2")
                           .arg(m_filePath, file.errorString()));
    file.close();
    const QString nextPath = file.fileName();
    restrictPermissions(nextPath);

    if (std::rename(QFile::encodeName(nextPath).constData(), QFile::encodeName(m_filePath).constData()) != 0)
        throw TOvError(
            QStringLiteral("Cannot replace the registration store '%1': %2").arg(m_filePath, systemError()));
    file.setAutoRemove(false);
}
