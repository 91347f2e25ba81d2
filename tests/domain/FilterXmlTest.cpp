#include "FilterTestSupport.h"

#include "OvError.h"
#include "OvGTest.h"

#include <QDomDocument>

namespace {

using TKind = TOvFilterCondition_Date;

QStringList childNames(const QDomElement &element)
{
    QStringList names;
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        names.append(child.tagName());
    return names;
}

class FilterXmlTest : public TFilterFixture
{
protected:
    FilterXmlTest()
    {
        manager.OnLoadStream = [this](QByteArray &stream) { stream = stored; };
        manager.OnSaveStream = [this](const QByteArray &stream) {
            stored = stream;
            ++saves;
        };
    }

    // A filter with every kind, a hard and an inactive condition and two presets.
    void BuildFullFilter()
    {
        auto *number =
            Add<TOvFilterCondition_Integer>(QStringLiteral("TaskNumber"), QStringLiteral("task_number"));
        number->SetIntValue(-42);
        number->SetIsNull(false);
        number->SetHard(true);
        auto *text = Add<TOvFilterCondition_String>(QStringLiteral("TaskName"), QStringLiteral("name"));
        text->SetStrValue(QStringLiteral("a]]>b <&> \"'\" Grüße"));
        auto *list = Add<TOvFilterCondition_Array>(QStringLiteral("Department"), QStringLiteral("%s"));
        list->SetShowNull(false);
        list->SetQuoteValues(true);
        list->SetReplaseSQLChar(true);
        list->AddValue(QStringLiteral("O'Neil"), QStringLiteral("Sales ]]> & more"));
        list->AddValue(QStringLiteral("R&D"), QString());
        list->SetActive(false);
        auto *created =
            Add<TOvFilterCondition_Date>(QStringLiteral("DateCreated"), QStringLiteral("CREATED_DATE"));
        created->SetDateRangeKind(TKind::CustomRange);
        created->SetCustomDateBegin(QDateTime(QDate(2024, 1, 2), QTime(0, 0)));
        created->SetCustomDateEnd(QDateTime(QDate(2024, 2, 3), QTime(0, 0)));
        created->SetShowTasksWithoutDates(false);
        auto *dateOnly = Add<TOvFilterCondition_DateOnly>(QStringLiteral("Condition_CFID_12"),
                                                          QStringLiteral("CFT_12.val"));
        dateOnly->SetDateRangeKind(TKind::Greater);
        dateOnly->SetCustomDateOne(QDateTime(QDate(2023, 7, 8), QTime(0, 0)));
        auto *range = Add<TOvFilterCondition_Date3>(QStringLiteral("DateRange"), QStringLiteral("due_date"));
        range->SetFieldName(1, QStringLiteral("begin_date"));
        range->SetFieldName(2, QStringLiteral("end_date"));
        range->SetDateRangeKind(TKind::ThisWeek);
        range->SetFilterDateApplyScope(TOvFilterCondition_Date3::TaskRangeOnly);
        auto *time =
            Add<TOvFilterCondition_Time>(QStringLiteral("Condition_CFID_13"), QStringLiteral("CFT_13.val"));
        time->SetTimeValue(QTime(8, 30));
        time->SetIsNull(false);
        auto *real =
            Add<TOvFilterCondition_Float>(QStringLiteral("Condition_CFID_14"), QStringLiteral("CFT_14.val"));
        real->SetFloatValue(0.1);
        real->SetIsNull(false);
        ASSERT_EQ(manager.AddPreset(QStringLiteral("First ]]> preset")), 0);
        text->SetStrValue(QStringLiteral("second"));
        ASSERT_EQ(manager.AddPreset(QStringLiteral("Zweite Übersicht")), 1);
        manager.SetRealTimeUpdateQuery(false);
    }

    // Loads the stored document into a new manager.
    std::unique_ptr<TOvFilterManager> LoadCopy() const
    {
        auto copy = std::make_unique<TOvFilterManager>();
        copy->SetFactory(const_cast<TOvFilterConditionFactory_Concrete *>(&factory));
        copy->OnLoadStream = [this](QByteArray &stream) { stream = stored; };
        copy->LoadFromXml();
        return copy;
    }

