#include "shared/SrvProp.h"

#include "shared/OvError.h"

#include <QUuid>
#include <QtEndian>

namespace {

const char RegistryKey[] = "Software\\Orvan Works\\Orvan Beacon";
const char SvcPropGroup[] = "SvcProp";
const char DefaultGroup[] = "Default";
const char DemoGroup[] = "SvcProp/Demo";
const char DataValue[] = "Data";

// Every entry takes at least its four length integers.
constexpr qint64 MinEntrySize = 4 * 4;

QString offset(const QIODevice &device)
{
    return QString::number(device.pos());
}

} // namespace

// --- TArch ---------------------------------------------------------------------------------

void TArch::writeString(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    writeInteger(static_cast<qint32>(bytes.size()));
    if (!bytes.isEmpty() && m_device->write(bytes) != bytes.size())
        throw TOvError(QStringLiteral("Cannot write the record: %1").arg(m_device->errorString()));
}

void TArch::writeInteger(qint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    if (m_device->write(bytes, 4) != 4)
        throw TOvError(QStringLiteral("Cannot write the record: %1").arg(m_device->errorString()));
}

QString TArch::readString()
{
    const qint64 start = m_device->pos();
    const qint32 length = readInteger();
    if (length < 0)
        throw TOvError(QStringLiteral("Malformed record: the text at offset %1 has the negative length %2.")
                           .arg(start)
                           .arg(length));
    const qint64 left = m_device->bytesAvailable();
    if (length > left)
        throw TOvError(QStringLiteral("Malformed record: the text at offset %1 announces %2 bytes, but only "
                                      "%3 are left.")
                           .arg(start)
                           .arg(length)
                           .arg(left));
    const QByteArray bytes = m_device->read(length);
    if (bytes.size() != length)
        throw TOvError(QStringLiteral("Malformed record: the text at offset %1 is cut short.").arg(start));
    return QString::fromUtf8(bytes);
}

qint32 TArch::readInteger()
{
    char bytes[4];
    const QString at = offset(*m_device);
    if (m_device->read(bytes, 4) != 4)
        throw TOvError(QStringLiteral("Malformed record: the data ends at offset %1, where a number is "
                                      "expected.")
                           .arg(at));
    return qFromLittleEndian<qint32>(bytes);
}

// --- TDBRegInfo ----------------------------------------------------------------------------

TDBRegInfo::TDBRegInfo() : id(QUuid::createUuid().toString(QUuid::WithBraces).toUpper())
{
}

// --- TSrvProperties ------------------------------------------------------------------------

TSrvProperties::TSrvProperties(const QString &storePath)
    : m_store(std::make_unique<TOvRegistrationStore>(
          storePath.isEmpty() ? TOvRegistrationStore::systemFilePath() : storePath))
{
}

TSrvProperties::~TSrvProperties() = default;

void TSrvProperties::setUserName(const QString &value)
{
    m_userName = value;
}

void TSrvProperties::setPassword(const QString &value)
{
    m_password = value;
}

void TSrvProperties::setDBPath(const QString &value)
{
    m_dbPath = value;
}

QString TSrvProperties::regKey() const
{
    return QString::fromLatin1(RegistryKey);
}

QString TSrvProperties::svcPropKey() const
{
    return regKey() + QStringLiteral("\\") + QLatin1String(SvcPropGroup);
}

void TSrvProperties::loadDefaults()
{
    const QString group = QString::fromLatin1(DefaultGroup);
    if (!m_store->groupExists(group))
        return;
    m_userName = m_store->readString(group, QStringLiteral("UserName"));
    m_password = m_store->readString(group, QStringLiteral("Password"));
    m_dbPath = m_store->readString(group, QStringLiteral("DBPath"));
    if (m_dbPath.isEmpty()) {
        QString appPath = m_store->readString(group, QStringLiteral("AppPath"));
        if (!appPath.isEmpty()) {
            if (!appPath.endsWith(QLatin1Char('/')))
                appPath += QLatin1Char('/');
            m_dbPath = appPath + QStringLiteral("DB/");
        }
    }
}

