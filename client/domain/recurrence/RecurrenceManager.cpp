#include "domain/recurrence/RecurrenceManager.h"

#include "domain/common/ArchXML.h"
#include "domain/recurrence/RecurrenceCalendar.h"
#include "domain/recurrence/RecurrenceManager.h"
#include "shared/OvError.h"

#include "fb/FbBlob.h"

#include <QBuffer>
#include <QDomElement>
#include <QIODevice>

#include <zlib.h>

#include <QStringList>

#include <algorithm>
#include <limits>

using namespace RecurrenceCalendar;

namespace {

// A stored pattern is a few kilobytes; anything that inflates beyond this is not one.
constexpr qsizetype MaxInflatedSize = 16 * 1024 * 1024;

[[noreturn]] void inflateFailed(const QString &reason)
{
    throw TOvError(QStringLiteral("The recurrence pattern cannot be decompressed (%1).").arg(reason));
}

QByteArray inflateData(const QByteArray &data)
{
    if (data.size() > qsizetype(std::numeric_limits<uInt>::max()))
        inflateFailed(QStringLiteral("the data is too large"));
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        inflateFailed(QStringLiteral("the decompressor cannot start"));
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    zs.avail_in = uInt(data.size());
    QByteArray out;
    constexpr qsizetype Chunk = 16384;
    for (;;) {
        const qsizetype done = out.size();
        out.resize(done + Chunk);
        zs.next_out = reinterpret_cast<Bytef *>(out.data() + done);
        zs.avail_out = uInt(Chunk);
        int rc = inflate(&zs, Z_NO_FLUSH);
        out.resize(done + Chunk - qsizetype(zs.avail_out));
        if (rc == Z_STREAM_END)
            break;
        if (rc == Z_NEED_DICT)
            rc = Z_DATA_ERROR;
        if (rc != Z_OK && rc != Z_BUF_ERROR) {
            const QString reason = QString::fromLatin1(zs.msg ? zs.msg : zError(rc));
            inflateEnd(&zs);
            inflateFailed(reason);
        }
        if (out.size() > MaxInflatedSize) {
            inflateEnd(&zs);
            inflateFailed(QStringLiteral("the data is too large"));
        }
        if (zs.avail_in == 0 && zs.avail_out != 0) {
            inflateEnd(&zs);
            inflateFailed(QStringLiteral("unexpected end of the compressed data"));
        }
    }
    inflateEnd(&zs);
    return out;
}

} // namespace

TRecurrenceManager::TRecurrenceManager(QDate today, QLocale locale)
    : m_range(TOvDateTime::dayNumber(today.isValid() ? today : QDate::currentDate())),
      m_locale(std::move(locale))
{
}

TRecurrenceManager::~TRecurrenceManager() = default;

void TRecurrenceManager::setActiveRuleKind(TRecurrenceRuleKind kind)
{
    // A kind that no rule has (only a damaged stored pattern holds one) falls back to the default.
    m_activeRuleKind = (kind >= trkDayly1 && kind <= trkYearly2) ? kind : trkDayly1;
}

void TRecurrenceManager::setWeekendDays(TRWeekDaysSet days)
{
    if (days.isAll())
        days.remove(1);
    m_weekendDays = days;
}

std::unique_ptr<TRecurrenceBaseRule> TRecurrenceManager::createRule(TRecurrenceRuleKind kind)
{
    switch (kind) {
    case trkDayly1:
        return std::make_unique<TRecurrenceRuleDayly1>(*this);
    case trkDayly2:
        return std::make_unique<TRecurrenceRuleDayly2>(*this);
    case trkWeekly:
        return std::make_unique<TRecurrenceRuleWeekly>(*this);
    case trkMonthly1:
        return std::make_unique<TRecurrenceRuleMonthly1>(*this);
    case trkMonthly2:
        return std::make_unique<TRecurrenceRuleMonthly2>(*this);
    case trkYearly1:
        return std::make_unique<TRecurrenceRuleYearly1>(*this);
    case trkYearly2:
        return std::make_unique<TRecurrenceRuleYearly2>(*this);
    }
    throw TOvError(QStringLiteral("Unknown recurrence rule kind %1").arg(int(kind)));
}

TRecurrenceBaseRule &TRecurrenceManager::getRule(TRecurrenceRuleKind kind)
{
    if (kind < trkDayly1 || kind > trkYearly2)
        throw TOvError(QStringLiteral("Unknown recurrence rule kind %1").arg(int(kind)));
    auto &rule = m_rules[size_t(kind)];
    if (!rule)
        rule = createRule(kind);
    return *rule;
}

