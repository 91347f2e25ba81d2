#include "tests/domain/FilterTestSupport.h"

#include "shared/OvError.h"
#include "tests/support/OvGTest.h"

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
        manager.onLoadStream = [this](QByteArray &stream) { stream = stored; };
        manager.onSaveStream = [this](const QByteArray &stream) {
            stored = stream;
            ++saves;
        };
    }

    // A filter with every kind, a hard and an inactive condition and two presets.
    void buildFullFilter()
    {
        auto *number =
            add<TOvFilterCondition_Integer>(QStringLiteral("TaskNumber"), QStringLiteral("task_number"));
        number->setIntValue(-42);
        number->setIsNull(false);
        number->setHard(true);
        auto *text = add<TOvFilterCondition_String>(QStringLiteral("TaskName"), QStringLiteral("name"));
        text->setStrValue(QStringLiteral("a]]>b <&> \"'\" Grüße"));
        auto *list = add<TOvFilterCondition_Array>(QStringLiteral("Department"), QStringLiteral("%s"));
        list->setShowNull(false);
        list->setQuoteValues(true);
        list->setReplaseSQLChar(true);
        list->addValue(QStringLiteral("O'Neil"), QStringLiteral("Sales ]]> & more"));
        list->addValue(QStringLiteral("R&D"), QString());
        list->setActive(false);
        auto *created =
            add<TOvFilterCondition_Date>(QStringLiteral("DateCreated"), QStringLiteral("CREATED_DATE"));
        created->setDateRangeKind(TKind::CustomRange);
        created->setCustomDateBegin(QDateTime(QDate(2024, 1, 2), QTime(0, 0)));
        created->setCustomDateEnd(QDateTime(QDate(2024, 2, 3), QTime(0, 0)));
        created->setShowTasksWithoutDates(false);
        auto *dateOnly = add<TOvFilterCondition_DateOnly>(QStringLiteral("Condition_CFID_12"),
                                                          QStringLiteral("CFT_12.val"));
        dateOnly->setDateRangeKind(TKind::Greater);
        dateOnly->setCustomDateOne(QDateTime(QDate(2023, 7, 8), QTime(0, 0)));
        auto *range = add<TOvFilterCondition_Date3>(QStringLiteral("DateRange"), QStringLiteral("due_date"));
        range->setFieldName(1, QStringLiteral("begin_date"));
        range->setFieldName(2, QStringLiteral("end_date"));
        range->setDateRangeKind(TKind::ThisWeek);
        range->setFilterDateApplyScope(TOvFilterCondition_Date3::TaskRangeOnly);
        auto *time =
            add<TOvFilterCondition_Time>(QStringLiteral("Condition_CFID_13"), QStringLiteral("CFT_13.val"));
        time->setTimeValue(QTime(8, 30));
        time->setIsNull(false);
        auto *real =
            add<TOvFilterCondition_Float>(QStringLiteral("Condition_CFID_14"), QStringLiteral("CFT_14.val"));
        real->setFloatValue(0.1);
        real->setIsNull(false);
        ASSERT_EQ(manager.addPreset(QStringLiteral("First ]]> preset")), 0);
        text->setStrValue(QStringLiteral("second"));
        ASSERT_EQ(manager.addPreset(QStringLiteral("Zweite Übersicht")), 1);
        manager.setRealTimeUpdateQuery(false);
    }

    // Loads the stored document into a new manager.
    std::unique_ptr<TOvFilterManager> loadCopy() const
    {
        auto copy = std::make_unique<TOvFilterManager>();
        copy->setFactory(const_cast<TOvFilterConditionFactory_Concrete *>(&factory));
        copy->onLoadStream = [this](QByteArray &stream) { stream = stored; };
        copy->loadFromXml();
        return copy;
    }

    static void expectSameItems(const TOvFilterItem &a, const TOvFilterItem &b)
    {
        EXPECT_EQ(a.name(), b.name());
        ASSERT_EQ(a.conditionCount(), b.conditionCount()) << a.name().toStdString();
        EXPECT_TRUE(a.sameAs(b, true)) << a.name().toStdString();
        for (int i = 0; i < a.conditionCount(); ++i) {
            const TOvFilterCondition *x = a.conditionAt(i);
            const TOvFilterCondition *y = b.conditionAt(i);
            EXPECT_EQ(x->name(), y->name());
            EXPECT_EQ(x->classKey(), y->classKey());
            EXPECT_EQ(x->active(), y->active()) << x->name().toStdString();
            EXPECT_EQ(x->fieldNames(), y->fieldNames()) << x->name().toStdString();
            EXPECT_EQ(x->getSQL(), y->getSQL()) << x->name().toStdString();
            if (const auto *list = dynamic_cast<const TOvFilterCondition_Array *>(x)) {
                const auto *other = dynamic_cast<const TOvFilterCondition_Array *>(y);
                EXPECT_EQ(list->values(), other->values());
                EXPECT_EQ(list->descriptions(), other->descriptions());
                EXPECT_EQ(list->quoteValues(), other->quoteValues());
                EXPECT_EQ(list->replaseSQLChar(), other->replaseSQLChar());
            }
            if (const auto *date = dynamic_cast<const TOvFilterCondition_Date *>(x)) {
                const auto *other = dynamic_cast<const TOvFilterCondition_Date *>(y);
                EXPECT_EQ(date->customDateBegin().date(), other->customDateBegin().date());
                EXPECT_EQ(date->customDateEnd().date(), other->customDateEnd().date());
                EXPECT_EQ(date->customDateOne().date(), other->customDateOne().date());
            }
        }
    }

    QByteArray stored;
    int saves = 0;
};

