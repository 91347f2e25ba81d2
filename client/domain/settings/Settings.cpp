#include "domain/settings/Settings.h"

#include "shared/OvError.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

const QDate &dayZero()
{
    static const QDate zero(1, 1, 1);
    return zero;
}

bool isSignedInteger(int typeId)
{
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::SChar:
        return true;
    default:
        return false;
    }
}

bool isUnsignedInteger(int typeId)
{
    switch (typeId) {
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

// The value range of an integer type, as the widest signed and unsigned types can hold it.
bool fitsSigned(qint64 v, int typeId)
{
    switch (typeId) {
    case QMetaType::Int:
        return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
    case QMetaType::Short:
        return v >= std::numeric_limits<short>::min() && v <= std::numeric_limits<short>::max();
    case QMetaType::Long:
        return v >= std::numeric_limits<long>::min() && v <= std::numeric_limits<long>::max();
    case QMetaType::SChar:
        return v >= std::numeric_limits<signed char>::min() && v <= std::numeric_limits<signed char>::max();
    default:
        return true;
    }
}

bool fitsUnsigned(quint64 v, int typeId)
{
    switch (typeId) {
    case QMetaType::UInt:
        return v <= std::numeric_limits<uint>::max();
    case QMetaType::UShort:
        return v <= std::numeric_limits<ushort>::max();
    case QMetaType::ULong:
        return v <= std::numeric_limits<ulong>::max();
    case QMetaType::UChar:
        return v <= std::numeric_limits<uchar>::max();
    default:
        return true;
    }
}

// A value with blanks at either end, or one that is itself quoted, is written in quotes so that
// reading (which trims and drops one pair of quotes, as hand-edited files expect) gives it back.
QString quoteIfNeeded(const QString &value)
{
    if (value.isEmpty())
        return value;
    const bool blankAtEnd = value.front().isSpace() || value.back().isSpace();
    const bool quoted = value.size() >= 2 && value.front() == u'"' && value.back() == u'"';
    return blankAtEnd || quoted ? u'"' + value + u'"' : value;
}

QString unquote(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.size() >= 2 && trimmed.front() == u'"' && trimmed.back() == u'"')
        return trimmed.mid(1, trimmed.size() - 2);
    return trimmed;
}

} // namespace

TSettings::TSettings(QString fileName) : m_fileName(std::move(fileName))
{
    load();
}

bool TSettings::load()
{
    m_sections.clear();
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    if (file.size() > MaxFileSize)
        return false;
    const QByteArray data = file.read(MaxFileSize + 1);
    if (data.size() > MaxFileSize)
        return false;
    parse(QString::fromUtf8(data));
    return true;
}

void TSettings::parse(const QString &text)
{
    TSection *current = nullptr;
    const QStringList lines = text.split(u'\n');
    for (const QString &rawLine : lines) {
        QString line = rawLine;
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u';') || trimmed.startsWith(u'#'))
            continue;
        if (trimmed.startsWith(u'[')) {
            const qsizetype close = trimmed.indexOf(u']');
            if (close < 0) {
                current = nullptr; // a broken header: its keys belong to no known section
                continue;
            }
            const QString name = trimmed.mid(1, close - 1).trimmed();
            current = findSection(name);
            if (!current) {
                m_sections.append(TSection{name, {}});
                current = &m_sections.last();
            }
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (!current || eq < 0)
            continue;
        const QString key = line.left(eq).trimmed();
        if (key.isEmpty())
            continue;
        const bool known =
            std::any_of(current->entries.cbegin(), current->entries.cend(),
                        [&](const TEntry &e) { return e.key.compare(key, Qt::CaseInsensitive) == 0; });
        if (!known) // the first of repeated keys counts
            current->entries.append(TEntry{key, unquote(line.mid(eq + 1))});
    }
}

QByteArray TSettings::serialize() const
{
    QString out;
    bool first = true;
    for (const TSection &section : m_sections) {
        if (!first)
            out += u'\n';
        first = false;
        out += u'[' + section.name + u"]\n";
        for (const TEntry &entry : section.entries)
            out += entry.key + u'=' + quoteIfNeeded(entry.value) + u'\n';
    }
    return out.toUtf8();
}

const TSettings::TSection *TSettings::findSection(const QString &section) const
{
    for (const TSection &s : m_sections) {
        if (s.name.compare(section, Qt::CaseInsensitive) == 0)
            return &s;
    }
    return nullptr;
}

TSettings::TSection *TSettings::findSection(const QString &section)
{
    return const_cast<TSection *>(std::as_const(*this).findSection(section));
}

const TSettings::TEntry *TSettings::findEntry(const QString &section, const QString &key) const
{
    const TSection *s = findSection(section);
    if (!s)
        return nullptr;
    for (const TEntry &e : s->entries) {
        if (e.key.compare(key, Qt::CaseInsensitive) == 0)
            return &e;
    }
    return nullptr;
}

