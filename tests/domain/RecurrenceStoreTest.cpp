#include "domain/recurrence/RecurrenceManager.h"
#include "shared/OvDateTime.h"
#include "shared/OvError.h"
#include "tests/support/OvGTest.h"

#include <QBuffer>
#include <QLocale>
#include <gtest/gtest.h>

#include <zlib.h>

#include <memory>
#include <random>
#include <vector>

namespace {

const QLocale English(QLocale::English, QLocale::UnitedStates);
const QDate Today(2024, 3, 5);

// zlib's own one-call functions, independent of the code under test.
QByteArray deflate(const QByteArray &data)
{
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), '\0');
    EXPECT_EQ(compress(reinterpret_cast<Bytef *>(out.data()), &size,
                       reinterpret_cast<const Bytef *>(data.constData()), uLong(data.size())),
              Z_OK);
    out.resize(qsizetype(size));
    return out;
}

QByteArray inflate(const QByteArray &data)
{
    QByteArray out(1 << 20, '\0');
    uLongf size = uLongf(out.size());
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef *>(out.data()), &size,
                         reinterpret_cast<const Bytef *>(data.constData()), uLong(data.size())),
              Z_OK);
    out.resize(qsizetype(size));
    return out;
}

class RecurrenceStoreTest : public ::testing::Test
{
protected:
    std::shared_ptr<QDomDocument> m_doc = std::make_shared<QDomDocument>();

    std::unique_ptr<TRecurrenceManager> newManager()
    {
        auto manager = std::make_unique<TRecurrenceManager>(Today, English);
        manager->setXMLDoc(m_doc);
        return manager;
    }

    // A stored document of the default pattern with one part replaced.
    static QByteArray document(const QByteArray &managerChildren)
    {
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?><Recurrence><Header><Version>1</Version></Header>"
               "<Body><RecurrenceManager>" +
               managerChildren + "</RecurrenceManager></Body></Recurrence>";
    }
};

const char *const GoldenXml = R"(<?xml version="1.0" encoding="utf-8"?>
<Recurrence>
  <Header>
    <Version>1</Version>
  </Header>
  <Body>
    <RecurrenceManager>
      <ActiveRuleKind>2</ActiveRuleKind>
      <WeekendDays><![CDATA[0000111]]></WeekendDays>
      <Range>
        <Kind>1</Kind>
        <EndDate>2024-12-31</EndDate>
        <Count>12</Count>
        <Start>2024-03-05</Start>
      </Range>
      <Rules>
        <Rule>
          <Kind>0</Kind>
          <EveryNDay>1</EveryNDay>
        </Rule>
        <Rule>
          <Kind>1</Kind>
        </Rule>
        <Rule>
          <Kind>2</Kind>
          <EveryNWeek>2</EveryNWeek>
          <WeekDays><![CDATA[1010100]]></WeekDays>
        </Rule>
        <Rule>
          <Kind>3</Kind>
          <EveryNMonth>1</EveryNMonth>
          <atDay>1</atDay>
        </Rule>
        <Rule>
          <Kind>4</Kind>
          <EveryNMonth>1</EveryNMonth>
          <Prefix>0</Prefix>
          <Sufix>0</Sufix>
        </Rule>
        <Rule>
          <Kind>5</Kind>
          <Day>1</Day>
          <Month>1</Month>
        </Rule>
        <Rule>
          <Kind>6</Kind>
          <Month>1</Month>
          <Prefix>0</Prefix>
          <Sufix>0</Sufix>
        </Rule>
      </Rules>
    </RecurrenceManager>
  </Body>
</Recurrence>
)";

TEST_F(RecurrenceStoreTest, StoredFormIsTheCompressedDocument)
{
    auto manager = newManager();
    manager->setActiveRuleKind(trkWeekly);
    manager->setWeekendDays({5, 6, 7});
    manager->ruleWeekly().setEveryNWeek(2);
    manager->ruleWeekly().setWeekDays({1, 3, 5});
    manager->range().setKind(trrEndAfterNOccurrences);
    manager->range().setCount(12);
    manager->range().setEndDate(QDate(2024, 12, 31));

    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(manager->saveToStream(&buffer));
    // A zlib stream at the default level.
    ASSERT_GE(data.size(), 2);
    EXPECT_EQ(quint8(data[0]), 0x78);
    EXPECT_EQ(quint8(data[1]), 0x9C);
    EXPECT_EQ(QString::fromUtf8(inflate(data)), QString::fromUtf8(GoldenXml));
}

