#include "SrvProp.h"

#include "OvError.h"

#include <QUuid>
#include <QtEndian>

namespace {

const char kRegKey[] = "Software\\Orvan Works\\Orvan Beacon";
const char kSvcPropGroup[] = "SvcProp";
const char kDefaultGroup[] = "Default";
const char kDemoGroup[] = "SvcProp/Demo";
const char kDataValue[] = "Data";

// Every entry takes at least its four length integers.
constexpr qint64 kMinEntrySize = 4 * 4;

QString Offset(const QIODevice &device)
{
    return QString::number(device.pos());
}

} // namespace

// --- TArch ---------------------------------------------------------------------------------

void TArch::WriteString(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    WriteInteger(static_cast<qint32>(bytes.size()));
    if (!bytes.isEmpty() && m_device->write(bytes) != bytes.size())
        throw TOvError(QStringLiteral("Cannot write the record: %1").arg(m_device->errorString()));
}

void TArch::WriteInteger(qint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    if (m_device->write(bytes, 4) != 4)
        throw TOvError(QStringLiteral("Cannot write the record: %1").arg(m_device->errorString()));
}

QString TArch::ReadString()
{
    const qint64 start = m_device->pos();
    const qint32 length = ReadInteger();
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

qint32 TArch::ReadInteger()
{
    char bytes[4];
    const QString at = Offset(*m_device);
    if (m_device->read(bytes, 4) != 4)
        throw TOvError(QStringLiteral("Malformed record: the data ends at offset %1, where a number is "
                                      "expected.")
                           .arg(at));
    return qFromLittleEndian<qint32>(bytes);
}

// --- TDBRegInfo ----------------------------------------------------------------------------

TDBRegInfo::TDBRegInfo() : Id(QUuid::createUuid().toString(QUuid::WithBraces).toUpper())
{
}

// --- TSrvProperties ------------------------------------------------------------------------

TSrvProperties::TSrvProperties(const QString &storePath)
    : m_store(std::make_unique<TOvRegistrationStore>(
          storePath.isEmpty() ? TOvRegistrationStore::SystemFilePath() : storePath))
{
}

TSrvProperties::~TSrvProperties() = default;

void TSrvProperties::SetUserName(const QString &value)
{
    m_userName = value;
}

void TSrvProperties::SetPassword(const QString &value)
{
    m_password = value;
}

void TSrvProperties::SetDBPath(const QString &value)
{
    m_dbPath = value;
}

QString TSrvProperties::RegKey() const
{
    return QString::fromLatin1(kRegKey);
}

QString TSrvProperties::SvcPropKey() const
{
    return RegKey() + QStringLiteral("\\") + QLatin1String(kSvcPropGroup);
}

void TSrvProperties::LoadDefaults()
{
    const QString group = QString::fromLatin1(kDefaultGroup);
    if (!m_store->GroupExists(group))
        return;
    m_userName = m_store->ReadString(group, QStringLiteral("UserName"));
    m_password = m_store->ReadString(group, QStringLiteral("Password"));
    m_dbPath = m_store->ReadString(group, QStringLiteral("DBPath"));
    if (m_dbPath.isEmpty()) {
        QString appPath = m_store->ReadString(group, QStringLiteral("AppPath"));
        if (!appPath.isEmpty()) {
            if (!appPath.endsWith(QLatin1Char('/')))
                appPath += QLatin1Char('/');
            m_dbPath = appPath + QStringLiteral("DB/");
        }
    }
}

void TSrvProperties::Load()
{
    m_store->Check();
    const QString group = QString::fromLatin1(kSvcPropGroup);
    if (!m_store->GroupExists(group))
        return;
    if (const auto data = m_store->ReadBinary(group, QString::fromLatin1(kDataValue)))
        LoadFromBytes(*data);
    MergeDemo();
}

void TSrvProperties::Load(QIODevice &stream)
{
    if (!stream.seek(0))
        throw TOvError(QStringLiteral("Cannot read the record: %1").arg(stream.errorString()));
    if (stream.atEnd())
        return;

    // Read into locals first, so that a malformed record leaves the object as it was.
    TArch arch(&stream);
    arch.ReadString(); // marker and version are not checked: older writers may differ
    arch.ReadInteger();
    QString userName = arch.ReadString();
    QString password = arch.ReadString();
    QString dbPath = arch.ReadString();
    const qint32 count = arch.ReadInteger();
    if (count < 0 || count > stream.bytesAvailable() / kMinEntrySize)
        throw TOvError(QStringLiteral("Malformed record: it announces %1 databases in %2 bytes.")
                           .arg(count)
                           .arg(stream.bytesAvailable()));
    std::vector<std::unique_ptr<TDBRegInfo>> databases;
    databases.reserve(static_cast<size_t>(count));
    for (qint32 i = 0; i < count; ++i) {
        auto entry = std::make_unique<TDBRegInfo>();
        entry->Id = arch.ReadString();
        entry->Name = arch.ReadString();
        entry->Host = arch.ReadString();
        entry->Path = arch.ReadString();
        databases.push_back(std::move(entry));
    }

    m_userName = std::move(userName);
    m_password = std::move(password);
    m_dbPath = std::move(dbPath);
    m_databases = std::move(databases);
}

void TSrvProperties::LoadFromBytes(const QByteArray &bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    Load(buffer);
}

void TSrvProperties::Save()
{
    m_store->WriteValue(QString::fromLatin1(kSvcPropGroup), QString::fromLatin1(kDataValue), ToBytes());
}

void TSrvProperties::Save(QIODevice &stream) const
{
    if (!stream.seek(0))
        throw TOvError(QStringLiteral("Cannot write the record: %1").arg(stream.errorString()));
    TArch arch(&stream);
    arch.WriteString(QString::fromLatin1(kMarker));
    arch.WriteInteger(kVersion);
    arch.WriteString(m_userName);
    arch.WriteString(m_password);
    arch.WriteString(m_dbPath);
    arch.WriteInteger(Count());
    for (const auto &entry : m_databases) {
        arch.WriteString(entry->Id);
        arch.WriteString(entry->Name);
        arch.WriteString(entry->Host);
        arch.WriteString(entry->Path);
    }
}

QByteArray TSrvProperties::ToBytes() const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Save(buffer);
    return bytes;
}

