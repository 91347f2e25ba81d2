#include "OvDateTime.h"
#include "OvError.h"
#include "OvGTest.h"
#include "RecurrenceManager.h"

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
QByteArray Deflate(const QByteArray &data)
{
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), '\0');
    EXPECT_EQ(compress(reinterpret_cast<Bytef *>(out.data()), &size,
                       reinterpret_cast<const Bytef *>(data.constData()), uLong(data.size())),
              Z_OK);
    out.resize(qsizetype(size));
    return out;
}

QByteArray Inflate(const QByteArray &data)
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

    std::unique_ptr<TRecurrenceManager> NewManager()
    {
        auto manager = std::make_unique<TRecurrenceManager>(Today, English);
        manager->SetXMLDoc(m_doc);
        return manager;
    }

    // A stored document of the default pattern with one part replaced.
    static QByteArray Document(const QByteArray &managerChildren)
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
    auto manager = NewManager();
    manager->SetActiveRuleKind(trkWeekly);
    manager->SetWeekendDays({5, 6, 7});
    manager->RuleWeekly().SetEveryNWeek(2);
    manager->RuleWeekly().SetWeekDays({1, 3, 5});
    manager->Range().SetKind(trrEndAfterNOccurrences);
    manager->Range().SetCount(12);
    manager->Range().SetEndDate(QDate(2024, 12, 31));

    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(manager->SaveToStream(&buffer));
    // A zlib stream at the default level.
    ASSERT_GE(data.size(), 2);
    EXPECT_EQ(quint8(data[0]), 0x78);
    EXPECT_EQ(quint8(data[1]), 0x9C);
    EXPECT_EQ(QString::fromUtf8(Inflate(data)), QString::fromUtf8(GoldenXml));
}

TEST_F(RecurrenceStoreTest, RoundTripKeepsEveryRule)
{
    auto source = NewManager();
    source->SetActiveRuleKind(trkMonthly2);
    source->SetWeekendDays({7});
    source->RuleDayly1().SetEveryNDay(9);
    source->RuleWeekly().SetEveryNWeek(4);
    source->RuleWeekly().SetWeekDays({2, 7});
    source->RuleMonthly1().SetEveryNMonth(5);
    source->RuleMonthly1().SetatDay(31);
    source->RuleMonthly2().SetEveryNMonth(3);
    source->RuleMonthly2().SetPrefix(troLast);
    source->RuleMonthly2().SetSufix(trsWeekendDay);
    source->RuleYearly1().SetDay(29);
    source->RuleYearly1().SetMonth(2);
    source->RuleYearly2().SetMonth(11);
    source->RuleYearly2().SetPrefix(troFourth);
    source->RuleYearly2().SetSufix(trsW4);
    source->Range().SetKind(trrEndByDate);
    source->Range().SetCount(17);
    source->Range().SetStart(QDate(2023, 2, 28));
    source->Range().SetEndDate(QDate(2040, 1, 1));
    const QByteArray data = source->SaveToBytes();

    auto target = NewManager();
    target->LoadFromBytes(data);
    EXPECT_EQ(target->ActiveRuleKind(), trkMonthly2);
    EXPECT_EQ(target->WeekendDays(), TRWeekDaysSet({7}));
    EXPECT_EQ(target->RuleDayly1().EveryNDay(), 9);
    EXPECT_EQ(target->RuleWeekly().EveryNWeek(), 4);
    EXPECT_EQ(target->RuleWeekly().WeekDays(), TRWeekDaysSet({2, 7}));
    EXPECT_EQ(target->RuleMonthly1().EveryNMonth(), 5);
    EXPECT_EQ(target->RuleMonthly1().atDay(), 31);
    EXPECT_EQ(target->RuleMonthly2().EveryNMonth(), 3);
    EXPECT_EQ(target->RuleMonthly2().Prefix(), troLast);
    EXPECT_EQ(target->RuleMonthly2().Sufix(), trsWeekendDay);
    EXPECT_EQ(target->RuleYearly1().Day(), 29);
    EXPECT_EQ(target->RuleYearly1().Month(), 2);
    EXPECT_EQ(target->RuleYearly2().Month(), 11);
    EXPECT_EQ(target->RuleYearly2().Prefix(), troFourth);
    EXPECT_EQ(target->RuleYearly2().Sufix(), trsW4);
    EXPECT_EQ(target->Range().Kind(), trrEndByDate);
    EXPECT_EQ(target->Range().Count(), 17);
    EXPECT_EQ(target->Range().StartDate(), QDate(2023, 2, 28));
    EXPECT_EQ(target->Range().EndDateValue(), QDate(2040, 1, 1));
    EXPECT_EQ(target->SaveToBytes(), data);
}

