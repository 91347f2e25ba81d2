#include "domain/common/OvDuration.h"

#include <gtest/gtest.h>

#include <optional>

namespace {
struct TParseCase
{
    const char *label;
    const char *text;
    std::optional<int> minutes;
    int limit = TOvDuration::MaxMinutes;
};

class DurationParse : public ::testing::TestWithParam<TParseCase>
{
};

TEST_P(DurationParse, GivesTheMinutesOrRefusesTheText)
{
    const TParseCase &c = GetParam();
    const std::optional<int> minutes = TOvDuration::parse(QString::fromUtf8(c.text), c.limit);
    EXPECT_EQ(minutes, c.minutes) << c.text;
    // What it reads is written back so that it reads the same again.
    if (minutes) {
        EXPECT_EQ(TOvDuration::parse(TOvDuration::text(*minutes), c.limit), minutes);
    }
}

constexpr int Year = 366 * 1440;

INSTANTIATE_TEST_SUITE_P(
    Texts, DurationParse,
    ::testing::Values(TParseCase{"ZeroMinutes", "0 minutes", 0}, TParseCase{"FiveMinutes", "5 minutes", 5},
                      TParseCase{"OneHour", "1 hour", 60}, TParseCase{"EighteenHours", "18 hours", 1080},
                      TParseCase{"OneDay", "1 day", 1440}, TParseCase{"FourDays", "4 days", 5760},
                      TParseCase{"OneWeek", "1 week", 10080}, TParseCase{"TwoWeeks", "2 weeks", 20160},
                      TParseCase{"PlainNumberIsMinutes", "90", 90},
                      TParseCase{"PlainNumberWithBlanks", "  7  ", 7},
                      TParseCase{"SumOfParts", "1 hour 30 minutes", 90},
                      TParseCase{"ShortUnits", "1d 2h 5m", 1565}, TParseCase{"Glued", "1h30m", 90},
                      TParseCase{"Abbreviations", "2 hrs 10 mins", 130},
                      TParseCase{"DecimalPoint", "1.5 h", 90}, TParseCase{"DecimalComma", "1,5 hours", 90},
                      TParseCase{"UpperCase", "2 HOURS", 120}, TParseCase{"Empty", "", std::nullopt},
                      TParseCase{"Blanks", "   ", std::nullopt}, TParseCase{"Letters", "soon", std::nullopt},
                      TParseCase{"Negative", "-5 minutes", std::nullopt},
                      TParseCase{"UnknownUnit", "5 parsecs", std::nullopt},
                      TParseCase{"TwoBareNumbers", "5 10", std::nullopt},
                      TParseCase{"BareNumberAfterAUnit", "1 hour 30", std::nullopt},
                      TParseCase{"UnitWithoutNumber", "hours", std::nullopt},
                      TParseCase{"TrailingRubbish", "5 minutes please", std::nullopt},
                      TParseCase{"TenYears", "3650 days", 3650 * 1440},
                      TParseCase{"BeyondTheLimit", "3661 days", std::nullopt},
                      TParseCase{"Huge", "99999999999999999999 weeks", std::nullopt},
                      TParseCase{"AYearWithinAYear", "366 days", Year, Year},
                      TParseCase{"BeyondAYear", "60 weeks", std::nullopt, Year}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(DurationChoices, EveryOfferedTextParsesBackToItsOwnMinutes)
{
    const QStringList expected = {"0 minutes",  "5 minutes", "10 minutes", "15 minutes", "20 minutes",
                                  "30 minutes", "1 hour",    "2 hours",    "3 hours",    "4 hours",
                                  "5 hours",    "6 hours",   "7 hours",    "8 hours",    "9 hours",
                                  "10 hours",   "11 hours",  "12 hours",   "18 hours",   "1 day",
                                  "2 days",     "3 days",    "4 days",     "1 week",     "2 weeks"};
    ASSERT_EQ(TOvDuration::choices(), expected);
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(TOvDuration::parse(expected.at(i)), TOvDuration::choiceMinutes().at(i)) << i;
    EXPECT_EQ(TOvDuration::text(95), QStringLiteral("1 hour 35 minutes"));
    EXPECT_EQ(TOvDuration::text(-3), QStringLiteral("0 minutes"));
}
} // namespace
