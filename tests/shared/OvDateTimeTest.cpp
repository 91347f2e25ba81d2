#include "shared/OvDateTime.h"
#include "tests/support/OvGTest.h"

#include <gtest/gtest.h>

namespace {

struct TDateTimeCase
{
    double value;
    QDate date;
    QTime time;
};

class OvDateTimeTest : public ::testing::TestWithParam<TDateTimeCase>
{
};

TEST_P(OvDateTimeTest, ConvertsBothWays)
{
    const TDateTimeCase &c = GetParam();
    const TOvDateTime value(c.value);
    EXPECT_EQ(value.date(), c.date);
    EXPECT_EQ(value.time(), c.time);
    EXPECT_DOUBLE_EQ(TOvDateTime::fromDateTime(c.date, c.time).value(), c.value);
    EXPECT_EQ(value.toDateTime(), QDateTime(c.date, c.time));
}

const TDateTimeCase DateTimeCases[] = {
    {0.0, QDate(1899, 12, 30), QTime(0, 0)},
    {45356.0, QDate(2024, 3, 5), QTime(0, 0)},
    {45356.75, QDate(2024, 3, 5), QTime(18, 0)},
    {36585.5, QDate(2000, 2, 29), QTime(12, 0)},
    {2958465.0, QDate(9999, 12, 31), QTime(0, 0)},
    // Before day 0 the fraction still counts forward from midnight.
    {-1.25, QDate(1899, 12, 29), QTime(6, 0)},
    {-693593.0, QDate(1, 1, 1), QTime(0, 0)},
};

INSTANTIATE_TEST_SUITE_P(Cases, OvDateTimeTest, ::testing::ValuesIn(DateTimeCases));

TEST(OvDateTimeTest, DayNumbersAndFractions)
{
    EXPECT_EQ(TOvDateTime::dayNumber(QDate(2024, 3, 5)), 45356);
    EXPECT_EQ(TOvDateTime::dateOfDay(45356), QDate(2024, 3, 5));
    EXPECT_DOUBLE_EQ(TOvDateTime::fromTime(QTime(6, 0)), 0.25);
    EXPECT_EQ(TOvDateTime(45356.999).day(), 45356);
    EXPECT_DOUBLE_EQ(TOvDateTime(45356.25).timeFraction(), 0.25);
    EXPECT_DOUBLE_EQ(TOvDateTime(-1.25).timeFraction(), 0.25);
    EXPECT_EQ(TOvDateTime::fromDate(QDate()).value(), 0.0);
    // A fraction a hair below midnight rounds to the next day, not to 24:00.
    const TOvDateTime almost(45356.0 + 86399.9999 / 86400.0);
    EXPECT_EQ(almost.date(), QDate(2024, 3, 6));
    EXPECT_EQ(almost.time(), QTime(0, 0));
    EXPECT_DOUBLE_EQ(TOvDateTime(45356.5) - TOvDateTime(45355.0), 1.5);
    EXPECT_LT(TOvDateTime(1.0), TOvDateTime(1.5));
}

} // namespace
