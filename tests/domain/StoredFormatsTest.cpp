// Files written by an earlier build of the program: loading each must give the values it was
// written with, and writing those values again must give the same bytes. A change of a class,
// method or file name must never show here.
#include "ApplicationPropertiesManager.h"
#include "CustomFields.h"
#include "OvFilter.h"
#include "OvFilterConditions.h"
#include "OvFilterStandard.h"
#include "RecurrenceManager.h"
#include "SettingsTestEnv.h"
#include "SrvProp.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray Fixture(const QString &name)
{
    QFile file(QDir(QStringLiteral(OV_TEST_FORMAT_FIXTURES_DIR)).filePath(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

// The client's settings file ---------------------------------------------------------------------

void SetSettings(TOvAppPropertiesMng &props)
{
    props.SetURL(QStringLiteral("server/3051:/srv/db/team.gdb"));
    props.SetUser(QStringLiteral("Grüner"));
    props.SetPassword(QStringLiteral("p=w;rd"));
    props.SetRemember(true);
    props.SetLastUserID(1042);
    props.SetMaxFileSize(35);
    props.SetMinimizeToTray(true);
    props.SetRowHeight(31);
    props.SetDTRoundType(2);
    props.SetReminderSoundEnable(false);
    props.SetReminderSoundFile(QStringLiteral("/usr/share/sounds/remind me.wav"));
    props.SetNotificationSoundEnable(true);
    props.SetNotificationSoundFile(QStringLiteral("/opt/sounds/bell.wav"));
    props.SetCheckNotificationPeriod(90000);
    props.SetCheckReminderPeriod(45000);
    props.SetHighlightOverdueTask(false);
    props.SetOverdueTaskColor(255);
    props.SetViewNoteAsPlainText(true);
    props.SetStartupMinimize(true);
}

TEST(StoredFormats, SettingsFileLoadsAndIsWrittenAgainTheSame)
{
    const QByteArray stored = Fixture(QStringLiteral("orvanplan.ini"));
    TSettingsTestEnv env;
    TSettingsTestEnv::WriteFile(env.SettingsFile(), stored);
    TOvAppPropertiesMng props(env.Folders(), std::make_unique<TOvNoSecretStore>());

    EXPECT_EQ(props.URL(), QStringLiteral("server/3051:/srv/db/team.gdb"));
    EXPECT_EQ(props.User(), QStringLiteral("Grüner"));
    EXPECT_EQ(props.Password(), QStringLiteral("p=w;rd"));
    EXPECT_TRUE(props.Remember());
    EXPECT_EQ(props.LastUserID(), 1042);
    EXPECT_EQ(props.MaxFileSize(), 35);
    EXPECT_TRUE(props.MinimizeToTray());
    EXPECT_FALSE(props.AutoStart());
    EXPECT_EQ(props.RowHeight(), 31);
    EXPECT_EQ(props.DTRoundType(), 2);
    EXPECT_FALSE(props.ReminderSoundEnable());
    EXPECT_EQ(props.ReminderSoundFile(), QStringLiteral("/usr/share/sounds/remind me.wav"));
    EXPECT_TRUE(props.NotificationSoundEnable());
    EXPECT_EQ(props.NotificationSoundFile(), QStringLiteral("/opt/sounds/bell.wav"));
    EXPECT_EQ(props.CheckNotificationPeriod(), 90000);
    EXPECT_EQ(props.CheckReminderPeriod(), 45000);
    EXPECT_FALSE(props.HighlightOverdueTask());
    EXPECT_EQ(props.OverdueTaskColor(), 255);
    EXPECT_TRUE(props.ViewNoteAsPlainText());
    EXPECT_TRUE(props.StartupMinimize());

    // The same values set on defaults are written as the stored file.
    TSettingsTestEnv fresh;
    TOvAppPropertiesMng written(fresh.Folders(), std::make_unique<TOvNoSecretStore>());
    SetSettings(written);
    written.Save();
    EXPECT_EQ(TSettingsTestEnv::ReadFile(fresh.SettingsFile()), stored);
}

// The stored filter document ---------------------------------------------------------------------

void BuildFilter(TOvFilterManager &manager)
{
    TOvFilterItem &work = manager.WorkItem();
    auto *number = dynamic_cast<TOvFilterCondition_Integer *>(
        work.AddCondition(QStringLiteral("TaskNumber"), QStringLiteral("TOvFilterCondition_Integer")));
    number->SetFieldName(0, QStringLiteral("task_number"));
    number->SetIntValue(-42);
    number->SetIsNull(false);
    number->SetHard(true);
    auto *text = dynamic_cast<TOvFilterCondition_String *>(
        work.AddCondition(QStringLiteral("TaskName"), QStringLiteral("TOvFilterCondition_String")));
    text->SetFieldName(0, QStringLiteral("name"));
    text->SetStrValue(QStringLiteral("a]]>b <&> Grüße"));
    auto *list = dynamic_cast<TOvFilterCondition_Array *>(
        work.AddCondition(QStringLiteral("Department"), QStringLiteral("TOvFilterCondition_Array")));
    list->SetFieldName(0, QStringLiteral("%s"));
    list->SetShowNull(false);
    list->SetQuoteValues(true);
    list->SetReplaseSQLChar(true);
    list->AddValue(QStringLiteral("O'Neil"), QStringLiteral("Sales"));
    list->AddValue(QStringLiteral("R&D"), QString());
    list->SetActive(false);
    auto *created = dynamic_cast<TOvFilterCondition_Date *>(
        work.AddCondition(QStringLiteral("DateCreated"), QStringLiteral("TOvFilterCondition_Date")));
    created->SetFieldName(0, QStringLiteral("CREATED_DATE"));
    created->SetDateRangeKind(TOvFilterCondition_Date::CustomRange);
    created->SetCustomDateBegin(QDateTime(QDate(2024, 1, 2), QTime(0, 0)));
    created->SetCustomDateEnd(QDateTime(QDate(2024, 2, 3), QTime(0, 0)));
    created->SetShowTasksWithoutDates(false);
    auto *range = dynamic_cast<TOvFilterCondition_Date3 *>(
        work.AddCondition(QStringLiteral("DateRange"), QStringLiteral("TOvFilterCondition_Date3")));
    range->SetFieldName(0, QStringLiteral("due_date"));
    range->SetFieldName(1, QStringLiteral("begin_date"));
    range->SetFilterDateApplyScope(2);
    auto *time = dynamic_cast<TOvFilterCondition_Time *>(
        work.AddCondition(QStringLiteral("StartTime"), QStringLiteral("TOvFilterCondition_Time")));
    time->SetFieldName(0, QStringLiteral("start_time"));
    time->SetTimeValue(QTime(13, 45, 10));
    time->SetIsNull(false);
    auto *amount = dynamic_cast<TOvFilterCondition_Float *>(
        work.AddCondition(QStringLiteral("Amount"), QStringLiteral("TOvFilterCondition_Float")));
    amount->SetFieldName(0, QStringLiteral("amount"));
    amount->SetFloatValue(12.5);
    amount->SetIsNull(false);
    ASSERT_EQ(manager.AddPreset(QStringLiteral("Mine")), 0);
}

TEST(StoredFormats, FilterDocumentLoadsAndIsWrittenAgainTheSame)
{
    const QByteArray stored = Fixture(QStringLiteral("filter.xml"));
    TOvFilterConditionFactory_Concrete factory;
    TOvFilterManager loaded;
    loaded.SetFactory(&factory);
    loaded.OnLoadStream = [&](QByteArray &stream) { stream = stored; };
    loaded.LoadFromXml();

    ASSERT_EQ(loaded.PresetCount(), 1);
    EXPECT_EQ(loaded.PresetAt(0)->Name(), QStringLiteral("Mine"));
    TOvFilterItem &work = loaded.WorkItem();
    ASSERT_EQ(work.IndexOfCondition(QStringLiteral("Amount")), 6);
    auto *number =
        dynamic_cast<TOvFilterCondition_Integer *>(work.FindCondition(QStringLiteral("TaskNumber")));
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->FieldName(0), QStringLiteral("task_number"));
    EXPECT_EQ(number->IntValue(), -42);
    EXPECT_FALSE(number->IsNull());
    EXPECT_TRUE(number->Hard());
    auto *text = dynamic_cast<TOvFilterCondition_String *>(work.FindCondition(QStringLiteral("TaskName")));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->StrValue(), QStringLiteral("a]]>b <&> Grüße"));
    auto *list = dynamic_cast<TOvFilterCondition_Array *>(work.FindCondition(QStringLiteral("Department")));
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->Active());
    EXPECT_FALSE(list->ShowNull());
    EXPECT_TRUE(list->QuoteValues());
    EXPECT_TRUE(list->ReplaseSQLChar());
    EXPECT_EQ(list->Values(), QStringList({QStringLiteral("O'Neil"), QStringLiteral("R&D")}));
    auto *created =
        dynamic_cast<TOvFilterCondition_Date *>(work.FindCondition(QStringLiteral("DateCreated")));
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->DateRangeKind(), int(TOvFilterCondition_Date::CustomRange));
    EXPECT_EQ(created->CustomDateBegin().date(), QDate(2024, 1, 2));
    EXPECT_EQ(created->CustomDateEnd().date(), QDate(2024, 2, 3));
    EXPECT_FALSE(created->ShowTasksWithoutDates());
    auto *range = dynamic_cast<TOvFilterCondition_Date3 *>(work.FindCondition(QStringLiteral("DateRange")));
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->FieldName(1), QStringLiteral("begin_date"));
    EXPECT_EQ(range->FilterDateApplyScope(), 2);
    auto *time = dynamic_cast<TOvFilterCondition_Time *>(work.FindCondition(QStringLiteral("StartTime")));
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->TimeValue(), QTime(13, 45, 10));
    auto *amount = dynamic_cast<TOvFilterCondition_Float *>(work.FindCondition(QStringLiteral("Amount")));
    ASSERT_NE(amount, nullptr);
    EXPECT_DOUBLE_EQ(amount->FloatValue(), 12.5);

    TOvFilterManager written;
    written.SetFactory(&factory);
    QByteArray saved;
    written.OnSaveStream = [&](const QByteArray &stream) { saved = stream; };
    BuildFilter(written);
    written.SaveToXml();
    EXPECT_EQ(saved, stored);
}