TEST_F(RecurrenceStoreTest, RoundTripKeepsEveryRule)
{
    auto source = newManager();
    source->setActiveRuleKind(trkMonthly2);
    source->setWeekendDays({7});
    source->ruleDayly1().setEveryNDay(9);
    source->ruleWeekly().setEveryNWeek(4);
    source->ruleWeekly().setWeekDays({2, 7});
    source->ruleMonthly1().setEveryNMonth(5);
    source->ruleMonthly1().setAtDay(31);
    source->ruleMonthly2().setEveryNMonth(3);
    source->ruleMonthly2().setPrefix(troLast);
    source->ruleMonthly2().setSufix(trsWeekendDay);
    source->ruleYearly1().setDay(29);
    source->ruleYearly1().setMonth(2);
    source->ruleYearly2().setMonth(11);
    source->ruleYearly2().setPrefix(troFourth);
    source->ruleYearly2().setSufix(trsW4);
    source->range().setKind(trrEndByDate);
    source->range().setCount(17);
    source->range().setStart(QDate(2023, 2, 28));
    source->range().setEndDate(QDate(2040, 1, 1));
    const QByteArray data = source->saveToBytes();

    auto target = newManager();
    target->loadFromBytes(data);
    EXPECT_EQ(target->activeRuleKind(), trkMonthly2);
    EXPECT_EQ(target->weekendDays(), TRWeekDaysSet({7}));
    EXPECT_EQ(target->ruleDayly1().everyNDay(), 9);
    EXPECT_EQ(target->ruleWeekly().everyNWeek(), 4);
    EXPECT_EQ(target->ruleWeekly().weekDays(), TRWeekDaysSet({2, 7}));
    EXPECT_EQ(target->ruleMonthly1().everyNMonth(), 5);
    EXPECT_EQ(target->ruleMonthly1().atDay(), 31);
    EXPECT_EQ(target->ruleMonthly2().everyNMonth(), 3);
    EXPECT_EQ(target->ruleMonthly2().prefix(), troLast);
    EXPECT_EQ(target->ruleMonthly2().sufix(), trsWeekendDay);
    EXPECT_EQ(target->ruleYearly1().day(), 29);
    EXPECT_EQ(target->ruleYearly1().month(), 2);
    EXPECT_EQ(target->ruleYearly2().month(), 11);
    EXPECT_EQ(target->ruleYearly2().prefix(), troFourth);
    EXPECT_EQ(target->ruleYearly2().sufix(), trsW4);
    EXPECT_EQ(target->range().kind(), trrEndByDate);
    EXPECT_EQ(target->range().count(), 17);
    EXPECT_EQ(target->range().startDate(), QDate(2023, 2, 28));
    EXPECT_EQ(target->range().endDateValue(), QDate(2040, 1, 1));
    EXPECT_EQ(target->saveToBytes(), data);
}

TEST_F(RecurrenceStoreTest, NothingHappensWithoutStreamDocumentOrData)
{
    auto manager = newManager();
    manager->ruleDayly1().setEveryNDay(5);
    EXPECT_FALSE(manager->saveToStream(nullptr));
    manager->loadFromStream(nullptr);
    manager->loadFromBytes(QByteArray());
    EXPECT_EQ(manager->ruleDayly1().everyNDay(), 5);

    // The document belongs to its owner: once dropped, the manager has none.
    const QByteArray stored = manager->saveToBytes();
    m_doc.reset();
    EXPECT_EQ(manager->xmlDoc(), nullptr);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_FALSE(manager->saveToStream(&buffer));
    EXPECT_TRUE(data.isEmpty());
    manager->ruleDayly1().setEveryNDay(6);
    manager->loadFromBytes(stored);
    EXPECT_EQ(manager->ruleDayly1().everyNDay(), 6);
}

TEST_F(RecurrenceStoreTest, TheSharedDocumentHoldsTheLastPattern)
{
    auto manager = newManager();
    manager->saveToBytes();
    EXPECT_EQ(m_doc->documentElement().tagName(), QStringLiteral("Recurrence"));
}

// Damaged data raises the decompressor's or the parser's error and changes nothing.
struct TBadDataCase
{
    const char *name;
    QByteArray data;
    const char *messagePart;
};

void PrintTo(const TBadDataCase &c, std::ostream *os)
{
    *os << c.name;
}

class RecurrenceBadData : public RecurrenceStoreTest, public ::testing::WithParamInterface<TBadDataCase>
{
};

TEST_P(RecurrenceBadData, RaisesAndKeepsThePattern)
{
    const TBadDataCase &c = GetParam();
    auto manager = newManager();
    manager->ruleDayly1().setEveryNDay(4);
    try {
        manager->loadFromBytes(c.data);
        FAIL() << "no error";
    } catch (const TOvError &error) {
        EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.messagePart))) << error.what();
    }
    EXPECT_EQ(manager->ruleDayly1().everyNDay(), 4);
}

QByteArray truncated()
{
    const QByteArray full = deflate(QByteArray(2000, 'x'));
    return full.left(full.size() / 2);
}

