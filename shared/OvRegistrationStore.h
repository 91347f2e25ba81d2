#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>

// The machine-wide registration store shared by the discovery daemon and the administration
// program: one INI file whose groups stand for the keys below the store's root key
// ("Default", "SvcProp", "SvcProp/Demo").
//
// Every write makes a new file beside the old one and renames it over the old one, so a reader
// never sees half a file. The new file is the old one byte for byte except for the line of the
// value written (added at the end of its group, or in a new group at the end): values written by
// hand and the administrator's comments stay as they are. The file holds the database server's password, so
// it is readable only by its owner and the group "orvan" (0640), or by its owner alone (0600) where that
// group does not exist.
class TOvRegistrationStore
{
public:
    // The store at an explicit file path (tests, tools).
    explicit TOvRegistrationStore(QString filePath);

    // The machine-wide file of the organisation and application names, found through
    // XDG_CONFIG_DIRS ("/etc/xdg/Orvan Works/Orvan Beacon.ini" by default).
    static QString systemFilePath(const QString &organization = QStringLiteral("Orvan Works"),
                                  const QString &application = QStringLiteral("Orvan Beacon"));

    const QString &filePath() const { return m_filePath; }

    // Raises TOvError, naming the file and what is wrong with it, when a file exists at the path
    // that cannot be the store: a folder, a file that cannot be read, bytes that are not text, or
    // lines that are neither "[group]", "name=value" nor comments. A missing file is an empty store.
    void check() const;

    // True when the group or one of its sub-groups holds a value.
    bool groupExists(const QString &group) const;

    // The text of a value; an empty text when the value is missing.
    QString readString(const QString &group, const QString &name) const;

    // The bytes of a value; nothing when the value is missing.
    std::optional<QByteArray> readBinary(const QString &group, const QString &name) const;

    // Stores one value, keeping every other line of the file as it is. Raises TOvError when the
    // file cannot be written, or fails Check(); the old file is then left as it was.
    void writeValue(const QString &group, const QString &name, const QVariant &value);

private:
    QString m_filePath;
};