TEST_F(RecurrenceStoreTest, NothingHappensWithoutStreamDocumentOrData)
{
    auto manager = NewManager();
    manager->RuleDayly1().SetEveryNDay(5);
    EXPECT_FALSE(manager->SaveToStream(nullptr));
    manager->LoadFromStream(nullptr);
    manager->LoadFromBytes(QByteArray());
    EXPECT_EQ(manager->RuleDayly1().EveryNDay(), 5);

    // The document belongs to its owner: once dropped, the manager has none.
    const QByteArray stored = manager->SaveToBytes();
    m_doc.reset();
    EXPECT_EQ(manager->XMLDoc(), nullptr);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_FALSE(manager->SaveToStream(&buffer));
    EXPECT_TRUE(data.isEmpty());
    manager->RuleDayly1().SetEveryNDay(6);
    manager->LoadFromBytes(stored);
    EXPECT_EQ(manager->RuleDayly1().EveryNDay(), 6);
}

TEST_F(RecurrenceStoreTest, TheSharedDocumentHoldsTheLastPattern)
{
    auto manager = NewManager();
    manager->SaveToBytes();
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
    auto manager = NewManager();
    manager->RuleDayly1().SetEveryNDay(4);
    try {
        manager->LoadFromBytes(c.data);
        FAIL() << "no error";
    } catch (const TOvError &error) {
        EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.messagePart))) << error.what();
    }
    EXPECT_EQ(manager->RuleDayly1().EveryNDay(), 4);
}

QByteArray Truncated()
{
    const QByteArray full = Deflate(QByteArray(2000, 'x'));
    return full.left(full.size() / 2);
}

const TBadDataCase BadDataCases[] = {
    {"NotCompressed", QByteArray("<Recurrence/>"), "incorrect header check"},
    {"PlainGarbage", QByteArray("\x78\x9c\xff\xff\xff\xff\xff\xff", 8), "cannot be decompressed"},
    {"TruncatedStream", Truncated(), "unexpected end"},
    {"NotXml", Deflate("this is no xml <"), "not valid XML"},
    {"UnclosedElement", Deflate("<Recurrence><Body>"), "not valid XML"},
};

INSTANTIATE_TEST_SUITE_P(Cases, RecurrenceBadData, ::testing::ValuesIn(BadDataCases),
                         [](const ::testing::TestParamInfo<TBadDataCase> &info) { return info.param.name; });

TEST_F(RecurrenceStoreTest, OversizedDataIsRefused)
{
    auto manager = NewManager();
    EXPECT_THROW(manager->LoadFromBytes(Deflate(QByteArray(32 * 1024 * 1024, ' '))), TOvError);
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
        auto manager = NewManager();
        manager->LoadFromBytes(Deflate(xml));
        EXPECT_EQ(manager->ActiveRuleKind(), trkDayly1) << xml.constData();
    }
}

TEST_F(RecurrenceStoreTest, WithoutRulesOnlyTheManagerValuesChange)
{
    auto manager = NewManager();
    manager->RuleWeekly().SetEveryNWeek(3);
    manager->LoadFromBytes(
        Deflate(Document("<ActiveRuleKind>2</ActiveRuleKind>"
                         "<WeekendDays><![CDATA[1111111]]></WeekendDays>"
                         "<Range><Kind>2</Kind><EndDate>2025-01-31</EndDate><Count>0</Count>"
                         "<Start>2024-02-29</Start></Range>")));
    EXPECT_EQ(manager->ActiveRuleKind(), trkWeekly);
    EXPECT_EQ(manager->WeekendDays().toByte(), 0xFC) << "seven weekend days become six";
    EXPECT_EQ(manager->Range().Kind(), trrEndByDate);
    EXPECT_EQ(manager->Range().Count(), 0) << "stored values bypass the setters";
    EXPECT_EQ(manager->Range().StartDate(), QDate(2024, 2, 29));
    EXPECT_EQ(manager->RuleWeekly().EveryNWeek(), 3);
}

