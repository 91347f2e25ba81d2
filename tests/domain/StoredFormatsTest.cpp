// Files written by an earlier build of the program: loading each must give the values it was
// written with, and writing those values again must give the same bytes. A change of a class,
// method or file name must never show here.
#include "domain/customfields/CustomFields.h"
#include "domain/filter/OvFilter.h"
#include "domain/filter/OvFilterConditions.h"
#include "domain/filter/OvFilterStandard.h"
#include "domain/recurrence/RecurrenceManager.h"
#include "domain/settings/ApplicationPropertiesManager.h"
#include "shared/SrvProp.h"
#include "tests/domain/SettingsTestEnv.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray fixture(const QString &name)
{
    QFile file(QDir(QStringLiteral(OV_TEST_FORMAT_FIXTURES_DIR)).filePath(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

// The client's settings file ---------------------------------------------------------------------

void setSettings(TOvAppPropertiesMng &props)
{
    props.setURL(QStringLiteral("server/3051:/srv/db/team.gdb"));
    props.setUser(QStringLiteral("Grüner"));
    props.setPassword(QStringLiteral("p=w;rd"));
    props.setRemember(true);
    props.setLastUserID(1042);
    props.setMaxFileSize(35);
    props.setMinimizeToTray(true);
    props.setRowHeight(31);
    props.setDTRoundType(2);
    props.setReminderSoundEnable(false);
    props.setReminderSoundFile(QStringLiteral("/usr/share/sounds/remind me.wav"));
    props.setNotificationSoundEnable(true);
    props.setNotificationSoundFile(QStringLiteral("/opt/sounds/bell.wav"));
    props.setCheckNotificationPeriod(90000);
    props.setCheckReminderPeriod(45000);
    props.setHighlightOverdueTask(false);
    props.setOverdueTaskColor(255);
    props.setViewNoteAsPlainText(true);
    props.setStartupMinimize(true);
}

TEST(StoredFormats, SettingsFileLoadsAndIsWrittenAgainTheSame)
{
    const QByteArray stored = fixture(QStringLiteral("orvanplan.ini"));
    TSettingsTestEnv env;
    TSettingsTestEnv::writeFile(env.settingsFile(), stored);
    TOvAppPropertiesMng props(env.folders(), std::make_unique<TOvNoSecretStore>());

    EXPECT_EQ(props.url(), QStringLiteral("server/3051:/srv/db/team.gdb"));
    EXPECT_EQ(props.user(), QStringLiteral("Grüner"));
    EXPECT_EQ(props.password(), QStringLiteral("p=w;rd"));
    EXPECT_TRUE(props.remember());
    EXPECT_EQ(props.lastUserID(), 1042);
    EXPECT_EQ(props.maxFileSize(), 35);
    EXPECT_TRUE(props.minimizeToTray());
    EXPECT_FALSE(props.autoStart());
    EXPECT_EQ(props.rowHeight(), 31);
    EXPECT_EQ(props.dtRoundType(), 2);
    EXPECT_FALSE(props.reminderSoundEnable());
    EXPECT_EQ(props.reminderSoundFile(), QStringLiteral("/usr/share/sounds/remind me.wav"));
    EXPECT_TRUE(props.notificationSoundEnable());
    EXPECT_EQ(props.notificationSoundFile(), QStringLiteral("/opt/sounds/bell.wav"));
    EXPECT_EQ(props.checkNotificationPeriod(), 90000);
    EXPECT_EQ(props.checkReminderPeriod(), 45000);
    EXPECT_FALSE(props.highlightOverdueTask());
    EXPECT_EQ(props.overdueTaskColor(), 255);
    EXPECT_TRUE(props.viewNoteAsPlainText());
    EXPECT_TRUE(props.startupMinimize());

    // The same values set on defaults are written as the stored file.
    TSettingsTestEnv fresh;
    TOvAppPropertiesMng written(fresh.folders(), std::make_unique<TOvNoSecretStore>());
    setSettings(written);
    written.save();
    EXPECT_EQ(TSettingsTestEnv::readFile(fresh.settingsFile()), stored);
}

// The stored filter document ---------------------------------------------------------------------

void buildFilter(TOvFilterManager &manager)
{
    TOvFilterItem &work = manager.workItem();
    auto *number = dynamic_cast<TOvFilterCondition_Integer *>(
        work.addCondition(QStringLiteral("TaskNumber"), QStringLiteral("TOvFilterCondition_Integer")));
    number->setFieldName(0, QStringLiteral("task_number"));
    number->setIntValue(-42);
    number->setIsNull(false);
    number->setHard(true);
    auto *text = dynamic_cast<TOvFilterCondition_String *>(
        work.addCondition(QStringLiteral("TaskName"), QStringLiteral("TOvFilterCondition_String")));
    text->setFieldName(0, QStringLiteral("name"));
    text->setStrValue(QStringLiteral("a]]>b <&> Grüße"));
    auto *list = dynamic_cast<TOvFilterCondition_Array *>(
        work.addCondition(QStringLiteral("Department"), QStringLiteral("TOvFilterCondition_Array")));
    list->setFieldName(0, QStringLiteral("%s"));
    list->setShowNull(false);
    list->setQuoteValues(true);
    list->setReplaseSQLChar(true);
    list->addValue(QStringLiteral("O'Neil"), QStringLiteral("Sales"));
    list->addValue(QStringLiteral("R&D"), QString());
    list->setActive(false);
    auto *created = dynamic_cast<TOvFilterCondition_Date *>(
        work.addCondition(QStringLiteral("DateCreated"), QStringLiteral("TOvFilterCondition_Date")));
    created->setFieldName(0, QStringLiteral("CREATED_DATE"));
    created->setDateRangeKind(TOvFilterCondition_Date::CustomRange);
    created->setCustomDateBegin(QDateTime(QDate(2024, 1, 2), QTime(0, 0)));
    created->setCustomDateEnd(QDateTime(QDate(2024, 2, 3), QTime(0, 0)));
    created->setShowTasksWithoutDates(false);
    auto *range = dynamic_cast<TOvFilterCondition_Date3 *>(
        work.addCondition(QStringLiteral("DateRange"), QStringLiteral("TOvFilterCondition_Date3")));
    range->setFieldName(0, QStringLiteral("due_date"));
    range->setFieldName(1, QStringLiteral("begin_date"));
    range->setFilterDateApplyScope(2);
    auto *time = dynamic_cast<TOvFilterCondition_Time *>(
        work.addCondition(QStringLiteral("StartTime"), QStringLiteral("TOvFilterCondition_Time")));
    time->setFieldName(0, QStringLiteral("start_time"));
    time->setTimeValue(QTime(13, 45, 10));
    time->setIsNull(false);
    auto *amount = dynamic_cast<TOvFilterCondition_Float *>(
        work.addCondition(QStringLiteral("Amount"), QStringLiteral("TOvFilterCondition_Float")));
    amount->setFieldName(0, QStringLiteral("amount"));
    amount->setFloatValue(12.5);
    amount->setIsNull(false);
    ASSERT_EQ(manager.addPreset(QStringLiteral("Mine")), 0);
}

TEST(StoredFormats, FilterDocumentLoadsAndIsWrittenAgainTheSame)
{
    const QByteArray stored = fixture(QStringLiteral("filter.xml"));
    TOvFilterConditionFactory_Concrete factory;
    TOvFilterManager loaded;
    loaded.setFactory(&factory);
    loaded.onLoadStream = [&](QByteArray &stream) { stream = stored; };
    loaded.loadFromXml();

    ASSERT_EQ(loaded.presetCount(), 1);
    EXPECT_EQ(loaded.presetAt(0)->name(), QStringLiteral("Mine"));
    TOvFilterItem &work = loaded.workItem();
    ASSERT_EQ(work.indexOfCondition(QStringLiteral("Amount")), 6);
    auto *number =
        dynamic_cast<TOvFilterCondition_Integer *>(work.findCondition(QStringLiteral("TaskNumber")));
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->fieldName(0), QStringLiteral("task_number"));
    EXPECT_EQ(number->intValue(), -42);
    EXPECT_FALSE(number->isNull());
    EXPECT_TRUE(number->hard());
    auto *text = dynamic_cast<TOvFilterCondition_String *>(work.findCondition(QStringLiteral("TaskName")));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->strValue(), QStringLiteral("a]]>b <&> Grüße"));
    auto *list = dynamic_cast<TOvFilterCondition_Array *>(work.findCondition(QStringLiteral("Department")));
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->active());
    EXPECT_FALSE(list->showNull());
    EXPECT_TRUE(list->quoteValues());
    EXPECT_TRUE(list->replaseSQLChar());
    EXPECT_EQ(list->values(), QStringList({QStringLiteral("O'Neil"), QStringLiteral("R&D")}));
    auto *created =
        dynamic_cast<TOvFilterCondition_Date *>(work.findCondition(QStringLiteral("DateCreated")));
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->dateRangeKind(), int(TOvFilterCondition_Date::CustomRange));
    EXPECT_EQ(created->customDateBegin().date(), QDate(2024, 1, 2));
    EXPECT_EQ(created->customDateEnd().date(), QDate(2024, 2, 3));
    EXPECT_FALSE(created->showTasksWithoutDates());
    auto *range = dynamic_cast<TOvFilterCondition_Date3 *>(work.findCondition(QStringLiteral("DateRange")));
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->fieldName(1), QStringLiteral("begin_date"));
    EXPECT_EQ(range->filterDateApplyScope(), 2);
    auto *time = dynamic_cast<TOvFilterCondition_Time *>(work.findCondition(QStringLiteral("StartTime")));
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->timeValue(), QTime(13, 45, 10));
    auto *amount = dynamic_cast<TOvFilterCondition_Float *>(work.findCondition(QStringLiteral("Amount")));
    ASSERT_NE(amount, nullptr);
    EXPECT_DOUBLE_EQ(amount->floatValue(), 12.5);

    TOvFilterManager written;
    written.setFactory(&factory);
    QByteArray saved;
    written.onSaveStream = [&](const QByteArray &stream) { saved = stream; };
    buildFilter(written);
    written.saveToXml();
    EXPECT_EQ(saved, stored);
}