    static void ExpectSameItems(const TOvFilterItem &a, const TOvFilterItem &b)
    {
        EXPECT_EQ(a.Name(), b.Name());
        ASSERT_EQ(a.ConditionCount(), b.ConditionCount()) << a.Name().toStdString();
        EXPECT_TRUE(a.SameAs(b, true)) << a.Name().toStdString();
        for (int i = 0; i < a.ConditionCount(); ++i) {
            const TOvFilterCondition *x = a.ConditionAt(i);
            const TOvFilterCondition *y = b.ConditionAt(i);
            EXPECT_EQ(x->Name(), y->Name());
            EXPECT_EQ(x->ClassKey(), y->ClassKey());
            EXPECT_EQ(x->Active(), y->Active()) << x->Name().toStdString();
            EXPECT_EQ(x->FieldNames(), y->FieldNames()) << x->Name().toStdString();
            EXPECT_EQ(x->GetSQL(), y->GetSQL()) << x->Name().toStdString();
            if (const auto *list = dynamic_cast<const TOvFilterCondition_Array *>(x)) {
                const auto *other = dynamic_cast<const TOvFilterCondition_Array *>(y);
                EXPECT_EQ(list->Values(), other->Values());
                EXPECT_EQ(list->Descriptions(), other->Descriptions());
                EXPECT_EQ(list->QuoteValues(), other->QuoteValues());
                EXPECT_EQ(list->ReplaseSQLChar(), other->ReplaseSQLChar());
            }
            if (const auto *date = dynamic_cast<const TOvFilterCondition_Date *>(x)) {
                const auto *other = dynamic_cast<const TOvFilterCondition_Date *>(y);
                EXPECT_EQ(date->CustomDateBegin().date(), other->CustomDateBegin().date());
                EXPECT_EQ(date->CustomDateEnd().date(), other->CustomDateEnd().date());
                EXPECT_EQ(date->CustomDateOne().date(), other->CustomDateOne().date());
            }
        }
    }

