#include "data/PasswordHash.h"
#include "tests/support/OvGTest.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct THashCase
{
    const char *text;
    quint32 hash;
    const char *stored;
};

void PrintTo(const THashCase &c, std::ostream *os)
{
    *os << '"' << c.text << '"';
}

class PasswordHashTest : public ::testing::TestWithParam<THashCase>
{
};

// Values from a separate implementation of lookup2; the lengths cover an empty input, every
// tail length class and more than one 12-byte block.
TEST_P(PasswordHashTest, IsLookup2AsAbsoluteDecimal)
{
    const THashCase &c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(ovLookup2Hash(text.toUtf8(), 0), c.hash);
    EXPECT_EQ(passwordHash(text), QString::fromLatin1(c.stored));
}

const THashCase HashCases[] = {
    {"", 0xbd49d10du, "1119235827"},
    {"a", 0x29eec818u, "703514648"},
    {"admin", 0x8cee537fu, "1930538113"},
    {"password", 0xc2bdb310u, "1027755248"},
    {"12345678901", 0x79f32d84u, "2045980036"},
    {"123456789012", 0xf7e45e60u, "136028576"},
    {"Hello, world! 0123456789", 0x7db4aeb9u, "2108993209"},
    {"Pässwörd", 0x203f79ddu, "541030877"},
    {"abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGH", 0x33d0c4c0u, "869319872"},
};

INSTANTIATE_TEST_SUITE_P(Cases, PasswordHashTest, ::testing::ValuesIn(HashCases));

TEST(PasswordHashText, AbsoluteValueKeepsTheSmallestIntegerNegative)
{
    EXPECT_EQ(ovHashText(0), QStringLiteral("0"));
    EXPECT_EQ(ovHashText(-5), QStringLiteral("5"));
    EXPECT_EQ(ovHashText(std::numeric_limits<qint32>::max()), QStringLiteral("2147483647"));
    EXPECT_EQ(ovHashText(-std::numeric_limits<qint32>::max()), QStringLiteral("2147483647"));
    EXPECT_EQ(ovHashText(std::numeric_limits<qint32>::min()), QStringLiteral("-2147483648"));
}

TEST(PasswordHashText, InitialValueChangesTheHash)
{
    EXPECT_NE(ovLookup2Hash("admin", 1), ovLookup2Hash("admin", 0));
}

} // namespace