// The stored recurrence pattern (the compressed bytes of the task's column) --------------------

const QDate PatternToday(2024, 3, 5);

void buildPattern(TRecurrenceManager &manager)
{
    manager.setWeekendDays(TRWeekDaysSet({5, 6}));
    manager.range().setStart(QDate(2024, 3, 4));
    manager.range().setKind(trrEndAfterNOccurrences);
    manager.range().setCount(12);
    manager.ruleDayly1().setEveryNDay(3);
    manager.ruleWeekly().setEveryNWeek(2);
    manager.ruleWeekly().setWeekDays(TRWeekDaysSet({1, 3}));
    manager.ruleMonthly1().setEveryNMonth(4);
    manager.ruleMonthly1().setAtDay(31);
    manager.ruleMonthly2().setPrefix(troLast);
    manager.ruleMonthly2().setSufix(trsWeekendDay);
    manager.ruleYearly1().setMonth(2);
    manager.ruleYearly1().setDay(29);
    manager.ruleYearly2().setPrefix(troSecond);
    manager.ruleYearly2().setSufix(trsW3);
    manager.ruleYearly2().setMonth(11);
    manager.setActiveRuleKind(trkMonthly2);
}

TEST(StoredFormats, RecurrencePatternLoadsAndIsWrittenAgainTheSame)
{
    const QByteArray stored = fixture(QStringLiteral("recurrence.bin"));
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    auto document = std::make_shared<QDomDocument>();
    TRecurrenceManager loaded(PatternToday, english);
    loaded.setXMLDoc(document);
    loaded.loadFromBytes(stored);

    EXPECT_EQ(loaded.activeRuleKind(), trkMonthly2);
    EXPECT_EQ(loaded.weekendDays(), TRWeekDaysSet({5, 6}));
    EXPECT_EQ(loaded.range().startDate(), QDate(2024, 3, 4));
    EXPECT_EQ(loaded.range().kind(), trrEndAfterNOccurrences);
    EXPECT_EQ(loaded.range().count(), 12);
    EXPECT_EQ(loaded.ruleDayly1().everyNDay(), 3);
    EXPECT_EQ(loaded.ruleWeekly().everyNWeek(), 2);
    EXPECT_EQ(loaded.ruleWeekly().weekDays(), TRWeekDaysSet({1, 3}));
    EXPECT_EQ(loaded.ruleMonthly1().everyNMonth(), 4);
    EXPECT_EQ(loaded.ruleMonthly1().atDay(), 31);
    EXPECT_EQ(loaded.ruleMonthly2().prefix(), troLast);
    EXPECT_EQ(loaded.ruleMonthly2().sufix(), trsWeekendDay);
    EXPECT_EQ(loaded.ruleYearly1().month(), 2);
    EXPECT_EQ(loaded.ruleYearly1().day(), 29);
    EXPECT_EQ(loaded.ruleYearly2().prefix(), troSecond);
    EXPECT_EQ(loaded.ruleYearly2().sufix(), trsW3);
    EXPECT_EQ(loaded.ruleYearly2().month(), 11);

    TRecurrenceManager written(PatternToday, english);
    written.setXMLDoc(document);
    buildPattern(written);
    EXPECT_EQ(written.saveToBytes(), stored);
}

