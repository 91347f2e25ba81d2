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

    const QString &FileName() const { return m_fileName; }

    // Reads the file again, dropping every unsaved change; false when it could not be read.
    bool Load();

    // The stored value of the key read by the type of the default. A missing key gives the
    // default; a null default gives the stored text; a value that cannot be read as that type,
    // or a type not handled here, gives a null QVariant.
    QVariant ReadValue(const QString &section, const QString &key, const QVariant &defaultValue) const;
    QString ReadString(const QString &section, const QString &key, const QString &defaultValue = {}) const;
    qint64 ReadInteger(const QString &section, const QString &key, qint64 defaultValue) const;
    bool ReadBool(const QString &section, const QString &key, bool defaultValue) const;

    // Stores the value in its text form; false (and nothing stored) for a type not handled here.
    bool WriteValue(const QString &section, const QString &key, const QVariant &value);

    bool HasSection(const QString &section) const;
    bool HasKey(const QString &section, const QString &key) const;
    void RemoveKey(const QString &section, const QString &key);
    void RemoveSection(const QString &section);
    QStringList Sections() const;
    QStringList Keys(const QString &section) const;

    // Replaces the file at once (written to a temporary file and renamed over the old one), so a
    // failure leaves the previous file whole. Creates the folder when missing. Throws TOvError.
    void Save(QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner) const;

    // The text form of a value as it is written, or a null string for a type not handled here.
    static QString EncodeValue(const QVariant &value);
    // Reads a stored text by the type of the default (see ReadValue).
    static QVariant DecodeValue(const QString &text, const QVariant &defaultValue);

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

    const TSection *FindSection(const QString &section) const;
    TSection *FindSection(const QString &section);
    const TEntry *FindEntry(const QString &section, const QString &key) const;
    void Parse(const QString &text);
    QByteArray Serialize() const;

    QString m_fileName;
    QList<TSection> m_sections;
};