// The stored recurrence pattern (the compressed bytes of the task's column) --------------------

const QDate PatternToday(2024, 3, 5);

void BuildPattern(TRecurrenceManager &manager)
{
    manager.SetWeekendDays(TRWeekDaysSet({5, 6}));
    manager.Range().SetStart(QDate(2024, 3, 4));
    manager.Range().SetKind(trrEndAfterNOccurrences);
    manager.Range().SetCount(12);
    manager.RuleDayly1().SetEveryNDay(3);
    manager.RuleWeekly().SetEveryNWeek(2);
    manager.RuleWeekly().SetWeekDays(TRWeekDaysSet({1, 3}));
    manager.RuleMonthly1().SetEveryNMonth(4);
    manager.RuleMonthly1().SetatDay(31);
    manager.RuleMonthly2().SetPrefix(troLast);
    manager.RuleMonthly2().SetSufix(trsWeekendDay);
    manager.RuleYearly1().SetMonth(2);
    manager.RuleYearly1().SetDay(29);
    manager.RuleYearly2().SetPrefix(troSecond);
    manager.RuleYearly2().SetSufix(trsW3);
    manager.RuleYearly2().SetMonth(11);
    manager.SetActiveRuleKind(trkMonthly2);
}

TEST(StoredFormats, RecurrencePatternLoadsAndIsWrittenAgainTheSame)
{
    const QByteArray stored = Fixture(QStringLiteral("recurrence.bin"));
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    auto document = std::make_shared<QDomDocument>();
    TRecurrenceManager loaded(PatternToday, english);
    loaded.SetXMLDoc(document);
    loaded.LoadFromBytes(stored);

    EXPECT_EQ(loaded.ActiveRuleKind(), trkMonthly2);
    EXPECT_EQ(loaded.WeekendDays(), TRWeekDaysSet({5, 6}));
    EXPECT_EQ(loaded.Range().StartDate(), QDate(2024, 3, 4));
    EXPECT_EQ(loaded.Range().Kind(), trrEndAfterNOccurrences);
    EXPECT_EQ(loaded.Range().Count(), 12);
    EXPECT_EQ(loaded.RuleDayly1().EveryNDay(), 3);
    EXPECT_EQ(loaded.RuleWeekly().EveryNWeek(), 2);
    EXPECT_EQ(loaded.RuleWeekly().WeekDays(), TRWeekDaysSet({1, 3}));
    EXPECT_EQ(loaded.RuleMonthly1().EveryNMonth(), 4);
    EXPECT_EQ(loaded.RuleMonthly1().atDay(), 31);
    EXPECT_EQ(loaded.RuleMonthly2().Prefix(), troLast);
    EXPECT_EQ(loaded.RuleMonthly2().Sufix(), trsWeekendDay);
    EXPECT_EQ(loaded.RuleYearly1().Month(), 2);
    EXPECT_EQ(loaded.RuleYearly1().Day(), 29);
    EXPECT_EQ(loaded.RuleYearly2().Prefix(), troSecond);
    EXPECT_EQ(loaded.RuleYearly2().Sufix(), trsW3);
    EXPECT_EQ(loaded.RuleYearly2().Month(), 11);

    TRecurrenceManager written(PatternToday, english);
    written.SetXMLDoc(document);
    BuildPattern(written);
    EXPECT_EQ(written.SaveToBytes(), stored);
}

