#include "ui/reminders/OvSnoozeDuration.h"

#include <gtest/gtest.h>

#include <optional>

namespace {
struct TParseCase
{
    const char *label;
    const char *text;
    std::optional<int> minutes;
};

class ReminderSnoozeParse : public ::testing::TestWithParam<TParseCase>
{
};

TEST_P(ReminderSnoozeParse, GivesTheMinutesOrRefusesTheText)
{
    const TParseCase &c = GetParam();
    EXPECT_EQ(TOvSnoozeDuration::parse(QString::fromUtf8(c.text)), c.minutes) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReminderSnoozeParse,
    ::testing::Values(TParseCase{"ZeroMinutes", "0 minutes", 0}, TParseCase{"FiveMinutes", "5 minutes", 5},
                      TParseCase{"OneHour", "1 hour", 60}, TParseCase{"EighteenHours", "18 hours", 1080},
                      TParseCase{"OneDay", "1 day", 1440}, TParseCase{"FourDays", "4 days", 5760},
                      TParseCase{"OneWeek", "1 week", 10080}, TParseCase{"TwoWeeks", "2 weeks", 20160},
                      TParseCase{"PlainNumberIsMinutes", "90", 90},
                      TParseCase{"PlainNumberWithBlanks", "  7  ", 7},
                      TParseCase{"SumOfParts", "1 hour 30 minutes", 90},
                      TParseCase{"ShortUnits", "1d 2h 5m", 1565}, TParseCase{"DecimalPoint", "1.5 h", 90},
                      TParseCase{"DecimalComma", "1,5 hours", 90}, TParseCase{"UpperCase", "2 HOURS", 120},
                      TParseCase{"Empty", "", std::nullopt}, TParseCase{"Letters", "soon", std::nullopt},
                      TParseCase{"Negative", "-5 minutes", std::nullopt},
                      TParseCase{"UnknownUnit", "5 parsecs", std::nullopt},
                      TParseCase{"TwoBareNumbers", "5 10", std::nullopt},
                      TParseCase{"UnitWithoutNumber", "hours", std::nullopt},
                      TParseCase{"TrailingRubbish", "5 minutes please", std::nullopt},
                      TParseCase{"BeyondAYear", "60 weeks", std::nullopt}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(ReminderSnoozeChoices, EveryOfferedTextParsesBackToItsOwnText)
{
    ASSERT_EQ(TOvSnoozeDuration::choices().size(), 25);
    for (const QString &text : TOvSnoozeDuration::choices()) {
        const std::optional<int> minutes = TOvSnoozeDuration::parse(text);
        ASSERT_TRUE(minutes.has_value()) << text.toStdString();
        EXPECT_EQ(TOvSnoozeDuration::text(*minutes), text);
    }
    EXPECT_EQ(TOvSnoozeDuration::text(TOvSnoozeDuration::DefaultMinutes), QStringLiteral("5 minutes"));
    EXPECT_EQ(TOvSnoozeDuration::text(95), QStringLiteral("1 hour 35 minutes"));
}
} // namespace
