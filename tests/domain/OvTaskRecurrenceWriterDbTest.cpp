#include "domain/calendar/OvCalendarRecurrence.h"
#include "domain/recurrence/OvTaskRecurrenceWriter.h"
#include "domain/recurrence/RecurrenceManager.h"
#include "shared/OvDateTime.h"
#include "tests/domain/NotifyDbTestSupport.h"

#include <QDomDocument>

#include <memory>

namespace {

const QDate Today(2024, 3, 5); // a Tuesday
const QLocale English(QLocale::English, QLocale::UnitedStates);

int dayOf(QDate date)
{
    return TOvDateTime::dayNumber(date);
}

class TaskRecurrenceWriterDb : public TNotifyDbFixture
{
protected:
    struct TEntry
    {
        QVariantMap values;
        QVariant operator[](const char *column) const { return values.value(QString::fromLatin1(column)); }
    };

    TEntry entry(qint64 id)
    {
        if (!dm.tr_r().isActive())
            dm.tr_r().start();
        TFbQuery query(dm.tr_r());
        query.execute(QStringLiteral("select * from calendar_events where id=:id"), {{"id", id}});
        TEntry result;
        if (query.next()) {
            for (int i = 0; i < query.fieldCount(); ++i)
                result.values.insert(query.fieldName(i), query.value(i));
        }
        return result;
    }

    void write(qint64 task, qint64 entryId, const TRecurrenceManager *rule, const QList<qint64> &resources,
               bool allDay, const QString &caption)
    {
        dm.tr_w().start();
        TOvTaskRecurrenceWriter::writeCalendarEvent(dm.tr_w(), task, entryId, rule, resources, allDay, finish,
                                                    start, caption);
        dm.tr_w().commit();
    }

    std::shared_ptr<QDomDocument> doc = std::make_shared<QDomDocument>();
    const QDateTime start{Today, QTime(9, 0)};
    const QDateTime finish{Today, QTime(17, 30)};
};

} // namespace

TEST_F(TaskRecurrenceWriterDb, ASingleEventAndThenASeriesInTheSameEntry)
{
    const qint64 task = addTask(QStringLiteral("Standup"), Admin);
    const qint64 entryId = dm.nextId();

    write(task, entryId, nullptr, {}, false, QStringLiteral("Standup"));
    TEntry single = entry(entryId);
    ASSERT_FALSE(single.values.isEmpty());
    EXPECT_EQ(single["ID_TASK"].toLongLong(), task);
    EXPECT_FALSE(single["ID_PATTERN"].isValid());
    EXPECT_EQ(single["E_TYPE"].toInt(), 0);
    EXPECT_FALSE(single["ACTUAL_START"].isValid());
    EXPECT_FALSE(single["ACTUAL_FINISH"].isValid());
    EXPECT_FALSE(single["RECURRENCE_INFO"].isValid());
    EXPECT_EQ(single["START"].toDateTime(), start);
    EXPECT_EQ(single["FINISH"].toDateTime(), finish);
    EXPECT_EQ(single["OPTIONS"].toInt(), 2);
    EXPECT_EQ(single["CAPTION"].toString(), QStringLiteral("Standup"));
    EXPECT_EQ(single["RECURRENCE_INDEX"].toInt(), -1);
    EXPECT_EQ(single["ID_RESSOURCE"].toByteArray(), QByteArray("1"));
    EXPECT_FALSE(single["LOCATION"].isValid());
    EXPECT_FALSE(single["E_MESSAGE"].isValid());
    EXPECT_FALSE(single["REMINDER_DATE"].isValid());
    EXPECT_FALSE(single["REMINDER_MINUTES"].isValid());
    EXPECT_EQ(single["STATE"].toInt(), 2);
    EXPECT_EQ(single["LABEL_COLOR"].toInt(), 536870912);

    TRecurrenceManager rule(Today, English);
    rule.setActiveRuleKind(trkWeekly);
    rule.ruleWeekly().setWeekDays({2, 4}); // Tuesdays and Thursdays, no end
    write(task, entryId, &rule, {5, 7}, true, QStringLiteral("Standup"));
    TEntry series = entry(entryId);
    EXPECT_EQ(series["E_TYPE"].toInt(), 1);
    EXPECT_EQ(series["ACTUAL_START"].toInt(), dayOf(Today));
    EXPECT_EQ(series["ACTUAL_FINISH"].toInt(), 2147483647);
    EXPECT_EQ(series["RECURRENCE_INFO"].toByteArray(), TOvCalendarRecurrence::fromManager(rule).toText());
    EXPECT_EQ(series["ID_RESSOURCE"].toByteArray(), QByteArray("5,7"));
    EXPECT_EQ(series["OPTIONS"].toInt(), 3);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from calendar_events where id_task=:t"), {{"t", task}})
                  .toInt(),
              1);

    // A series with an end stores its last day.
    rule.range().setKind(trrEndAfterNOccurrences);
    rule.range().setCount(3);
    write(task, entryId, &rule, {5}, true, QStringLiteral("Standup"));
    EXPECT_EQ(entry(entryId)["ACTUAL_FINISH"].toInt(), dayOf(QDate(2024, 3, 12)));
}