TEST_F(FilterXmlTest, SavedDocumentReadsBackAsTheSameFilter)
{
    buildFullFilter();
    manager.saveToXml();
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(stored, manager.stream());

    const auto copy = loadCopy();
    EXPECT_FALSE(copy->realTimeUpdateQuery());
    ASSERT_EQ(copy->presetCount(), 2);
    expectSameItems(manager.workItem(), copy->workItem());
    expectSameItems(*manager.presetAt(0), *copy->presetAt(0));
    expectSameItems(*manager.presetAt(1), *copy->presetAt(1));
    EXPECT_EQ(copy->getWhere(), manager.getWhere());
    EXPECT_EQ(dynamic_cast<TOvFilterCondition_String *>(
                  copy->presetAt(0)->findCondition(QStringLiteral("TaskName")))
                  ->strValue(),
              QStringLiteral("a]]>b <&> \"'\" Grüße"));
}

TEST_F(FilterXmlTest, DocumentLayout)
{
    buildFullFilter();
    manager.setRealTimeUpdateQuery(true);
    manager.saveToXml();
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
    auto *text = add<TOvFilterCondition_String>(QStringLiteral("TaskName"), QStringLiteral("name"));
    text->setStrValue(QStringLiteral("bell\x07 and ]]]]>> end"));
    manager.saveToXml();
    const auto copy = loadCopy();
    EXPECT_EQ(dynamic_cast<TOvFilterCondition_String *>(copy->workItem().conditionAt(0))->strValue(),
              QStringLiteral("bell and ]]]]>> end"));
}

TEST_F(FilterXmlTest, ADocumentThatDoesNotParseRaisesAndChangesNothing)
{
    buildFullFilter();
    const QString whereBefore = manager.getWhere();
    const char *broken[] = {"<OVFILTER><Body>", "not xml at all", "<OVFILTER></Body></OVFILTER>",
                            "\xff\xfe<"};
    for (const char *text : broken) {
        stored = QByteArray(text);
        resetCounters();
        try {
            manager.loadFromXml();
            ADD_FAILURE() << "no error for " << text;
        } catch (const TOvError &error) {
            EXPECT_TRUE(error.message().startsWith(QStringLiteral("The filter document cannot be read: ")));
            EXPECT_TRUE(error.message().contains(QStringLiteral("line"))) << error.message().toStdString();
        }
        EXPECT_EQ(manager.presetCount(), 2);
        EXPECT_EQ(manager.getWhere(), whereBefore);
        EXPECT_EQ(changed + itemsChanged + applied, 0);
        EXPECT_EQ(manager.updateCount(), 0);
    }
}