const TRecurrenceBaseRule &TRecurrenceManager::getRule(TRecurrenceRuleKind kind) const
{
    // Rules are created on first use, also when only read.
    return const_cast<TRecurrenceManager *>(this)->getRule(kind);
}

TRecurrenceRuleDayly1 &TRecurrenceManager::ruleDayly1()
{
    return static_cast<TRecurrenceRuleDayly1 &>(getRule(trkDayly1));
}

TRecurrenceRuleDayly2 &TRecurrenceManager::ruleDayly2()
{
    return static_cast<TRecurrenceRuleDayly2 &>(getRule(trkDayly2));
}

TRecurrenceRuleWeekly &TRecurrenceManager::ruleWeekly()
{
    return static_cast<TRecurrenceRuleWeekly &>(getRule(trkWeekly));
}

TRecurrenceRuleMonthly1 &TRecurrenceManager::ruleMonthly1()
{
    return static_cast<TRecurrenceRuleMonthly1 &>(getRule(trkMonthly1));
}

TRecurrenceRuleMonthly2 &TRecurrenceManager::ruleMonthly2()
{
    return static_cast<TRecurrenceRuleMonthly2 &>(getRule(trkMonthly2));
}

TRecurrenceRuleYearly1 &TRecurrenceManager::ruleYearly1()
{
    return static_cast<TRecurrenceRuleYearly1 &>(getRule(trkYearly1));
}

TRecurrenceRuleYearly2 &TRecurrenceManager::ruleYearly2()
{
    return static_cast<TRecurrenceRuleYearly2 &>(getRule(trkYearly2));
}

QString TRecurrenceManager::text() const
{
    const TRecurrenceBaseRule &rule = activeRule();
    const auto dateText = [this](TRDay day) {
        return m_locale.toString(TOvDateTime::dateOfDay(day), QLocale::ShortFormat);
    };
    const TRDay first = rule.firstOccurrence();
    QString text =
        rule.describe() + QStringLiteral(" effective ") + dateText(first > 0 ? first : m_range.start());
    if (m_range.hasEnd()) {
        const TRDay last = rule.lastOccurrence();
        // An empty sequence has no last day; the end date still tells until when it runs.
        if (last > 0)
            text += QStringLiteral(" until ") + dateText(last);
        else if (m_range.kind() == trrEndByDate)
            text += QStringLiteral(" until ") + dateText(m_range.endDate());
    }
    return text;
}

bool TRecurrenceManager::saveToStream(QIODevice *stream)
{
    const std::shared_ptr<QDomDocument> document = xmlDoc();
    if (!stream || !document)
        return false;
    QDomDocument &doc = *document;
    QDomElement body = TArchXML::newDocument(doc, QStringLiteral("Recurrence"));
    QDomElement managerElement = doc.createElement(QStringLiteral("RecurrenceManager"));
    body.appendChild(managerElement);

    TArchXML values(managerElement);
    values.writeInteger(QStringLiteral("ActiveRuleKind"), m_activeRuleKind);
    values.writeText(QStringLiteral("WeekendDays"), m_weekendDays.toText());

    QDomElement rangeElement = doc.createElement(QStringLiteral("Range"));
    managerElement.appendChild(rangeElement);
    TArchXML range(rangeElement);
    range.writeInteger(QStringLiteral("Kind"), m_range.kind());
    range.writeDate(QStringLiteral("EndDate"), m_range.endDateValue());
    range.writeInteger(QStringLiteral("Count"), m_range.count());
    range.writeDate(QStringLiteral("Start"), m_range.startDate());

    QDomElement rules = doc.createElement(QStringLiteral("Rules"));
    managerElement.appendChild(rules);
    for (int kind = 0; kind < RecurrenceRuleKindCount; ++kind) {
        QDomElement ruleElement = doc.createElement(QStringLiteral("Rule"));
        rules.appendChild(ruleElement);
        getRule(TRecurrenceRuleKind(kind)).saveToNode(ruleElement);
    }

    const QByteArray compressed = FbBlob::compress(doc.toByteArray(2));
    if (stream->write(compressed) != compressed.size())
        throw TOvError(
            QStringLiteral("The recurrence pattern cannot be written: %1").arg(stream->errorString()));
    return true;
}

