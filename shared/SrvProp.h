#pragma once

#include "shared/OvRegistrationStore.h"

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

    void setDevice(QIODevice *device) { m_device = device; }
    QIODevice *device() const { return m_device; }

    void writeString(const QString &text);
    void writeInteger(qint32 value);
    QString readString();
    qint32 readInteger();

private:
    QIODevice *m_device;
};

// One registered database.
struct TDBRegInfo
{
    // A new entry gets a new id: an upper-case GUID in braces.
    TDBRegInfo();

    QString id;
    QString name;
    QString host; // may be empty: a database on the machine of the client
    QString path;
};

// The server properties: the database server's account, the folder for new databases and the
// registered databases, in insertion order.
class TSrvProperties
{
public:
    // The byte format's first items.
    static constexpr char Marker[] = "DATA";
    static constexpr qint32 Version = 1;

    // Uses the registration store at the given file, or the machine-wide store.
    explicit TSrvProperties(const QString &storePath = {});
    ~TSrvProperties();
    TSrvProperties(const TSrvProperties &) = delete;
    TSrvProperties &operator=(const TSrvProperties &) = delete;

    const QString &userName() const { return m_userName; }
    void setUserName(const QString &value);
    const QString &password() const { return m_password; }
    void setPassword(const QString &value);
    const QString &dbPath() const { return m_dbPath; }
    void setDBPath(const QString &value);
    // The store's root key and the key of the serialised properties, as the other programs of
    // the product name them; the store's groups are named relative to the root.
    QString regKey() const;
    QString svcPropKey() const;

    TOvRegistrationStore &store() { return *m_store; }

    // The installation defaults of the store's "Default" group; nothing happens without it.
    void loadDefaults();

    // From the store's "Data" value (nothing happens without the "SvcProp" group), followed by
    // mergeDemo. An empty or missing value keeps the values held. Raises TOvError for a
    // malformed value; the object then keeps its values.
    void load();
    // From the stream's start. An empty stream keeps the values held. Raises TOvError for a
    // malformed record; the object then keeps its values.
    void load(QIODevice &stream);
    void loadFromBytes(const QByteArray &bytes);

    // To the store's "Data" value; raises TOvError when the store cannot be written.
    void save();
    // To the stream, from its start; nothing goes to the store.
    void save(QIODevice &stream) const;
    QByteArray toBytes() const;

    int addDatabase(const QString &name, const QString &host, const QString &path);
    int indexOfId(const QString &id) const;
    bool containsName(const QString &name) const;
    void removeAt(int index);
    int count() const { return static_cast<int>(m_databases.size()); }
    TDBRegInfo &items(int index) { return *m_databases.at(static_cast<size_t>(index)); }
    const TDBRegInfo &items(int index) const { return *m_databases.at(static_cast<size_t>(index)); }
    void clear();

    // "host:path", or the path alone for an empty host.
    static QString connectionString(const TDBRegInfo &entry);

    // Adds the store's demonstration database unless an entry of that name exists; one with an
    // empty name, host or path is not added.
    void mergeDemo();

private:
    QString m_userName;
    QString m_password;
    QString m_dbPath;
    std::vector<std::unique_ptr<TDBRegInfo>> m_databases;
    std::unique_ptr<TOvRegistrationStore> m_store;
};
