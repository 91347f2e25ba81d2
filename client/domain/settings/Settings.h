#pragma once

#include <QFileDevice>
#include <QList>
#include <QString>
#include <QVariant>

// A settings file of sections holding key=value lines, kept in memory and written back whole.
//
// Values are typed by what the caller hands in: integers as decimal digits, floating-point
// numbers with "." as decimal separator, dates as their day number counted from 1 January of
// year 1, Booleans as "Y" or "N", texts as they are. Section and key names match without regard
// to case. Reading never fails: a missing or unreadable file is an empty one, and lines that are
// no section header and no key=value pair are skipped.
class TSettings
{
public:
    // Files larger than this are taken for garbage and read as empty.
    static constexpr qint64 MaxFileSize = 4 * 1024 * 1024;

    explicit TSettings(QString fileName);

    const QString &fileName() const { return m_fileName; }

    // Reads the file again, dropping every unsaved change; false when it could not be read.
    bool load();

    // The stored value of the key read by the type of the default. A missing key gives the
    // default; a null default gives the stored text; a value that cannot be read as that type,
    // or a type not handled here, gives a null QVariant.
    QVariant readValue(const QString &section, const QString &key, const QVariant &defaultValue) const;
    QString readString(const QString &section, const QString &key, const QString &defaultValue = {}) const;
    qint64 readInteger(const QString &section, const QString &key, qint64 defaultValue) const;
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;

    // Stores the value in its text form; false (and nothing stored) for a type not handled here.
    bool writeValue(const QString &section, const QString &key, const QVariant &value);

    bool hasSection(const QString &section) const;
    bool hasKey(const QString &section, const QString &key) const;
    void removeKey(const QString &section, const QString &key);
    void removeSection(const QString &section);
    QStringList sections() const;
    QStringList keys(const QString &section) const;

    // Replaces the file at once (written to a temporary file and renamed over the old one), so a
    // failure leaves the previous file whole. Creates the folder when missing. Throws TOvError.
    void save(QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner) const;

    // The text form of a value as it is written, or a null string for a type not handled here.
    static QString encodeValue(const QVariant &value);
    // Reads a stored text by the type of the default (see readValue).
    static QVariant decodeValue(const QString &text, const QVariant &defaultValue);

private:
    struct TEntry
    {
        QString key;
        QString value;
    };
    struct TSection
    {
        QString name;
        QList<TEntry> entries;
    };

    const TSection *findSection(const QString &section) const;
    TSection *findSection(const QString &section);
    const TEntry *findEntry(const QString &section, const QString &key) const;
    void parse(const QString &text);
    QByteArray serialize() const;

    QString m_fileName;
    QList<TSection> m_sections;
};