TEST_F(TaskRecurrenceWriterDb, ALongNameFitsTheCaption)
{
    const QString name = QString(300, QChar(0x00E9));
    const qint64 task = addTask(name.left(200), Admin);
    const qint64 entryId = dm.nextId();
    write(task, entryId, nullptr, {}, false, name);
    const QString caption = QString::fromUtf8(entry(entryId)["CAPTION"].toByteArray());
    EXPECT_LE(caption.toUtf8().size(), 255);
    EXPECT_TRUE(caption.endsWith(QStringLiteral("...")));
}

TEST_F(TaskRecurrenceWriterDb, TheNextOccurrenceCarriesTheSteppedRule)
{
    TRecurrenceManager rule(Today, English);
    rule.setXMLDoc(doc);
    rule.range().setKind(trrEndAfterNOccurrences);
    rule.range().setCount(3); // daily: 5, 6 and 7 March
    const qint64 task = addTask(QStringLiteral("Daily report"), Admin);
    exec(QStringLiteral("update tasks set is_recurrence=1, recurrence=:r where id=:t"),
         {{"r", rule.saveToBytes()}, {"t", task}});
    const qint64 entryId = dm.nextId();
    write(task, entryId, &rule, {}, false, QStringLiteral("Daily report"));

    dm.tr_w().start();
    const qint64 next =
        TOvTaskRecurrenceWriter::duplicateRecurrenceTask(dm.tr_w(), task, Admin, 0.5, 0.375, rule);
    dm.tr_w().commit();
    ASSERT_GT(next, 0);
    EXPECT_NE(next, task);
    EXPECT_EQ(rule.range().count(), 2);
    EXPECT_EQ(rule.range().start(), dayOf(QDate(2024, 3, 6)));

    if (!dm.tr_r().isActive())
        dm.tr_r().start();
    TFbQuery query(dm.tr_r());
    query.execute(
        QStringLiteral("select begin_date, end_date, recurrence, is_recurrence from tasks where id=:id"),
        {{"id", next}});
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toDateTime(), QDateTime(QDate(2024, 3, 6), QTime(9, 0)));
    EXPECT_EQ(query.value(1).toDateTime(), QDateTime(QDate(2024, 3, 6), QTime(21, 0)));
    TRecurrenceManager stored(Today, English);
    stored.setXMLDoc(doc);
    stored.loadFromBytes(query.value(2).toByteArray());
    EXPECT_EQ(stored.range().count(), 2);
    EXPECT_EQ(stored.range().start(), dayOf(QDate(2024, 3, 6)));
    EXPECT_EQ(query.value(3).toInt(), 1);
    query.close();

    // The new task's calendar entry holds the stepped series; the old task's series is over.
    query.execute(QStringLiteral("select actual_start, actual_finish, recurrence_info from calendar_events "
                                 "where id_task=:id"),
                  {{"id", next}});
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toInt(), dayOf(QDate(2024, 3, 6)));
    EXPECT_EQ(query.value(1).toInt(), dayOf(QDate(2024, 3, 7)));
    EXPECT_EQ(query.value(2).toByteArray(), TOvCalendarRecurrence::fromManager(stored).toText());
    query.close();
    EXPECT_EQ(scalar(QStringLiteral("select is_recurrence from tasks where id=:id"), {{"id", task}}).toInt(),
              0);
    EXPECT_EQ(entry(entryId)["E_TYPE"].toInt(), 0);
}

TEST_F(TaskRecurrenceWriterDb, TheLastOccurrenceEndsTheSeriesWithoutACopy)
{
    TRecurrenceManager rule(Today, English);
    rule.setXMLDoc(doc);
    rule.range().setKind(trrEndAfterNOccurrences);
    rule.range().setCount(1);
    const qint64 task = addTask(QStringLiteral("Once"), Admin);
    exec(QStringLiteral("update tasks set is_recurrence=1, recurrence=:r where id=:t"),
         {{"r", rule.saveToBytes()}, {"t", task}});
    const int before = scalar(QStringLiteral("select count(*) from tasks")).toInt();

    dm.tr_w().start();
    EXPECT_EQ(TOvTaskRecurrenceWriter::duplicateRecurrenceTask(dm.tr_w(), task, Admin, 0.5, 0.375, rule), -1);
    dm.tr_w().commit();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from tasks")).toInt(), before);
    EXPECT_EQ(scalar(QStringLiteral("select is_recurrence from tasks where id=:id"), {{"id", task}}).toInt(),
              0);
    EXPECT_FALSE(
        scalar(QStringLiteral("select recurrence from tasks where id=:id"), {{"id", task}}).isValid());
}