void TSrvProperties::load()
{
    const QString group = QString::fromLatin1(SvcPropGroup);
    if (!m_store->groupExists(group))
        return;
    if (const auto data = m_store->readBinary(group, QString::fromLatin1(DataValue)))
        loadFromBytes(*data);
    mergeDemo();
}

void TSrvProperties::load(QIODevice &stream)
{
    if (!stream.seek(0))
        throw TOvError(QStringLiteral("Cannot read the record: %1").arg(stream.errorString()));
    if (stream.atEnd())
        return;

    // Read into locals first, so that a malformed record leaves the object as it was.
    TArch arch(&stream);
    arch.readString(); // marker and version are not checked: older writers may differ
    arch.readInteger();
    QString userName = arch.readString();
    QString password = arch.readString();
    QString dbPath = arch.readString();
    const qint32 count = arch.readInteger();
    if (count < 0 || count > stream.bytesAvailable() / MinEntrySize)
        throw TOvError(QStringLiteral("Malformed record: it announces %1 databases in %2 bytes.")
                           .arg(count)
                           .arg(stream.bytesAvailable()));
    std::vector<std::unique_ptr<TDBRegInfo>> databases;
    databases.reserve(static_cast<size_t>(count));
    for (qint32 i = 0; i < count; ++i) {
        auto entry = std::make_unique<TDBRegInfo>();
        entry->id = arch.readString();
        entry->name = arch.readString();
        entry->host = arch.readString();
        entry->path = arch.readString();
        databases.push_back(std::move(entry));
    }

    m_userName = std::move(userName);
    m_password = std::move(password);
    m_dbPath = std::move(dbPath);
    m_databases = std::move(databases);
}

void TSrvProperties::loadFromBytes(const QByteArray &bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    load(buffer);
}

void TSrvProperties::save()
{
    m_store->writeValue(QString::fromLatin1(SvcPropGroup), QString::fromLatin1(DataValue), toBytes());
}

void TSrvProperties::save(QIODevice &stream) const
{
    if (!stream.seek(0))
        throw TOvError(QStringLiteral("Cannot write the record: %1").arg(stream.errorString()));
    TArch arch(&stream);
    arch.writeString(QString::fromLatin1(Marker));
    arch.writeInteger(Version);
    arch.writeString(m_userName);
    arch.writeString(m_password);
    arch.writeString(m_dbPath);
    arch.writeInteger(count());
    for (const auto &entry : m_databases) {
        arch.writeString(entry->id);
        arch.writeString(entry->name);
        arch.writeString(entry->host);
        arch.writeString(entry->path);
    }
}

QByteArray TSrvProperties::toBytes() const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    save(buffer);
    return bytes;
}

int TSrvProperties::addDatabase(const QString &name, const QString &host, const QString &path)
{
    auto entry = std::make_unique<TDBRegInfo>();
    entry->name = name;
    entry->host = host;
    entry->path = path;
    m_databases.push_back(std::move(entry));
    return count() - 1;
}

int TSrvProperties::indexOfId(const QString &id) const
{
    for (int i = 0; i < count(); ++i) {
        if (items(i).id.compare(id, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool TSrvProperties::containsName(const QString &name) const
{
    for (const auto &entry : m_databases) {
        if (entry->name == name)
            return true;
    }
    return false;
}

void TSrvProperties::removeAt(int index)
{
    if (index < 0 || index >= count())
        return;
    m_databases.erase(m_databases.begin() + index);
}

void TSrvProperties::clear()
{
    m_databases.clear();
}

QString TSrvProperties::connectionString(const TDBRegInfo &entry)
{
    return entry.host.isEmpty() ? entry.path : entry.host + QLatin1Char(':') + entry.path;
}

void TSrvProperties::mergeDemo()
{
    const QString group = QString::fromLatin1(DemoGroup);
    if (!m_store->groupExists(group))
        return;
    const QString name = m_store->readString(group, QStringLiteral("Name"));
    const QString host = m_store->readString(group, QStringLiteral("Host"));
    const QString path = m_store->readString(group, QStringLiteral("Path"));
    if (name.isEmpty() || host.isEmpty() || path.isEmpty() || containsName(name))
        return;
    addDatabase(name, host, path);
}