TEST_F(FilterXmlTest, AColumnIndexThatIsNoNumberRaisesAConversionError)
{
    buildFullFilter();
    manager.saveToXml();
    const QByteArray good = stored;
    stored.replace("<id>0</id>", "<id>zero</id>");
    ASSERT_NE(stored, good);
    EXPECT_THROW(
        {
            try {
                manager.loadFromXml();
            } catch (const TOvError &error) {
                EXPECT_EQ(error.message(), QStringLiteral("'zero' is not a valid integer value"));
                throw;
            }
        },
        TOvError);
    EXPECT_EQ(manager.presetCount(), 2);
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
        manager.workItem().clearConditions(true);
        while (manager.presetCount() > 0)
            manager.deletePreset(0);
        buildFullFilter();
        stored = QByteArray(text);
        manager.loadFromXml();
        EXPECT_EQ(manager.presetCount(), 0) << text;
        EXPECT_EQ(manager.getWhere(), QString()) << text;
        EXPECT_TRUE(manager.realTimeUpdateQuery()) << text;
        // The conditions stay, their values are gone.
        EXPECT_EQ(manager.workItem().conditionCount(), 8) << text;
    }
}

TEST_F(FilterXmlTest, LoadingAnnouncesOnceAndAppliesInRealTime)
{
    buildFullFilter();
    manager.saveToXml();
    resetCounters();
    manager.loadFromXml();
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(itemsChanged, 1);
    EXPECT_EQ(applied, 0); // the document switches real time off

    manager.setRealTimeUpdateQuery(true);
    manager.saveToXml();
    resetCounters();
    manager.loadFromXml();
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(itemsChanged, 1);
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(lastApplied, manager.getWhere());
}

TEST_F(FilterXmlTest, DoubtfulValuesReadAsTheirDefaults)
{
    manager.structManager().add(QStringLiteral("Status"), QStringLiteral("TOvFilterCondition_Array"), 7);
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
    manager.loadFromXml();
    const TOvFilterItem &work = manager.workItem();
    ASSERT_EQ(work.conditionCount(), 5);

    auto *number = dynamic_cast<TOvFilterCondition_Integer *>(work.conditionAt(0));
    ASSERT_TRUE(number);
    EXPECT_EQ(number->intValue(), 0);
    EXPECT_FALSE(number->isNull());
    EXPECT_TRUE(number->active()); // no Active element

    auto *status = dynamic_cast<TOvFilterCondition_Array *>(work.findCondition(QStringLiteral("Status")));
    ASSERT_TRUE(status); // the registry gave the missing class key
    EXPECT_EQ(status->values(), (QStringList{QStringLiteral("4"), QStringLiteral("5")}));
    EXPECT_TRUE(status->hard());
    EXPECT_FALSE(status->active());
    EXPECT_FALSE(status->showNull());

    auto *d1 = dynamic_cast<TOvFilterCondition_Date3 *>(work.findCondition(QStringLiteral("D1")));
    ASSERT_TRUE(d1);
    EXPECT_EQ(d1->dateRangeKind(), 0);
    EXPECT_EQ(d1->customDateBegin(), QDateTime(QDate(2024, 3, 5), QTime(0, 0))); // today
    EXPECT_EQ(d1->customDateEnd(), QDateTime(QDate(2024, 2, 1), QTime(0, 0)));   // time dropped
    EXPECT_EQ(d1->customDateOne().date(), QDate(2024, 3, 5));
    EXPECT_FALSE(d1->showTasksWithoutDates()); // missing flag reads as off

    auto *d2 = dynamic_cast<TOvFilterCondition_Date3 *>(work.findCondition(QStringLiteral("D2")));
    EXPECT_EQ(d2->dateRangeKind(), 0);
    EXPECT_EQ(d2->filterDateApplyScope(), 0);
    EXPECT_TRUE(d2->isEmpty());

    // Loaded conditions keep no columns unless the document (or the creation hook) gives them.
    auto *d3 = dynamic_cast<TOvFilterCondition_Date *>(work.findCondition(QStringLiteral("D3")));
    EXPECT_EQ(d3->dateRangeKind(), int(TKind::Today));
    EXPECT_TRUE(d3->fieldNames().isEmpty());
    EXPECT_EQ(manager.getWhere(), QStringLiteral("(n=0)"));
}

} // namespace
