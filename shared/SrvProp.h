#pragma once

#include "OvRegistrationStore.h"

#include <QBuffer>
#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <memory>
#include <vector>

// Reader and writer of the byte format shared by the discovery daemon, its clients and the
// administration program: an integer is 4 bytes, signed, little-endian; a string is an integer
// byte length followed by the UTF-8 bytes, without terminator. Works at the device's current
// position; the device is not owned.
//
// Lengths come from the network and from files: the reader checks every one against the bytes
// that are left and raises TOvError for a record that ends early or announces too much.
class TArch
{
public:
    explicit TArch(QIODevice *device = nullptr) : m_device(device) {}

    void SetDevice(QIODevice *device) { m_device = device; }
    QIODevice *Device() const { return m_device; }

    void WriteString(const QString &text);
    void WriteInteger(qint32 value);
    QString ReadString();
    qint32 ReadInteger();

private:
    QIODevice *m_device;
};

// One registered database.
struct TDBRegInfo
{
    // A new entry gets a new id: an upper-case GUID in braces.
    TDBRegInfo();

    QString Id;
    QString Name;
    QString Host; // may be empty: a database on the machine of the client
    QString Path;
};

// The server properties: the database server's account, the folder for new databases and the
// registered databases, in insertion order.
class TSrvProperties
{
public:
    // The byte format's first items.
    static constexpr char kMarker[] = "DATA";
    static constexpr qint32 kVersion = 1;

    // Uses the registration store at the given file, or the machine-wide store.
    explicit TSrvProperties(const QString &storePath = {});
    ~TSrvProperties();
    TSrvProperties(const TSrvProperties &) = delete;
    TSrvProperties &operator=(const TSrvProperties &) = delete;

    const QString &UserName() const { return m_userName; }
    void SetUserName(const QString &value);
    const QString &Password() const { return m_password; }
    void SetPassword(const QString &value);
    const QString &DBPath() const { return m_dbPath; }
    void SetDBPath(const QString &value);
    // The store's root key and the key of the serialised properties, as the other programs of
    // the product name them; the store's groups are named relative to the root.
    QString RegKey() const;
    QString SvcPropKey() const;

    TOvRegistrationStore &Store() { return *m_store; }

    // The installation defaults of the store's "Default" group; nothing happens without it.
    void LoadDefaults();

    // From the store's "Data" value (nothing happens without the "SvcProp" group), followed by
    // MergeDemo. An empty or missing value keeps the values held. Raises TOvError for a
    // malformed value or a store that cannot be read (TOvRegistrationStore::Check); the object
    // then keeps its values.
    void Load();
    // From the stream's start. An empty stream keeps the values held. Raises TOvError for a
    // malformed record; the object then keeps its values.
    void Load(QIODevice &stream);
    void LoadFromBytes(const QByteArray &bytes);

    // To the store's "Data" value; raises TOvError when the store cannot be written.
    void Save();
    // To the stream, from its start; nothing goes to the store.
    void Save(QIODevice &stream) const;
    QByteArray ToBytes() const;

    int AddDatabase(const QString &name, const QString &host, const QString &path);
    int IndexOfId(const QString &id) const;
    bool ContainsName(const QString &name) const;
    void RemoveAt(int index);
    int Count() const { return static_cast<int>(m_databases.size()); }
    TDBRegInfo &Items(int index) { return *m_databases.at(static_cast<size_t>(index)); }
    const TDBRegInfo &Items(int index) const { return *m_databases.at(static_cast<size_t>(index)); }
    void Clear();

    // "host:path", or the path alone for an empty host.
    static QString ConnectionString(const TDBRegInfo &entry);

    // Adds the store's demonstration database unless an entry of that name exists; one with an
    // empty name, host or path is not added.
    void MergeDemo();

private:
    QString m_userName;
    QString m_password;
    QString m_dbPath;
    std::vector<std::unique_ptr<TDBRegInfo>> m_databases;
    std::unique_ptr<TOvRegistrationStore> m_store;
};