int TSrvProperties::AddDatabase(const QString &name, const QString &host, const QString &path)
{
    auto entry = std::make_unique<TDBRegInfo>();
    entry->Name = name;
    entry->Host = host;
    entry->Path = path;
    m_databases.push_back(std::move(entry));
    return Count() - 1;
}

int TSrvProperties::IndexOfId(const QString &id) const
{
    for (int i = 0; i < Count(); ++i) {
        if (Items(i).Id.compare(id, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool TSrvProperties::ContainsName(const QString &name) const
{
    for (const auto &entry : m_databases) {
        if (entry->Name == name)
            return true;
    }
    return false;
}

void TSrvProperties::RemoveAt(int index)
{
    if (index < 0 || index >= Count())
        return;
    m_databases.erase(m_databases.begin() + index);
}

void TSrvProperties::Clear()
{
    m_databases.clear();
}

QString TSrvProperties::ConnectionString(const TDBRegInfo &entry)
{
    return entry.Host.isEmpty() ? entry.Path : entry.Host + QLatin1Char(':') + entry.Path;
}

void TSrvProperties::MergeDemo()
{
    const QString group = QString::fromLatin1(kDemoGroup);
    if (!m_store->GroupExists(group))
        return;
    const QString name = m_store->ReadString(group, QStringLiteral("Name"));
    const QString host = m_store->ReadString(group, QStringLiteral("Host"));
    const QString path = m_store->ReadString(group, QStringLiteral("Path"));
    if (name.isEmpty() || host.isEmpty() || path.isEmpty() || ContainsName(name))
        return;
    AddDatabase(name, host, path);
}
