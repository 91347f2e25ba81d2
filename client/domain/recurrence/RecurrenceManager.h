#pragma once

#include "domain/recurrence/RecurrenceBaseRule.h"
#include "domain/recurrence/RecurrenceRuleDayly1.h"
#include "domain/recurrence/RecurrenceRuleDayly2.h"
#include "domain/recurrence/RecurrenceRuleMonthly1.h"
#include "domain/recurrence/RecurrenceRuleMonthly2.h"
#include "domain/recurrence/RecurrenceRuleWeekly.h"
#include "domain/recurrence/RecurrenceRuleYearly1.h"
#include "domain/recurrence/RecurrenceRuleYearly2.h"
#include "domain/recurrence/RecurrenceTypes.h"

#include <QDate>
#include <QDomDocument>
#include <QLocale>
#include <QString>

#include <array>
#include <memory>

class QIODevice;

// What the recurrence dialog's check of a pattern found.
enum class TRecurrenceCheck
{
    Ok,
    InvalidPattern,
    DurationTooLong
};

// One recurrence pattern: the rule in force, the six others with their own settings, the weekend
// days and the range. Stores itself as a zlib-compressed XML document.
class TRecurrenceManager
{
public:
    // `today` is the default start and end of the range; `locale` gives day and month names and
    // the short date format of Text.
    explicit TRecurrenceManager(QDate today = QDate::currentDate(), QLocale locale = QLocale::system());
    ~TRecurrenceManager();
    TRecurrenceManager(const TRecurrenceManager &) = delete;
    TRecurrenceManager &operator=(const TRecurrenceManager &) = delete;

    // Saturday and Sunday.
    static constexpr TRWeekDaysSet DefaultWeekendDays = TRWeekDaysSet(quint8(192));

    TRecurrenceRuleKind activeRuleKind() const { return m_activeRuleKind; }
    void setActiveRuleKind(TRecurrenceRuleKind kind);

    TRWeekDaysSet weekendDays() const { return m_weekendDays; }
    // All seven days store Tuesday to Sunday: Monday stays a working day.
    void setWeekendDays(TRWeekDaysSet days);

    TRecurrenceRangeOptions &range() { return m_range; }
    const TRecurrenceRangeOptions &range() const { return m_range; }

    // Rules are created on first use with their defaults.
    TRecurrenceBaseRule &getRule(TRecurrenceRuleKind kind);
    const TRecurrenceBaseRule &getRule(TRecurrenceRuleKind kind) const;
    TRecurrenceBaseRule &activeRule() { return getRule(m_activeRuleKind); }
    const TRecurrenceBaseRule &activeRule() const { return getRule(m_activeRuleKind); }

    TRecurrenceRuleDayly1 &ruleDayly1();
    TRecurrenceRuleDayly2 &ruleDayly2();
    TRecurrenceRuleWeekly &ruleWeekly();
    TRecurrenceRuleMonthly1 &ruleMonthly1();
    TRecurrenceRuleMonthly2 &ruleMonthly2();
    TRecurrenceRuleYearly1 &ruleYearly1();
    TRecurrenceRuleYearly2 &ruleYearly2();

    // The document used for storing and loading. It stays the owner's: when the owner drops it,
    // the manager has none.
    void setXMLDoc(const std::shared_ptr<QDomDocument> &document) { m_xmlDoc = document; }
    std::shared_ptr<QDomDocument> xmlDoc() const { return m_xmlDoc.lock(); }

    const QLocale &locale() const { return m_locale; }
    void setLocale(const QLocale &locale) { m_locale = locale; }

    // "Occurs every day effective 3/5/24 until 3/9/24" and the like.
    QString text() const;

    // False when there is no stream or document; otherwise writes the compressed stored form.
    bool saveToStream(QIODevice *stream);
    // Reads a stored form. Throws TOvError with the decompressor's or the XML parser's message
    // when the data cannot be inflated or parsed, and on stored values that cannot be read back;
    // values read before the failing one stay applied.
    void loadFromStream(QIODevice *stream);
    // The same through a byte array (empty when there is no document).
    QByteArray saveToBytes();
    void loadFromBytes(const QByteArray &data);

    void assign(const TRecurrenceManager &other);

    // The recurrence dialog's check before it accepts a pattern with an item of that duration.
    TRecurrenceCheck checkPattern(double durationDays) const;
    static QString checkMessage(TRecurrenceCheck check);

private:
    std::unique_ptr<TRecurrenceBaseRule> createRule(TRecurrenceRuleKind kind);
    void loadDocument(const QDomDocument &document);

    TRecurrenceRuleKind m_activeRuleKind = trkDayly1;
    TRWeekDaysSet m_weekendDays = DefaultWeekendDays;
    TRecurrenceRangeOptions m_range;
    mutable std::array<std::unique_ptr<TRecurrenceBaseRule>, RecurrenceRuleKindCount> m_rules;
    std::weak_ptr<QDomDocument> m_xmlDoc;
    QLocale m_locale;
};