const TBadDataCase BadDataCases[] = {
    {"NotCompressed", QByteArray("<Recurrence/>"), "incorrect header check"},
    {"PlainGarbage", QByteArray("\x78\x9c\xff\xff\xff\xff\xff\xff", 8), "cannot be decompressed"},
    {"TruncatedStream", truncated(), "unexpected end"},
    {"NotXml", deflate("this is no xml <"), "not valid XML"},
    {"UnclosedElement", deflate("<Recurrence><Body>"), "not valid XML"},
};

INSTANTIATE_TEST_SUITE_P(Cases, RecurrenceBadData, ::testing::ValuesIn(BadDataCases),
                         [](const ::testing::TestParamInfo<TBadDataCase> &info) { return info.param.name; });

TEST_F(RecurrenceStoreTest, OversizedDataIsRefused)
{
    auto manager = newManager();
    EXPECT_THROW(manager->loadFromBytes(deflate(QByteArray(32 * 1024 * 1024, ' '))), TOvError);
}

TEST_F(RecurrenceStoreTest, DocumentsOfAnotherShapeChangeNothing)
{
    const QByteArray documents[] = {
        "<Other><Body><RecurrenceManager><ActiveRuleKind>3</ActiveRuleKind></RecurrenceManager></Body></"
        "Other>",
        "<Recurrence><Header/><RecurrenceManager><ActiveRuleKind>3</ActiveRuleKind></RecurrenceManager>"
        "</Recurrence>",
        "<Recurrence><Body><Manager><ActiveRuleKind>3</ActiveRuleKind></Manager></Body></Recurrence>",
        "",
    };
    for (const QByteArray &xml : documents) {
        auto manager = newManager();
        manager->loadFromBytes(deflate(xml));
        EXPECT_EQ(manager->activeRuleKind(), trkDayly1) << xml.constData();
    }
}

TEST_F(RecurrenceStoreTest, WithoutRulesOnlyTheManagerValuesChange)
{
    auto manager = newManager();
    manager->ruleWeekly().setEveryNWeek(3);
    manager->loadFromBytes(
        deflate(document("<ActiveRuleKind>2</ActiveRuleKind>"
                         "<WeekendDays><![CDATA[1111111]]></WeekendDays>"
                         "<Range><Kind>2</Kind><EndDate>2025-01-31</EndDate><Count>0</Count>"
                         "<Start>2024-02-29</Start></Range>")));
    EXPECT_EQ(manager->activeRuleKind(), trkWeekly);
    EXPECT_EQ(manager->weekendDays().toByte(), 0xFC) << "seven weekend days become six";
    EXPECT_EQ(manager->range().kind(), trrEndByDate);
    EXPECT_EQ(manager->range().count(), 0) << "stored values bypass the setters";
    EXPECT_EQ(manager->range().startDate(), QDate(2024, 2, 29));
    EXPECT_EQ(manager->ruleWeekly().everyNWeek(), 3);
}

TEST_F(RecurrenceStoreTest, RulesMissingFromTheDocumentKeepTheirSettings)
{
    auto manager = newManager();
    manager->ruleYearly1().setDay(15);
    manager->ruleDayly1().setEveryNDay(8);
    manager->loadFromBytes(deflate(document("<ActiveRuleKind>0</ActiveRuleKind>"
                                            "<WeekendDays><![CDATA[0000011]]></WeekendDays>"
                                            "<Rules><Rule><Kind>0</Kind><EveryNDay>0</EveryNDay></Rule>"
                                            "<Rule><EveryNDay>7</EveryNDay></Rule>"
                                            "<Rule><Kind>9</Kind></Rule><Other/></Rules>")));
    EXPECT_EQ(manager->ruleYearly1().day(), 15);
    // Read as stored, and the series still works with it.
    EXPECT_EQ(manager->ruleDayly1().everyNDay(), 0);
    EXPECT_EQ(manager->activeRule().firstOccurrence(), TOvDateTime::dayNumber(Today));
    EXPECT_EQ(manager->activeRule().minInterval(), 1);
}

// A value that cannot be read back raises its error; what was read before stays applied.
struct TBadValueCase
{
    const char *name;
    QByteArray children;
    const char *message;
    TRecurrenceRuleKind activeAfter;
};

void PrintTo(const TBadValueCase &c, std::ostream *os)
{
    *os << c.name;
}

class RecurrenceBadValue : public RecurrenceStoreTest, public ::testing::WithParamInterface<TBadValueCase>
{
};

TEST_P(RecurrenceBadValue, RaisesItsError)
{
    const TBadValueCase &c = GetParam();
    auto manager = newManager();
    try {
        manager->loadFromBytes(deflate(document(c.children)));
        FAIL() << "no error";
    } catch (const TOvError &error) {
        EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.message))) << error.what();
    }
    EXPECT_EQ(manager->activeRuleKind(), c.activeAfter);
}