QString TSettings::encodeValue(const QVariant &value)
{
    const int typeId = value.typeId();
    if (typeId == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("Y") : QStringLiteral("N");
    if (isSignedInteger(typeId))
        return QString::number(value.toLongLong());
    if (isUnsignedInteger(typeId))
        return QString::number(value.toULongLong());
    if (typeId == QMetaType::Double || typeId == QMetaType::Float)
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    if (typeId == QMetaType::QDate) {
        const QDate date = value.toDate();
        return date.isValid() ? QString::number(dayZero().daysTo(date)) : QString();
    }
    if (typeId == QMetaType::QDateTime) {
        const QDateTime dateTime = value.toDateTime();
        return dateTime.isValid() ? QString::number(dayZero().daysTo(dateTime.date())) : QString();
    }
    if (typeId == QMetaType::QString) {
        // A line break would end the line and let the rest of the text pose as further keys.
        QString text = value.toString();
        text.replace(u'\r', u' ');
        text.replace(u'\n', u' ');
        return text.isNull() ? QStringLiteral("") : text;
    }
    return {};
}

QVariant TSettings::decodeValue(const QString &text, const QVariant &defaultValue)
{
    if (!defaultValue.isValid())
        return text;
    const int typeId = defaultValue.typeId();
    bool ok = false;
    if (typeId == QMetaType::Bool)
        return text == u"Y";
    if (isSignedInteger(typeId)) {
        const qint64 v = text.toLongLong(&ok, 10);
        if (!ok || !fitsSigned(v, typeId))
            return {};
        QVariant result(v);
        result.convert(QMetaType(typeId));
        return result;
    }
    if (isUnsignedInteger(typeId)) {
        if (text.trimmed().startsWith(u'-'))
            return {};
        const quint64 v = text.toULongLong(&ok, 10);
        if (!ok || !fitsUnsigned(v, typeId))
            return {};
        QVariant result(v);
        result.convert(QMetaType(typeId));
        return result;
    }
    if (typeId == QMetaType::Double || typeId == QMetaType::Float) {
        const double v = text.toDouble(&ok);
        if (!ok)
            return {};
        return typeId == QMetaType::Float ? QVariant(float(v)) : QVariant(v);
    }
    if (typeId == QMetaType::QDate || typeId == QMetaType::QDateTime) {
        const qint64 days = text.toLongLong(&ok, 10);
        if (!ok)
            return {};
        const QDate date = dayZero().addDays(days);
        if (!date.isValid())
            return {};
        return typeId == QMetaType::QDate ? QVariant(date) : QVariant(date.startOfDay());
    }
    if (typeId == QMetaType::QString)
        return text;
    return {};
}

QVariant TSettings::readValue(const QString &section, const QString &key, const QVariant &defaultValue) const
{
    const TEntry *entry = findEntry(section, key);
    if (!entry)
        return defaultValue;
    return decodeValue(entry->value, defaultValue);
}

QString TSettings::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const TEntry *entry = findEntry(section, key);
    return entry ? entry->value : defaultValue;
}

qint64 TSettings::readInteger(const QString &section, const QString &key, qint64 defaultValue) const
{
    const QVariant v = readValue(section, key, QVariant(defaultValue));
    return v.isValid() ? v.toLongLong() : defaultValue;
}

bool TSettings::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    return readValue(section, key, QVariant(defaultValue)).toBool();
}

bool TSettings::writeValue(const QString &section, const QString &key, const QVariant &value)
{
    const QString text = encodeValue(value);
    if (text.isNull())
        return false;
    TSection *s = findSection(section);
    if (!s) {
        m_sections.append(TSection{section, {}});
        s = &m_sections.last();
    }
    for (TEntry &e : s->entries) {
        if (e.key.compare(key, Qt::CaseInsensitive) == 0) {
            e.value = text;
            return true;
        }
    }
    s->entries.append(TEntry{key, text});
    return true;
}

bool TSettings::hasSection(const QString &section) const
{
    return findSection(section) != nullptr;
}

bool TSettings::hasKey(const QString &section, const QString &key) const
{
    return findEntry(section, key) != nullptr;
}

void TSettings::removeKey(const QString &section, const QString &key)
{
    TSection *s = findSection(section);
    if (!s)
        return;
    s->entries.removeIf([&](const TEntry &e) { return e.key.compare(key, Qt::CaseInsensitive) == 0; });
}

void TSettings::removeSection(const QString &section)
{
    m_sections.removeIf([&](const TSection &s) { return s.name.compare(section, Qt::CaseInsensitive) == 0; });
}

QStringList TSettings::sections() const
{
    QStringList names;
    for (const TSection &s : m_sections)
        names.append(s.name);
    return names;
}

QStringList TSettings::keys(const QString &section) const
{
    QStringList keys;
    if (const TSection *s = findSection(section)) {
        for (const TEntry &e : s->entries)
            keys.append(e.key);
    }
    return keys;
}

void TSettings::save(QFileDevice::Permissions permissions) const
{
    const QFileInfo info(m_fileName);
    if (!QDir().mkpath(info.absolutePath()))
        throw TOvError(QStringLiteral("Cannot create the folder \"%1\".").arg(info.absolutePath()));
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw TOvError(
            QStringLiteral("Cannot write the file \"%1\": %2").arg(m_fileName, file.errorString()));
    // Set before anything is written, so the secret a file may hold is never readable by others.
    file.setPermissions(permissions);
    const QByteArray data = serialize();
    if (file.write(data) != data.size() || !file.commit())
        throw TOvError(
            QStringLiteral("Cannot write the file \"%1\": %2").arg(m_fileName, file.errorString()));
}