void TRecurrenceManager::loadFromStream(QIODevice *stream)
{
    const std::shared_ptr<QDomDocument> document = xmlDoc();
    if (!stream || !document)
        return;
    const QByteArray data = stream->readAll();
    if (data.isEmpty())
        return;
    QDomDocument &doc = *document;
    doc = QDomDocument();
    const QByteArray xml = inflateData(data);
    if (xml.trimmed().isEmpty())
        return;
    QString message;
    int line = 0;
    int column = 0;
    if (!doc.setContent(xml, &message, &line, &column))
        throw TOvError(QStringLiteral("The recurrence pattern is not valid XML (line %1, column %2: %3).")
                           .arg(line)
                           .arg(column)
                           .arg(message));
    loadDocument(doc);
}

QByteArray TRecurrenceManager::saveToBytes()
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (!saveToStream(&buffer))
        return QByteArray();
    return data;
}

void TRecurrenceManager::loadFromBytes(const QByteArray &data)
{
    QByteArray copy = data;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    loadFromStream(&buffer);
}

void TRecurrenceManager::loadDocument(const QDomDocument &document)
{
    const QDomElement root = document.documentElement();
    if (root.isNull() || root.tagName() != QLatin1String("Recurrence"))
        return;
    const QDomElement managerElement =
        root.firstChildElement(QStringLiteral("Body")).firstChildElement(QStringLiteral("RecurrenceManager"));
    if (managerElement.isNull())
        return;

    // Each value is applied as soon as it is read, so a failing one leaves the earlier ones set.
    const TArchXML values(managerElement);
    setActiveRuleKind(TRecurrenceRuleKind(storedInt(values, QStringLiteral("ActiveRuleKind"))));
    setWeekendDays(TRWeekDaysSet::fromText(values.readText(QStringLiteral("WeekendDays"))));

    const QDomElement rangeElement = values.child(QStringLiteral("Range"));
    if (!rangeElement.isNull()) {
        const TArchXML range(rangeElement);
        m_range.setKind(TRecurrenceRangeKind(storedInt(range, QStringLiteral("Kind"))));
        m_range.setEndDate(range.readDate(QStringLiteral("EndDate")));
        m_range.setStoredCount(storedInt(range, QStringLiteral("Count")));
        m_range.setStart(range.readDate(QStringLiteral("Start")));
    }

    const QDomElement rules = values.child(QStringLiteral("Rules"));
    for (QDomElement rule = rules.firstChildElement(QStringLiteral("Rule")); !rule.isNull();
         rule = rule.nextSiblingElement(QStringLiteral("Rule"))) {
        const TArchXML ruleValues(rule);
        if (!ruleValues.hasValue(QStringLiteral("Kind")))
            continue;
        const qint64 kind = ruleValues.readInteger(QStringLiteral("Kind"));
        if (kind < trkDayly1 || kind > trkYearly2)
            continue;
        getRule(TRecurrenceRuleKind(kind)).loadFromNode(rule);
    }
}

void TRecurrenceManager::assign(const TRecurrenceManager &other)
{
    if (&other == this)
        return;
    m_weekendDays = other.m_weekendDays;
    m_activeRuleKind = other.m_activeRuleKind;
    m_range.assign(other.m_range);
    for (int kind = 0; kind < RecurrenceRuleKindCount; ++kind)
        getRule(TRecurrenceRuleKind(kind)).assignRule(other.getRule(TRecurrenceRuleKind(kind)));
}

TRecurrenceCheck TRecurrenceManager::checkPattern(double durationDays) const
{
    const TRecurrenceBaseRule &rule = activeRule();
    TRecurrenceIterator iterator;
    rule.initIterator(iterator);
    if (rule.eof(iterator))
        return TRecurrenceCheck::InvalidPattern;
    const int interval = rule.minInterval();
    if (interval > 0 && interval < durationDays)
        return TRecurrenceCheck::DurationTooLong;
    return TRecurrenceCheck::Ok;
}

QString TRecurrenceManager::checkMessage(TRecurrenceCheck check)
{
    switch (check) {
    case TRecurrenceCheck::InvalidPattern:
        return QStringLiteral("Invalid recurrence pattern.");
    case TRecurrenceCheck::DurationTooLong:
        return QStringLiteral("The duration is too long.");
    case TRecurrenceCheck::Ok:
        break;
    }
    return QString();
}