const TBadValueCase BadValueCases[] = {
    {"DateNotIso",
     "<ActiveRuleKind>5</ActiveRuleKind><WeekendDays><![CDATA[0000011]]></WeekendDays>"
     "<Range><Kind>2</Kind><EndDate>31.12.2024</EndDate></Range>",
     "'31.12.2024' is not a valid date", trkYearly1},
    {"ShortDaySet", "<ActiveRuleKind>4</ActiveRuleKind><WeekendDays><![CDATA[00011]]></WeekendDays>",
     "Range check error", trkMonthly2},
    {"MonthOutOfRange",
     "<ActiveRuleKind>6</ActiveRuleKind><WeekendDays><![CDATA[0000011]]></WeekendDays>"
     "<Rules><Rule><Kind>5</Kind><Day>1</Day><Month>13</Month></Rule></Rules>",
     "Range check error", trkYearly2},
};

INSTANTIATE_TEST_SUITE_P(Cases, RecurrenceBadValue, ::testing::ValuesIn(BadValueCases),
                         [](const ::testing::TestParamInfo<TBadValueCase> &info) { return info.param.name; });

TEST_F(RecurrenceStoreTest, UnknownStoredKindsDoNotBreakTheEngine)
{
    auto manager = newManager();
    manager->loadFromBytes(deflate(document("<ActiveRuleKind>42</ActiveRuleKind>"
                                            "<WeekendDays><![CDATA[0000011]]></WeekendDays>"
                                            "<Rules><Rule><Kind>4</Kind><EveryNMonth>-2</EveryNMonth>"
                                            "<Prefix>17</Prefix><Sufix>-1</Sufix></Rule>"
                                            "<Rule><Kind>3</Kind><EveryNMonth>1</EveryNMonth><atDay>0</atDay>"
                                            "</Rule></Rules>")));
    EXPECT_EQ(manager->activeRuleKind(), trkDayly1);
    for (const TRecurrenceRuleKind kind : {trkMonthly1, trkMonthly2}) {
        manager->setActiveRuleKind(kind);
        EXPECT_FALSE(manager->activeRule().isValid());
        EXPECT_EQ(manager->activeRule().firstOccurrence(), 0);
        EXPECT_EQ(manager->checkPattern(0), TRecurrenceCheck::InvalidPattern);
        EXPECT_FALSE(manager->text().isEmpty());
    }
}

// Damaged patterns either load or raise TOvError; the engine then still answers every question.
TEST_F(RecurrenceStoreTest, MutatedPatternsNeverBreakTheEngine)
{
    auto source = newManager();
    source->setActiveRuleKind(trkWeekly);
    source->ruleWeekly().setWeekDays({2, 4});
    source->range().setKind(trrEndAfterNOccurrences);
    source->range().setCount(20);
    const QByteArray data = source->saveToBytes();
    const QByteArray xml = inflate(data);
    // Values are mostly digits: changing them reaches the readers rather than the parser.
    std::vector<qsizetype> digits;
    for (qsizetype i = 0; i < xml.size(); ++i) {
        if (xml[i] >= '0' && xml[i] <= '9')
            digits.push_back(i);
    }
    const char replacements[] = "0123456789012345678901234567890123456789-x<";

    std::mt19937 random(4711);
    int loadedChanged = 0;
    for (int round = 0; round < 600; ++round) {
        QByteArray mutated;
        if (round % 2 == 0) {
            mutated = data;
            for (int n = 0; n < 1 + round % 4; ++n)
                mutated[random() % mutated.size()] = char(random() % 256);
        } else {
            QByteArray text = xml;
            for (int n = 0; n < 1 + round % 3; ++n)
                text[digits[random() % digits.size()]] = replacements[random() % (sizeof replacements - 1)];
            mutated = deflate(text);
        }
        auto manager = newManager();
        try {
            manager->loadFromBytes(mutated);
            if (manager->saveToBytes() != data)
                ++loadedChanged;
        } catch (const TOvError &) {
        }
        for (int kind = 0; kind < RecurrenceRuleKindCount; ++kind) {
            manager->setActiveRuleKind(TRecurrenceRuleKind(kind));
            const TRecurrenceBaseRule &rule = manager->activeRule();
            const TRDay first = rule.firstOccurrence();
            const TRDay last = rule.lastOccurrence();
            EXPECT_TRUE(last == 0 || last >= first);
            EXPECT_GE(rule.minInterval(), 0);
            EXPECT_FALSE(manager->text().isEmpty());
        }
    }
    // Some damaged values were read, not only refused.
    EXPECT_GT(loadedChanged, 20);
}

} // namespace