// The custom field definitions ---------------------------------------------------------------------

void BuildFields(TCFManager &manager)
{
    manager.BeginFieldUpdate();
    TCFField &list = manager.AddField(cfkList, QStringLiteral("17"));
    list.SetTitle(QStringLiteral("Stage <one> & \"two\""));
    list.SetRequared(true);
    list.SetFiltering(true);
    list.SetActive(true);
    list.SetFollow(2);
    QImage picture(2, 3, QImage::Format_RGB32);
    picture.fill(qRgb(10, 20, 30));
    list.AddListItem(QStringLiteral("10"), QStringLiteral("Ten"), picture);
    list.AddListItem(QStringLiteral("20"), QStringLiteral("Twenty"));
    list.SetDefaultValue(20);
    TCFField &date = manager.AddField(cfkDateTime, QStringLiteral("18"));
    date.SetTitle(QStringLiteral("Due at"));
    date.SetGrouping(true);
    date.SetDefaultValue(QDateTime(QDate(2024, 3, 5), QTime(9, 30, 15)));
    TCFField &money = manager.AddField(cfkCurrency, QStringLiteral("19"));
    money.SetTitle(QStringLiteral("Budget"));
    money.SetDefaultValue(1234.5);
    manager.EndFieldUpdate();
}

TEST(StoredFormats, CustomFieldDefinitionsLoadAndAreWrittenAgainTheSame)
{
    const QByteArray stored = Fixture(QStringLiteral("customfields.xml"));
    TCFManager loaded(TCFManager::SingleDocument);
    loaded.OnLoadAll = [&] { return stored; };
    loaded.LoadDefinitions();

    ASSERT_EQ(loaded.FieldCount(), 3);
    const TCFField *list = loaded.FindField(QStringLiteral("17"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Kind(), cfkList);
    EXPECT_EQ(list->Title(), QStringLiteral("Stage <one> & \"two\""));
    EXPECT_TRUE(list->Requared());
    EXPECT_TRUE(list->Filtering());
    EXPECT_FALSE(list->Grouping());
    EXPECT_TRUE(list->Active());
    EXPECT_EQ(list->Follow(), 2);
    EXPECT_EQ(list->DefaultValue(), QVariant(20));
    ASSERT_EQ(list->ListItemCount(), 2);
    EXPECT_EQ(list->ListItem(0).Value, QStringLiteral("10"));
    EXPECT_EQ(list->ListItem(0).Title, QStringLiteral("Ten"));
    EXPECT_EQ(list->ListItem(0).Bitmap.size(), QSize(2, 3));
    EXPECT_EQ(list->ListItem(0).Bitmap.pixel(1, 2), qRgb(10, 20, 30));
    EXPECT_TRUE(list->ListItem(1).Bitmap.isNull());
    const TCFField *date = loaded.FindField(QStringLiteral("18"));
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->Kind(), cfkDateTime);
    EXPECT_TRUE(date->Grouping());
    EXPECT_EQ(date->DefaultValue(), QVariant(QDateTime(QDate(2024, 3, 5), QTime(9, 30, 15))));
    const TCFField *money = loaded.FindField(QStringLiteral("19"));
    ASSERT_NE(money, nullptr);
    EXPECT_EQ(money->Kind(), cfkCurrency);
    EXPECT_DOUBLE_EQ(money->DefaultValue().toDouble(), 1234.5);

    TCFManager written(TCFManager::SingleDocument);
    QByteArray saved;
    written.OnSaveAll = [&](const QByteArray &document) { saved = document; };
    BuildFields(written);
    EXPECT_EQ(saved, stored);
}

// The registration store's record of the server properties ---------------------------------------

TEST(StoredFormats, RegistrationRecordLoadsAndIsWrittenAgainTheSame)
{
    const QByteArray stored = Fixture(QStringLiteral("srvprop.bin"));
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