    QByteArray stored;
    int saves = 0;
};

TEST_F(FilterXmlTest, SavedDocumentReadsBackAsTheSameFilter)
{
    BuildFullFilter();
    manager.SaveToXml();
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(stored, manager.Stream());

    const auto copy = LoadCopy();
    EXPECT_FALSE(copy->RealTimeUpdateQuery());
    ASSERT_EQ(copy->PresetCount(), 2);
    ExpectSameItems(manager.WorkItem(), copy->WorkItem());
    ExpectSameItems(*manager.PresetAt(0), *copy->PresetAt(0));
    ExpectSameItems(*manager.PresetAt(1), *copy->PresetAt(1));
    EXPECT_EQ(copy->GetWhere(), manager.GetWhere());
    EXPECT_EQ(dynamic_cast<TOvFilterCondition_String *>(
                  copy->PresetAt(0)->FindCondition(QStringLiteral("TaskName")))
                  ->StrValue(),
              QStringLiteral("a]]>b <&> \"'\" Grüße"));
}

TEST_F(FilterXmlTest, DocumentLayout)
{
    BuildFullFilter();
    manager.SetRealTimeUpdateQuery(true);
    manager.SaveToXml();
    EXPECT_TRUE(stored.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<OVFILTER>"))
        << stored.left(60).data();

    QDomDocument document;
    ASSERT_TRUE(document.setContent(stored));
    const QDomElement root = document.documentElement();
    EXPECT_EQ(childNames(root), (QStringList{QStringLiteral("Header"), QStringLiteral("Body")}));
    EXPECT_EQ(
        root.firstChildElement(QStringLiteral("Header")).firstChildElement(QStringLiteral("Version")).text(),
        QStringLiteral("1"));
    const QDomElement filterManager =
        root.firstChildElement(QStringLiteral("Body")).firstChildElement(QStringLiteral("FilterManager"));
    EXPECT_EQ(childNames(filterManager),
              (QStringList{QStringLiteral("RealTimeUpdateQuery"), QStringLiteral("Items")}));
    EXPECT_EQ(filterManager.firstChildElement(QStringLiteral("RealTimeUpdateQuery")).text(),
              QStringLiteral("1"));
    const QDomElement work =
        filterManager.firstChildElement(QStringLiteral("Items")).firstChildElement(QStringLiteral("Item"));
    EXPECT_EQ(childNames(work), (QStringList{QStringLiteral("Name"), QStringLiteral("Conditions")}));
    EXPECT_TRUE(work.firstChildElement(QStringLiteral("Name")).firstChild().isCDATASection());
    EXPECT_EQ(work.firstChildElement(QStringLiteral("Name")).text(), QStringLiteral("WorkItem"));

    const QStringList common = {QStringLiteral("Name"), QStringLiteral("ClassName"), QStringLiteral("Hard"),
                                QStringLiteral("Active"), QStringLiteral("FieldNames")};
    const QStringList dates = {QStringLiteral("ShowTasksWithoutDates"), QStringLiteral("CustomDateBegin"),
                               QStringLiteral("CustomDateEnd"), QStringLiteral("CustomDateOne"),
                               QStringLiteral("DateRangeKind")};
    const std::pair<const char *, QStringList> expected[] = {
        {"TaskNumber", common + QStringList{QStringLiteral("IntValue"), QStringLiteral("Null")}},
        {"TaskName", common + QStringList{QStringLiteral("StrValue")}},
        {"Department", common + QStringList{QStringLiteral("ShowNull"), QStringLiteral("ReplaseSQLChar"),
                                            QStringLiteral("QuoteValues"), QStringLiteral("Values")}},
        {"DateCreated", common + dates},
        {"Condition_CFID_12", common + dates},
        {"DateRange", common + dates + QStringList{QStringLiteral("FilterDateApplyScope")}},
    };
    QDomElement condition =
        work.firstChildElement(QStringLiteral("Conditions")).firstChildElement(QStringLiteral("Condition"));
    for (const auto &[name, children] : expected) {
        ASSERT_FALSE(condition.isNull());
        EXPECT_EQ(condition.firstChildElement(QStringLiteral("Name")).text(), QString::fromLatin1(name));
        EXPECT_EQ(childNames(condition), children) << name;
        if (QString::fromLatin1(name) == QLatin1String("DateCreated")) {
            EXPECT_EQ(condition.firstChildElement(QStringLiteral("CustomDateBegin")).text(),
                      QStringLiteral("2024-01-02 00:00:00"));
            EXPECT_EQ(condition.firstChildElement(QStringLiteral("DateRangeKind")).text(),
                      QStringLiteral("13"));
        }
        if (QString::fromLatin1(name) == QLatin1String("TaskNumber")) {
            EXPECT_EQ(condition.firstChildElement(QStringLiteral("IntValue")).text(), QStringLiteral("-42"));
            EXPECT_EQ(condition.firstChildElement(QStringLiteral("Hard")).text(), QStringLiteral("1"));
            const QDomElement entry = condition.firstChildElement(QStringLiteral("FieldNames"))
                                          .firstChildElement(QStringLiteral("item"));
            EXPECT_EQ(childNames(entry), (QStringList{QStringLiteral("id"), QStringLiteral("name")}));
            EXPECT_EQ(entry.firstChildElement(QStringLiteral("name")).text(), QStringLiteral("task_number"));
        }
        condition = condition.nextSiblingElement(QStringLiteral("Condition"));
    }
}

TEST_F(FilterXmlTest, TextsThatXmlCannotHoldAreDroppedNotFatal)
{
    auto *text = Add<TOvFilterCondition_String>(QStringLiteral("TaskName"), QStringLiteral("name"));
    text->SetStrValue(QStringLiteral("bell\x07 and ]]]]>> end"));
    manager.SaveToXml();
    const auto copy = LoadCopy();
    EXPECT_EQ(dynamic_cast<TOvFilterCondition_String *>(copy->WorkItem().ConditionAt(0))->StrValue(),
              QStringLiteral("bell and ]]]]>> end"));
}

TEST_F(FilterXmlTest, ADocumentThatDoesNotParseRaisesAndChangesNothing)
{
    BuildFullFilter();
    const QString whereBefore = manager.GetWhere();
    const char *broken[] = {"<OVFILTER><Body>", "not xml at all", "<OVFILTER></Body></OVFILTER>",
                            "\xff\xfe<"};
    for (const char *text : broken) {
        stored = QByteArray(text);
        ResetCounters();
        try {
            manager.LoadFromXml();
            ADD_FAILURE() << "no error for " << text;
        } catch (const TOvError &error) {
            EXPECT_TRUE(error.message().startsWith(QStringLiteral("The filter document cannot be read: ")));
            EXPECT_TRUE(error.message().contains(QStringLiteral("line"))) << error.message().toStdString();
        }
        EXPECT_EQ(manager.PresetCount(), 2);
        EXPECT_EQ(manager.GetWhere(), whereBefore);
        EXPECT_EQ(changed + itemsChanged + applied, 0);
        EXPECT_EQ(manager.UpdateCount(), 0);
    }
}

TEST_F(FilterXmlTest, AColumnIndexThatIsNoNumberRaisesAConversionError)
{
    BuildFullFilter();
    manager.SaveToXml();
    const QByteArray good = stored;
    stored.replace("<id>0</id>", "<id>zero</id>");
    ASSERT_NE(stored, good);
    EXPECT_THROW(
        {
            try {
                manager.LoadFromXml();
            } catch (const TOvError &error) {
                EXPECT_EQ(error.message(), QStringLiteral("'zero' is not a valid integer value"));
                throw;
            }
        },
        TOvError);
    EXPECT_EQ(manager.PresetCount(), 2);
}

TEST_F(FilterXmlTest, DocumentsWithoutTheExpectedTreeLeaveAnEmptyFilter)
{
    const char *documents[] = {
        "",
        "<OTHER><Body><FilterManager><Items/></FilterManager></Body></OTHER>",
        "<OVFILTER/>",
        "<OVFILTER><Body/></OVFILTER>",
        "<OVFILTER><Body><FilterManager/></Body></OVFILTER>",
        "<OVFILTER><Body><FilterManager><Items/></FilterManager></Body></OVFILTER>",
    };
    for (const char *text : documents) {
        manager.WorkItem().ClearConditions(true);
        while (manager.PresetCount() > 0)
            manager.DeletePreset(0);
        BuildFullFilter();
        stored = QByteArray(text);
        manager.LoadFromXml();
        EXPECT_EQ(manager.PresetCount(), 0) << text;
        EXPECT_EQ(manager.GetWhere(), QString()) << text;
        EXPECT_TRUE(manager.RealTimeUpdateQuery()) << text;
        // The conditions stay, their values are gone.
        EXPECT_EQ(manager.WorkItem().ConditionCount(), 8) << text;
    }
}

TEST_F(FilterXmlTest, LoadingAnnouncesOnceAndAppliesInRealTime)
{
    BuildFullFilter();
    manager.SaveToXml();
    ResetCounters();
    manager.LoadFromXml();
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(itemsChanged, 1);
    EXPECT_EQ(applied, 0); // the document switches real time off

    manager.SetRealTimeUpdateQuery(true);
    manager.SaveToXml();
    ResetCounters();
    manager.LoadFromXml();
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(itemsChanged, 1);
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(lastApplied, manager.GetWhere());
}

TEST_F(FilterXmlTest, DoubtfulValuesReadAsTheirDefaults)
{
    manager.StructManager().Add(QStringLiteral("Status"), QStringLiteral("TOvFilterCondition_Array"), 7);
    stored = QByteArrayLiteral(R"(<?xml version="1.0" encoding="utf-8"?>
<OVFILTER><Header><Version>1</Version></Header><Body><FilterManager><Items><Item>
 <Name><![CDATA[WorkItem]]></Name>
 <Conditions>
  <Condition><Name>N</Name><ClassName>TOvFilterCondition_Integer</ClassName>
   <FieldNames><item><id>0</id><name>n</name></item></FieldNames><IntValue>abc</IntValue><Null>0</Null></Condition>
  <Condition><Name>Unknown</Name><ClassName>TOvFilterCondition_Currency</ClassName></Condition>
  <Condition><Name>n</Name><ClassName>TOvFilterCondition_String</ClassName><StrValue>dup</StrValue></Condition>
  <Condition><Name>Status</Name><Hard>1</Hard><Active>0</Active>
   <FieldNames><item><id>0</id><name>id_status</name></item></FieldNames>
   <ShowNull>0</ShowNull><Values><Item><Value>4</Value></Item><Item><Value>4</Value></Item><Item><Value>5</Value></Item></Values></Condition>
  <Condition><Name>D1</Name><ClassName>TOvFilterCondition_Date3</ClassName>
   <CustomDateBegin>garbage</CustomDateBegin><CustomDateEnd>2024-02-01 13:45:00</CustomDateEnd>
   <CustomDateOne>2024-13-01</CustomDateOne><DateRangeKind>x</DateRangeKind></Condition>
  <Condition><Name>D2</Name><ClassName>TOvFilterCondition_Date3</ClassName><DateRangeKind>99</DateRangeKind>
   <FilterDateApplyScope>7</FilterDateApplyScope></Condition>
  <Condition><Name>D3</Name><ClassName>TOvFilterCondition_Date</ClassName><DateRangeKind>8</DateRangeKind></Condition>
 </Conditions></Item></Items></FilterManager></Body></OVFILTER>)");
    manager.LoadFromXml();
    const TOvFilterItem &work = manager.WorkItem();
    ASSERT_EQ(work.ConditionCount(), 5);

    auto *number = dynamic_cast<TOvFilterCondition_Integer *>(work.ConditionAt(0));
    ASSERT_TRUE(number);
    EXPECT_EQ(number->IntValue(), 0);
    EXPECT_FALSE(number->IsNull());
    EXPECT_TRUE(number->Active()); // no Active element

    auto *status = dynamic_cast<TOvFilterCondition_Array *>(work.FindCondition(QStringLiteral("Status")));
    ASSERT_TRUE(status); // the registry gave the missing class key
    EXPECT_EQ(status->Values(), (QStringList{QStringLiteral("4"), QStringLiteral("5")}));
    EXPECT_TRUE(status->Hard());
    EXPECT_FALSE(status->Active());
    EXPECT_FALSE(status->ShowNull());

    auto *d1 = dynamic_cast<TOvFilterCondition_Date3 *>(work.FindCondition(QStringLiteral("D1")));
    ASSERT_TRUE(d1);
    EXPECT_EQ(d1->DateRangeKind(), 0);
    EXPECT_EQ(d1->CustomDateBegin(), QDateTime(QDate(2024, 3, 5), QTime(0, 0))); // today
    EXPECT_EQ(d1->CustomDateEnd(), QDateTime(QDate(2024, 2, 1), QTime(0, 0)));   // time dropped
    EXPECT_EQ(d1->CustomDateOne().date(), QDate(2024, 3, 5));
    EXPECT_FALSE(d1->ShowTasksWithoutDates()); // missing flag reads as off

    auto *d2 = dynamic_cast<TOvFilterCondition_Date3 *>(work.FindCondition(QStringLiteral("D2")));
    EXPECT_EQ(d2->DateRangeKind(), 0);
    EXPECT_EQ(d2->FilterDateApplyScope(), 0);
    EXPECT_TRUE(d2->IsEmpty());

    // Loaded conditions keep no columns unless the document (or the creation hook) gives them.
    auto *d3 = dynamic_cast<TOvFilterCondition_Date *>(work.FindCondition(QStringLiteral("D3")));
    EXPECT_EQ(d3->DateRangeKind(), int(TKind::Today));
    EXPECT_TRUE(d3->FieldNames().isEmpty());
    EXPECT_EQ(manager.GetWhere(), QStringLiteral("(n=0)"));
}

} // namespace