// The custom field definitions ---------------------------------------------------------------------

void buildFields(TCFManager &manager)
{
    manager.beginFieldUpdate();
    TCFField &list = manager.addField(cfkList, QStringLiteral("17"));
    list.setTitle(QStringLiteral("Stage <one> & \"two\""));
    list.setRequared(true);
    list.setFiltering(true);
    list.setActive(true);
    list.setFollow(2);
    QImage picture(2, 3, QImage::Format_RGB32);
    picture.fill(qRgb(10, 20, 30));
    list.addListItem(QStringLiteral("10"), QStringLiteral("Ten"), picture);
    list.addListItem(QStringLiteral("20"), QStringLiteral("Twenty"));
    list.setDefaultValue(20);
    TCFField &date = manager.addField(cfkDateTime, QStringLiteral("18"));
    date.setTitle(QStringLiteral("Due at"));
    date.setGrouping(true);
    date.setDefaultValue(QDateTime(QDate(2024, 3, 5), QTime(9, 30, 15)));
    TCFField &money = manager.addField(cfkCurrency, QStringLiteral("19"));
    money.setTitle(QStringLiteral("Budget"));
    money.setDefaultValue(1234.5);
    manager.endFieldUpdate();
}

TEST(StoredFormats, CustomFieldDefinitionsLoadAndAreWrittenAgainTheSame)
{
    const QByteArray stored = fixture(QStringLiteral("customfields.xml"));
    TCFManager loaded(TCFManager::SingleDocument);
    loaded.onLoadAll = [&] { return stored; };
    loaded.loadDefinitions();

    ASSERT_EQ(loaded.fieldCount(), 3);
    const TCFField *list = loaded.findField(QStringLiteral("17"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->kind(), cfkList);
    EXPECT_EQ(list->title(), QStringLiteral("Stage <one> & \"two\""));
    EXPECT_TRUE(list->requared());
    EXPECT_TRUE(list->filtering());
    EXPECT_FALSE(list->grouping());
    EXPECT_TRUE(list->active());
    EXPECT_EQ(list->follow(), 2);
    EXPECT_EQ(list->defaultValue(), QVariant(20));
    ASSERT_EQ(list->listItemCount(), 2);
    EXPECT_EQ(list->listItem(0).value, QStringLiteral("10"));
    EXPECT_EQ(list->listItem(0).title, QStringLiteral("Ten"));
    EXPECT_EQ(list->listItem(0).bitmap.size(), QSize(2, 3));
    EXPECT_EQ(list->listItem(0).bitmap.pixel(1, 2), qRgb(10, 20, 30));
    EXPECT_TRUE(list->listItem(1).bitmap.isNull());
    const TCFField *date = loaded.findField(QStringLiteral("18"));
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->kind(), cfkDateTime);
    EXPECT_TRUE(date->grouping());
    EXPECT_EQ(date->defaultValue(), QVariant(QDateTime(QDate(2024, 3, 5), QTime(9, 30, 15))));
    const TCFField *money = loaded.findField(QStringLiteral("19"));
    ASSERT_NE(money, nullptr);
    EXPECT_EQ(money->kind(), cfkCurrency);
    EXPECT_DOUBLE_EQ(money->defaultValue().toDouble(), 1234.5);

    TCFManager written(TCFManager::SingleDocument);
    QByteArray saved;
    written.onSaveAll = [&](const QByteArray &document) { saved = document; };
    buildFields(written);
    EXPECT_EQ(saved, stored);
}

