#include "shared/OvText.h"
#include "tests/support/OvGTest.h"

#include <gtest/gtest.h>

namespace {

struct TAbbreviateCase
{
    const char *name;
    QString text;
    int limit;
    QString expected;
};

void PrintTo(const TAbbreviateCase &c, std::ostream *os)
{
    *os << c.name;
}

class OvAbbreviateTest : public ::testing::TestWithParam<TAbbreviateCase>
{
};

TEST_P(OvAbbreviateTest, ShortensByCharacters)
{
    const TAbbreviateCase &c = GetParam();
    EXPECT_EQ(ovAbbreviate(c.text, c.limit), c.expected);
}

const QString Smile = QString::fromUtf8("\xF0\x9F\x98\x80"); // outside the basic plane

const TAbbreviateCase AbbreviateCases[] = {
    {"ShortTextIsTrimmed", QStringLiteral("  abc \t"), 10, QStringLiteral("abc")},
    // Longer than n - 3 characters is cut, even when it would fit into n.
    {"LongerThanLimitMinusThree", QStringLiteral("abcdefgh"), 10, QStringLiteral("abcdefg...")},
    {"ExactlyLimitMinusThree", QStringLiteral("abcdefg"), 10, QStringLiteral("abcdefg")},
    {"TrimmedBeforeCounting", QStringLiteral("   abcdefg   "), 10, QStringLiteral("abcdefg")},
    {"LimitOfFour", QStringLiteral("abcde"), 4, QStringLiteral("a...")},
    {"LimitOfThreeKeepsTheText", QStringLiteral("abcdef"), 3, QStringLiteral("abcdef")},
    {"NotificationTitle", QString(250, QLatin1Char('x')), 200, QString(197, QLatin1Char('x')) + "..."},
    {"UmlautsCountOnce", QString::fromUtf8("äöüäöüäöü"), 8, QString::fromUtf8("äöüäö...")},
    {"SurrogatePairIsOneCharacter", Smile + Smile + Smile + Smile + Smile, 5, Smile + Smile + "..."},
    {"SurrogatePairFits", Smile + Smile, 5, Smile + Smile},
    {"Empty", QString(), 10, QString()},
};

INSTANTIATE_TEST_SUITE_P(Cases, OvAbbreviateTest, ::testing::ValuesIn(AbbreviateCases),
                         [](const ::testing::TestParamInfo<TAbbreviateCase> &info) {
                             return info.param.name;
                         });

class OvAbbreviateToBytesTest : public ::testing::TestWithParam<TAbbreviateCase>
{
};

TEST_P(OvAbbreviateToBytesTest, FitsTheColumnWithoutSplittingACharacter)
{
    const TAbbreviateCase &c = GetParam();
    const QString result = ovAbbreviateToBytes(c.text, c.limit);
    EXPECT_EQ(result, c.expected);
    EXPECT_LE(result.toUtf8().size(), c.limit);
    // Never a broken character: the UTF-8 form decodes back to the same text.
    EXPECT_EQ(QString::fromUtf8(result.toUtf8()), result);
}

const TAbbreviateCase ToBytesCases[] = {
    {"AsciiAsByCharacters", QStringLiteral("abcdefgh"), 10, QStringLiteral("abcdefg...")},
    {"AsciiShort", QStringLiteral(" abc "), 10, QStringLiteral("abc")},
    // Nine characters but 18 bytes: cut to whole two-byte characters.
    {"TwoByteCharacters", QString::fromUtf8("äöüäöüäöü"), 10, QString::fromUtf8("äöü...")},
    {"ThreeByteCharacters", QString::fromUtf8("€€€€"), 10, QString::fromUtf8("€€...")},
    {"FourByteCharacters", Smile + Smile + Smile, 10, Smile + "..."},
    {"MixedFitsExactly", QString::fromUtf8("ab€"), 8, QString::fromUtf8("ab€")},
    {"TinyColumnCutsWithoutDots", QString::fromUtf8("€uro"), 3, QString::fromUtf8("€")},
    {"TinyColumnNothingFits", QString::fromUtf8("€uro"), 2, QString()},
    {"ZeroColumn", QStringLiteral("abc"), 0, QString()},
};

INSTANTIATE_TEST_SUITE_P(Cases, OvAbbreviateToBytesTest, ::testing::ValuesIn(ToBytesCases),
                         [](const ::testing::TestParamInfo<TAbbreviateCase> &info) {
                             return info.param.name;
                         });

TEST(OvTextTest, TruncateAndLengths)
{
    const QString text = QString::fromUtf8("aä€") + Smile;
    EXPECT_EQ(ovCharCount(text), 4);
    EXPECT_EQ(ovUtf8Length(text), 10);
    EXPECT_EQ(ovUtf8Length(text), text.toUtf8().size());
    EXPECT_EQ(ovTruncateToBytes(text, 9), QString::fromUtf8("aä€"));
    EXPECT_EQ(ovTruncateToBytes(text, 5), QString::fromUtf8("aä"));
    EXPECT_EQ(ovTruncateToBytes(text, 10), text);
    EXPECT_EQ(ovTruncateToBytes(text, 1), QStringLiteral("a"));
    EXPECT_EQ(ovLeftChars(text, 4), text);
    EXPECT_EQ(ovLeftChars(Smile + Smile + Smile, 2), Smile + Smile);
    EXPECT_EQ(ovLeftChars(text, 0), QString());
}

// A text for a log line cannot start a line of its own or steer the terminal, and stays short.
TEST(OvTextTest, EscapeForLog)
{
    struct Case
    {
        QString text;
        int maxChars;
        QString shown;
    } cases[] = {
        {QStringLiteral("plain ä") + Smile, 20, QStringLiteral("plain ä") + Smile},
        {QStringLiteral("a\nb\r\tc"), 20, QStringLiteral("a\\nb\\r\\tc")},
        {QStringLiteral("\x1b[31mred\x7f"), 30, QStringLiteral("\\x1b[31mred\\x7f")},
        {QStringLiteral("\"quoted\" \\"), 20, QStringLiteral("\\\"quoted\\\" \\\\")},
        {QString(QChar(0x2028)) + QChar(0x202E) + QChar(0x85), 30, QStringLiteral("\\u2028\\u202e\\x85")},
        {QStringLiteral("0123456789"), 10, QStringLiteral("0123456789")},
        {QStringLiteral("0123456789a"), 10, QStringLiteral("0123456...")},
        // An escape is never cut in half.
        {QStringLiteral("012345\n789"), 10, QStringLiteral("012345...")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ovEscapeForLog(c.text, c.maxChars), c.shown) << c.text.toStdString();
}

} // namespace
