#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>

// The machine-wide registration store shared by the discovery daemon and the administration
// program: one INI file whose groups stand for the keys below the store's root key
// ("Default", "SvcProp", "SvcProp/Demo").
//
// Every write rewrites the whole file into a new file beside it and renames that over the old
// one, so a reader never sees half a file. The file holds the database server's password, so it
// is readable only by its owner and the group "orvan" (0640), or by its owner alone (0600) where
// that group does not exist.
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

    // True when the group or one of its sub-groups holds a value.
    bool groupExists(const QString &group) const;

    // The text of a value; an empty text when the value is missing.
    QString readString(const QString &group, const QString &name) const;

    // The bytes of a value; nothing when the value is missing.
    std::optional<QByteArray> readBinary(const QString &group, const QString &name) const;

    // Stores one value, keeping every other value of the file. Raises TOvError when the file
    // cannot be written; the old file is then left as it was.
    void writeValue(const QString &group, const QString &name, const QVariant &value);

private:
    QString m_filePath;
};