TEST_F(RecurrenceStoreTest, RulesMissingFromTheDocumentKeepTheirSettings)
{
    auto manager = NewManager();
    manager->RuleYearly1().SetDay(15);
    manager->RuleDayly1().SetEveryNDay(8);
    manager->LoadFromBytes(Deflate(Document("<ActiveRuleKind>0</ActiveRuleKind>"
                                            "<WeekendDays><![CDATA[0000011]]></WeekendDays>"
                                            "<Rules><Rule><Kind>0</Kind><EveryNDay>0</EveryNDay></Rule>"
                                            "<Rule><EveryNDay>7</EveryNDay></Rule>"
                                            "<Rule><Kind>9</Kind></Rule><Other/></Rules>")));
    EXPECT_EQ(manager->RuleYearly1().Day(), 15);
    // Read as stored, and the series still works with it.
    EXPECT_EQ(manager->RuleDayly1().EveryNDay(), 0);
    EXPECT_EQ(manager->ActiveRule().FirstOccurrence(), TOvDateTime::dayNumber(Today));
    EXPECT_EQ(manager->ActiveRule().MinInterval(), 1);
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
    auto manager = NewManager();
    try {
        manager->LoadFromBytes(Deflate(Document(c.children)));
        FAIL() << "no error";
    } catch (const TOvError &error) {
        EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.message))) << error.what();
    }
    EXPECT_EQ(manager->ActiveRuleKind(), c.activeAfter);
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
    auto manager = NewManager();
    manager->LoadFromBytes(Deflate(Document("<ActiveRuleKind>42</ActiveRuleKind>"
                                            "<WeekendDays><![CDATA[0000011]]></WeekendDays>"
                                            "<Rules><Rule><Kind>4</Kind><EveryNMonth>-2</EveryNMonth>"
                                            "<Prefix>17</Prefix><Sufix>-1</Sufix></Rule>"
                                            "<Rule><Kind>3</Kind><EveryNMonth>1</EveryNMonth><atDay>0</atDay>"
                                            "</Rule></Rules>")));
    EXPECT_EQ(manager->ActiveRuleKind(), trkDayly1);
    for (const TRecurrenceRuleKind kind : {trkMonthly1, trkMonthly2}) {
        manager->SetActiveRuleKind(kind);
        EXPECT_FALSE(manager->ActiveRule().IsValid());
        EXPECT_EQ(manager->ActiveRule().FirstOccurrence(), 0);
        EXPECT_EQ(manager->CheckPattern(0), TRecurrenceCheck::InvalidPattern);
        EXPECT_FALSE(manager->Text().isEmpty());
    }
}

// Damaged patterns either load or raise TOvError; the engine then still answers every question.
TEST_F(RecurrenceStoreTest, MutatedPatternsNeverBreakTheEngine)
{
    auto source = NewManager();
    source->SetActiveRuleKind(trkWeekly);
    source->RuleWeekly().SetWeekDays({2, 4});
    source->Range().SetKind(trrEndAfterNOccurrences);
    source->Range().SetCount(20);
    const QByteArray data = source->SaveToBytes();
    const QByteArray xml = Inflate(data);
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
            mutated = Deflate(text);
        }
        auto manager = NewManager();
        try {
            manager->LoadFromBytes(mutated);
            if (manager->SaveToBytes() != data)
                ++loadedChanged;
        } catch (const TOvError &) {
        }
        for (int kind = 0; kind < RecurrenceRuleKindCount; ++kind) {
            manager->SetActiveRuleKind(TRecurrenceRuleKind(kind));
            const TRecurrenceBaseRule &rule = manager->ActiveRule();
            const TRDay first = rule.FirstOccurrence();
            const TRDay last = rule.LastOccurrence();
            EXPECT_TRUE(last == 0 || last >= first);
            EXPECT_GE(rule.MinInterval(), 0);
            EXPECT_FALSE(manager->Text().isEmpty());
        }
    }
    // Some damaged values were read, not only refused.
    EXPECT_GT(loadedChanged, 20);
}

} // namespace
