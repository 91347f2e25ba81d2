#include "domain/common/ArchXML.h"
#include "shared/OvError.h"
#include "tests/support/OvGTest.h"

#include <QDomDocument>
#include <gtest/gtest.h>

#include <cmath>

namespace {

class ArchXMLTest : public ::testing::Test
{
protected:
    QDomDocument m_doc;
    QDomElement m_root;

    void SetUp() override
    {
        m_root = m_doc.createElement(QStringLiteral("Values"));
        m_doc.appendChild(m_root);
    }

    // Reads from a parsed document, the way stored definitions come back.
    TArchXML parsed(const QByteArray &children)
    {
        EXPECT_TRUE(m_doc.setContent("<Values>" + children + "</Values>"));
        m_root = m_doc.documentElement();
        return TArchXML(m_root);
    }
};

TEST_F(ArchXMLTest, WritesEachValueAsAChildElementInAFixedForm)
{
    TArchXML values(m_root);
    values.writeBool(QStringLiteral("Yes"), true);
    values.writeBool(QStringLiteral("No"), false);
    values.writeInteger(QStringLiteral("Int"), -9007199254740993LL);
    values.writeDate(QStringLiteral("Date"), QDate(2024, 3, 5));
    values.writeTime(QStringLiteral("Time"), QTime(7, 8, 9));
    values.writeDateTime(QStringLiteral("Stamp"), QDateTime(QDate(1999, 12, 31), QTime(23, 59, 58)));
    values.writeFloat(QStringLiteral("Float"), 1234.5);
    values.writeText(QStringLiteral("Text"), QStringLiteral("a < b & ]]> ü"));
    EXPECT_EQ(
        m_doc.toString(-1),
        QStringLiteral("<Values><Yes>1</Yes><No>0</No><Int>-9007199254740993</Int><Date>2024-03-05</Date>"
                       "<Time>07:08:09</Time><Stamp>1999-12-31 23:59:58</Stamp><Float>1234.5</Float>"
                       "<Text><![CDATA[a < b & ]]]]><![CDATA[> ü]]></Text></Values>"));
}

TEST_F(ArchXMLTest, ReadsBackWhatItWrote)
{
    {
        TArchXML values(m_root);
        values.writeBool(QStringLiteral("Flag"), true);
        values.writeInteger(QStringLiteral("Int"), 42);
        values.writeDate(QStringLiteral("Date"), QDate(2000, 2, 29));
        values.writeTime(QStringLiteral("Time"), QTime(0, 0, 1));
        values.writeDateTime(QStringLiteral("Stamp"), QDateTime(QDate(2024, 3, 5), QTime(12, 30, 0)));
        values.writeFloat(QStringLiteral("Float"), 0.1);
        values.writeText(QStringLiteral("Text"), QStringLiteral("line 1\nline 2 ]]> end"));
    }
    const QByteArray xml = m_doc.toByteArray(2);
    QDomDocument reread;
    ASSERT_TRUE(reread.setContent(xml));
    const TArchXML values(reread.documentElement());
    EXPECT_TRUE(values.readBool(QStringLiteral("Flag")));
    EXPECT_EQ(values.readInteger(QStringLiteral("Int")), 42);
    EXPECT_EQ(values.readDate(QStringLiteral("Date")), QDate(2000, 2, 29));
    EXPECT_EQ(values.readTime(QStringLiteral("Time")), QTime(0, 0, 1));
    EXPECT_EQ(values.readDateTime(QStringLiteral("Stamp")), QDateTime(QDate(2024, 3, 5), QTime(12, 30, 0)));
    EXPECT_EQ(values.readFloat(QStringLiteral("Float")), 0.1);
    EXPECT_EQ(values.readText(QStringLiteral("Text")), QStringLiteral("line 1\nline 2 ]]> end"));
}

TEST_F(ArchXMLTest, TextWithCharactersXmlCannotHoldStaysReadable)
{
    // A vertical tab pasted from a word processor, other control characters, a lone surrogate,
    // and a "]]>" that only appears once the control character between its parts is gone.
    const QString text = QStringLiteral("a\x01"
                                        "b\x0B") +
                         QChar(0xFFFF) + QStringLiteral("c]]\x02>d\te") + QChar(0xD800) + QStringLiteral("f");
    TArchXML(m_root).writeText(QStringLiteral("Text"), text);
    QDomDocument reread;
    QString message;
    ASSERT_TRUE(reread.setContent(m_doc.toByteArray(2), &message)) << message.toStdString();
    EXPECT_EQ(TArchXML(reread.documentElement()).readText(QStringLiteral("Text")),
              QStringLiteral("abc]]>d\te") + QChar(0xFFFD) + QStringLiteral("f"));
}

TEST_F(ArchXMLTest, LenientReadsOfFlagsIntegersAndTexts)
{
    const TArchXML values = parsed("<Two>2</Two><True>true</True><Word>abc</Word><Big>12x</Big>"
                                   "<Spaced> 17 </Spaced><Plain>text</Plain>");
    EXPECT_FALSE(values.readBool(QStringLiteral("Two")));
    EXPECT_FALSE(values.readBool(QStringLiteral("True")));
    EXPECT_FALSE(values.readBool(QStringLiteral("Missing")));
    EXPECT_EQ(values.readInteger(QStringLiteral("Word")), 0);
    EXPECT_EQ(values.readInteger(QStringLiteral("Big")), 0);
    EXPECT_EQ(values.readInteger(QStringLiteral("Missing")), 0);
    EXPECT_EQ(values.readInteger(QStringLiteral("Spaced")), 17);
    EXPECT_EQ(values.readText(QStringLiteral("Missing")), QString());
    EXPECT_EQ(values.readText(QStringLiteral("Plain")), QStringLiteral("text"));
    EXPECT_FALSE(values.hasValue(QStringLiteral("Missing")));
    EXPECT_TRUE(values.hasValue(QStringLiteral("Plain")));
}

TEST_F(ArchXMLTest, FirstElementOfTheNameWins)
{
    const TArchXML values = parsed("<N>1</N><N>2</N>");
    EXPECT_EQ(values.readInteger(QStringLiteral("N")), 1);
}

struct TBadValueCase
{
    const char *name;
    const char *xml;
    const char *message;
};

void PrintTo(const TBadValueCase &c, std::ostream *os)
{
    *os << c.name;
}

class ArchXMLBadValue : public ArchXMLTest, public ::testing::WithParamInterface<TBadValueCase>
{
};

TEST_P(ArchXMLBadValue, RaisesTheConversionError)
{
    const TBadValueCase &c = GetParam();
    const TArchXML values = parsed(c.xml);
    try {
        if (QByteArray(c.name).startsWith("Date"))
            values.readDate(QStringLiteral("V"));
        else if (QByteArray(c.name).startsWith("Stamp"))
            values.readDateTime(QStringLiteral("V"));
        else if (QByteArray(c.name).startsWith("Time"))
            values.readTime(QStringLiteral("V"));
        else
            values.readFloat(QStringLiteral("V"));
        FAIL() << "no error";
    } catch (const TOvError &error) {
        EXPECT_EQ(error.message(), QString::fromUtf8(c.message));
    }
}

const TBadValueCase BadValueCases[] = {
    {"DateLocal", "<V>05.03.2024</V>", "'05.03.2024' is not a valid date"},
    {"DateImpossible", "<V>2023-02-29</V>", "'2023-02-29' is not a valid date"},
    {"DateMissing", "", "'' is not a valid date"},
    {"TimeOutOfRange", "<V>24:00:00</V>", "'24:00:00' is not a valid time"},
    {"StampWithoutTime", "<V>2024-03-05</V>", "'2024-03-05' is not a valid date and time"},
    {"FloatWithComma", "<V>1,5</V>", "'1,5' is not a valid floating point value"},
    {"FloatMissing", "", "'' is not a valid floating point value"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ArchXMLBadValue, ::testing::ValuesIn(BadValueCases),
                         [](const ::testing::TestParamInfo<TBadValueCase> &info) { return info.param.name; });

TEST_F(ArchXMLTest, FloatsKeepTheirExactValue)
{
    TArchXML values(m_root);
    const double samples[] = {1.0 / 3.0, -2.5e-300, 123456789.123456789, 0.0};
    for (size_t i = 0; i < std::size(samples); ++i)
        values.writeFloat(QStringLiteral("F%1").arg(i), samples[i]);
    for (size_t i = 0; i < std::size(samples); ++i)
        EXPECT_EQ(values.readFloat(QStringLiteral("F%1").arg(i)), samples[i]);
}

} // namespace