// The registration store's record of the server properties ---------------------------------------

TEST(StoredFormats, RegistrationRecordLoadsAndIsWrittenAgainTheSame)
{
    const QByteArray stored = fixture(QStringLiteral("srvprop.bin"));
    QTemporaryDir dir;
    const QString storePath = dir.filePath(QStringLiteral("Orvan Beacon.ini"));
    TSrvProperties loaded(storePath);
    loaded.loadFromBytes(stored);

    EXPECT_EQ(loaded.userName(), QStringLiteral("SYSDBA"));
    EXPECT_EQ(loaded.password(), QStringLiteral("s3cr3t ü"));
    EXPECT_EQ(loaded.dbPath(), QStringLiteral("/srv/orvan"));
    ASSERT_EQ(loaded.count(), 2);
    EXPECT_EQ(loaded.items(0).id, QStringLiteral("{0B2E7F3A-1C44-4F0A-9E1D-6A8B9C0D1E2F}"));
    EXPECT_EQ(loaded.items(0).name, QStringLiteral("Team"));
    EXPECT_EQ(loaded.items(0).host, QStringLiteral("fileserver"));
    EXPECT_EQ(loaded.items(0).path, QStringLiteral("/srv/orvan/team.gdb"));
    EXPECT_EQ(loaded.items(1).name, QStringLiteral("Local"));
    EXPECT_EQ(loaded.items(1).host, QString());
    EXPECT_EQ(TSrvProperties::connectionString(loaded.items(0)),
              QStringLiteral("fileserver:/srv/orvan/team.gdb"));
    EXPECT_EQ(loaded.toBytes(), stored);

    // Through the store's INI file and back.
    loaded.save();
    TSrvProperties reread(storePath);
    reread.load();
    ASSERT_EQ(reread.count(), 2);
    EXPECT_EQ(reread.items(1).path, QStringLiteral("/home/orvan/local.gdb"));
    EXPECT_EQ(reread.toBytes(), stored);
}

} // namespace
