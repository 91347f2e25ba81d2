#include "SQLQueryData.h"

#include "OvDateTime.h"
#include "OvError.h"
#include "OvGTest.h"

#include <QDateTime>
#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>
#include <limits>

namespace {

// Literal tests run under a locale whose decimal separator is a comma.
class SqlLiteralTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = QLocale();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // The C library locale too, where the system has it.
        const char *old = std::setlocale(LC_NUMERIC, nullptr);
        m_oldC = old ? old : "C";
        std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
        ASSERT_EQ(QLocale().decimalPoint(), QStringLiteral(","));
    }
    void TearDown() override
    {
        QLocale::setDefault(m_previous);
        std::setlocale(LC_NUMERIC, m_oldC.c_str());
    }

private:
    QLocale m_previous;
    std::string m_oldC;
};

QString literalOf(const QVariant &value)
{
    TSQLBuilder builder;
    builder.SetValue(QStringLiteral("c"), value);
    return builder.ColumnCount() == 1 ? builder.LiteralAt(0) : QStringLiteral("<nothing>");
}

struct TextCase
{
    const char *input;
    const char *expected;
};

TEST_F(SqlLiteralTest, StringsDoubleApostrophesNormaliseLineBreaksAndTrim)
{
    const TextCase cases[] = {
        {"it's\n\n", "'it''s'"},
        {"first\nsecond", "'first\r\nsecond'"},
        {"first\rsecond", "'first\r\nsecond'"},
        {"first\r\nsecond", "'first\r\nsecond'"},
        {"a\n\nb", "'a\r\n\r\nb'"},
        {"", "''"},
        {"'", "''''"},
        {"  \t padded \x01 ", "'padded'"},
        {"x' or '1'='1", "'x'' or ''1''=''1'"},
    };
    for (const TextCase &c : cases) {
        TSQLBuilder builder;
        builder.SetString(QStringLiteral("c"), QString::fromUtf8(c.input));
        EXPECT_EQ(builder.LiteralAt(0), QString::fromUtf8(c.expected)) << c.input;
    }
    EXPECT_EQ(TSQLBuilder::StringLiteral(QStringLiteral("Grüße ü")), QStringLiteral("'Grüße ü'"));
}

struct DateCase
{
    double value;
    TSQLBuilder::TDateMode mode;
    const char *expected;
};

TEST_F(SqlLiteralTest, DateTimeFormatFollowsModeAndValue)
{
    const double day = TOvDateTime::fromDate(QDate(2024, 3, 5)).value();
    ASSERT_EQ(day, 45356.0);
    const double afternoon = TOvDateTime::fromDateTime(QDate(2024, 3, 5), QTime(14, 30)).value();
    const DateCase cases[] = {
        {day, TSQLBuilder::Automatic, "'2024-03-05'"},
        {afternoon, TSQLBuilder::Automatic, "'2024-03-05 14:30:00'"},
        {0.5, TSQLBuilder::Automatic, "'12:00:00'"},
        {0.75, TSQLBuilder::TimeOnly, "'18:00:00'"},
        {day, TSQLBuilder::DateAndTime, "'2024-03-05 00:00:00'"},
        {0.5, TSQLBuilder::DateAndTime, "'1899-12-30 12:00:00'"},
        {day, TSQLBuilder::DateOnly, "'2024-03-05'"},
        {afternoon, TSQLBuilder::DateOnly, "'2024-03-05 14:30:00'"},
        {day, TSQLBuilder::TimeOnly, "'2024-03-05 00:00:00'"},
        {0.5, TSQLBuilder::DateOnly, "'1899-12-30 12:00:00'"},
    };
    for (const DateCase &c : cases) {
        EXPECT_EQ(TSQLBuilder::DateTimeLiteral(c.value, c.mode), QString::fromLatin1(c.expected))
            << c.value << " mode " << c.mode;
    }
}

struct FloatCase
{
    double value;
    const char *expected;
};

TEST_F(SqlLiteralTest, FloatsUseAPointAndFifteenSignificantDigits)
{
    const FloatCase cases[] = {
        {1.5, "1.5"},
        {0.0, "0"},
        {-2.25, "-2.25"},
        {100.0, "100"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3.0, "0.333333333333333"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E15"},
        {1.5e20, "1.5E20"},
        {0.00001, "0.00001"},
        {0.000001, "1E-6"},
        {-1.25e-7, "-1.25E-7"},
        {123456789.123456789, "123456789.123457"},
    };
    for (const FloatCase &c : cases)
        EXPECT_EQ(TSQLBuilder::FloatLiteral(c.value), QString::fromLatin1(c.expected)) << c.expected;
    EXPECT_THROW(TSQLBuilder::FloatLiteral(std::numeric_limits<double>::quiet_NaN()), TOvError);
    EXPECT_THROW(TSQLBuilder::FloatLiteral(std::numeric_limits<double>::infinity()), TOvError);
}

TEST_F(SqlLiteralTest, CurrencyHasFourDecimalsWithoutTrailingZeros)
{
    const FloatCase cases[] = {
        {1.5, "1.5"}, {2.0, "2"}, {1.23456, "1.2346"}, {-0.0001, "-0.0001"}, {1234567.89, "1234567.89"},
        {0.0, "0"},
    };
    for (const FloatCase &c : cases)
        EXPECT_EQ(TSQLBuilder::CurrencyLiteral(c.value), QString::fromLatin1(c.expected)) << c.expected;
    EXPECT_THROW(TSQLBuilder::CurrencyLiteral(1e300), TOvError);
}

TEST_F(SqlLiteralTest, SetValueDispatchesOnTheKindOfValue)
{
    const std::pair<QVariant, const char *> cases[] = {
        {QVariant(QStringLiteral("x'y")), "'x''y'"},
        {QVariant(QString()), "''"},
        {QVariant(42), "42"},
        {QVariant(qint64(-7)), "-7"},
        {QVariant(quint16(9)), "9"},
        {QVariant(1.5), "1.5"},
        {QVariant(2.5f), "2.5"},
        {QVariant(QDate(2024, 3, 5)), "'2024-03-05'"},
        {QVariant(QDateTime(QDate(2024, 3, 5), QTime(14, 30))), "'2024-03-05 14:30:00'"},
        {QVariant(QDateTime(QDate(2024, 3, 5), QTime(0, 0))), "'2024-03-05'"},
        {QVariant(QTime(12, 0)), "'12:00:00'"},
        // A date or time that is not set is no midnight of 1899: it is stored as NULL.
        {QVariant(QDateTime()), "NULL"},
        {QVariant(QDate()), "NULL"},
        {QVariant(QTime()), "NULL"},
        {QVariant(), "NULL"},
        {QVariant::fromValue(nullptr), "NULL"},
        {QVariant(QByteArray("raw")), "<nothing>"},
        {QVariant(QStringList{QStringLiteral("a")}), "<nothing>"},
    };
    for (const auto &[value, expected] : cases)
        EXPECT_EQ(literalOf(value), QString::fromUtf8(expected)) << value.typeName();
}

TEST(SqlBuilderTest, IdentifiersTakeAll64BitsAndFlagsAreConversionErrors)
{
    TSQLBuilder builder;
    EXPECT_THROW(builder.SetValue(QStringLiteral("c"), QVariant(quint64(1) << 63)), TOvError);
    EXPECT_THROW(builder.SetValue(QStringLiteral("c"), QVariant(true)), TOvError);
    EXPECT_EQ(builder.ColumnCount(), 0);
    builder.SetValue(QStringLiteral("c"), QVariant(qint64(std::numeric_limits<qint32>::min())));
    EXPECT_EQ(builder.LiteralAt(0), QStringLiteral("-2147483648"));
    // Identifiers are BIGINT: one beyond 32 bits is written as it is.
    builder.SetValue(QStringLiteral("id"), QVariant(qint64(1) << 40));
    EXPECT_EQ(builder.LiteralAt(1), QStringLiteral("1099511627776"));
    builder.SetValue(QStringLiteral("u"), QVariant(quint64(3000000000u)));
    EXPECT_EQ(builder.LiteralAt(2), QStringLiteral("3000000000"));
}

TEST(SqlBuilderTest, SettingAColumnAgainKeepsItsPositionAndTakesTheLastValue)
{
    TSQLBuilder builder;
    builder.SetTableName(QStringLiteral("statuses"));
    builder.SetString(QStringLiteral("name"), QStringLiteral("Draft"));
    builder.SetInteger(QStringLiteral("is_active"), 0);
    builder.SetString(QStringLiteral("name"), QStringLiteral("Open"));
    builder.SetInteger(QStringLiteral("is_active"), 1);
    // Column names match exactly: another spelling is another column.
    builder.SetInteger(QStringLiteral("Name"), 3);
    ASSERT_EQ(builder.ColumnCount(), 3);
    EXPECT_EQ(builder.BuildInsert(),
              QStringLiteral("insert into statuses (name,is_active,Name) values ('Open',1,3)"));
}

TEST(SqlBuilderTest, StatementShapes)
{
    TSQLBuilder builder;
    builder.SetTableName(QStringLiteral("statuses"));
    builder.SetString(QStringLiteral("name"), QStringLiteral("Open"));
    builder.SetInteger(QStringLiteral("is_active"), 1);
    EXPECT_EQ(builder.BuildUpdate(), QStringLiteral("update statuses set name='Open' ,is_active=1 "));
    builder.SetWhereText(QStringLiteral("id=17"));
    EXPECT_EQ(builder.BuildUpdate(),
              QStringLiteral("update statuses set name='Open' ,is_active=1  where id=17"));
    EXPECT_EQ(builder.BuildInsert(),
              QStringLiteral("insert into statuses (name,is_active) values ('Open',1)"));
    EXPECT_EQ(builder.BuildDelete(), QStringLiteral("delete from statuses where id=17"));

    builder.ClearValues();
    EXPECT_EQ(builder.ColumnCount(), 0);
    EXPECT_EQ(builder.BuildDelete(), QStringLiteral("delete from statuses where id=17"));
    builder.SetNull(QStringLiteral("note"));
    EXPECT_EQ(builder.BuildUpdate(), QStringLiteral("update statuses set note=NULL  where id=17"));

    builder.Reset();
    EXPECT_EQ(builder.ColumnCount(), 0);
    EXPECT_EQ(builder.BuildDelete(), QStringLiteral("delete from "));
}

TEST(NameValueListTest, OrderedCaseInsensitiveAndEmptyRemoves)
{
    TOvNameValueList list;
    list.SetValue(QStringLiteral("b"), QStringLiteral("1"));
    list.SetValue(QStringLiteral("a"), QStringLiteral("2"));
    list.SetValue(QStringLiteral("B"), QStringLiteral("3"));
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.NameAt(0), QStringLiteral("b"));
    EXPECT_EQ(list.ValueAt(0), QStringLiteral("3"));
    EXPECT_EQ(list.Value(QStringLiteral("A")), QStringLiteral("2"));
    list.SetValue(QStringLiteral("b"), QString());
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.NameAt(0), QStringLiteral("a"));
    list.SetValue(QStringLiteral("b"), QStringLiteral("4"));
    EXPECT_EQ(list.NameAt(1), QStringLiteral("b"));
}

TEST(SqlQueryDataTest, NewQuerySelectsEverythingOfTheView)
{
    TSQLQueryData query;
    query.SetView(QStringLiteral("mv_tasks"));
    EXPECT_EQ(query.Text(), QStringLiteral("select mv_tasks.* from mv_tasks "));
}

TEST(SqlQueryDataTest, WhereAndHardWhereCombine)
{
    TSQLQueryData query;
    query.SetView(QStringLiteral("mv_tasks"));
    query.HardWhereItems().SetValue(QStringLiteral("is_delete"), QStringLiteral("is_delete=0"));
    query.HardWhereItems().SetValue(QStringLiteral("task_type"), QStringLiteral("task_type=2"));
    EXPECT_EQ(query.Where(), QString());
    EXPECT_EQ(query.HardWhere(), QStringLiteral("is_delete=0 and (task_type=2)"));
    EXPECT_EQ(query.Text(),
              QStringLiteral("select mv_tasks.* from mv_tasks  where is_delete=0 and (task_type=2)"));

    query.WhereItems().SetValue(QStringLiteral("Filter"), QStringLiteral("(a=1)"));
    query.WhereItems().SetValue(QStringLiteral("Other"), QStringLiteral("b=2"));
    EXPECT_EQ(query.Text(), QStringLiteral("select mv_tasks.* from mv_tasks  where (a=1) and (b=2) and "
                                           "is_delete=0 and (task_type=2)"));

    query.HardWhereItems().Clear();
    query.SetOrderBy(QStringLiteral("FOLLOW desc"));
    EXPECT_EQ(query.Text(),
              QStringLiteral("select mv_tasks.* from mv_tasks  where (a=1) and (b=2) order by FOLLOW desc"));

    query.WhereItems().SetValue(QStringLiteral("filter"), QString());
    EXPECT_EQ(query.Where(), QStringLiteral("b=2"));
}

TEST(SqlQueryDataTest, SelectMapCodesAndJoins)
{
    TSQLQueryData query;
    query.SetView(QStringLiteral("mv_tasks"));
    query.ClearFields();
    EXPECT_EQ(query.FieldCount(), 0);
    query.SetField(QStringLiteral("name"), QStringLiteral("1"));
    query.SetField(QStringLiteral("CFT_5.val"), QStringLiteral("1"));
    query.SetField(QStringLiteral("gone"), QStringLiteral("0"));
    query.SetField(QStringLiteral("empty"), QString());
    query.SetField(QStringLiteral("note"), QStringLiteral("1"));
    query.SetField(QStringLiteral("NOTE"), QStringLiteral("(select data from get_blob_null)"));
    EXPECT_EQ(query.GetField(QStringLiteral("Note")), QStringLiteral("(select data from get_blob_null)"));
    EXPECT_EQ(query.GetField(QStringLiteral("missing")), QString());
    query.SetJoin(
        QStringLiteral("CFT_5"),
        QStringLiteral("left join CF_INTEGER CFT_5 on CFT_5.id_task=mv_tasks.id and CFT_5.id_cf=5"));
    query.SetJoin(QStringLiteral("CFT_6"), QString());
    query.SetJoin(QStringLiteral("CFT_7"),
                  QStringLiteral("left join CF_DATE CFT_7 on CFT_7.id_task=mv_tasks.id and CFT_7.id_cf=7"));
    EXPECT_EQ(query.Text(),
              QStringLiteral("select CFT_5.VAL, null as EMPTY, null as GONE, mv_tasks.NAME, "
                             "(select data from get_blob_null) as NOTE from mv_tasks "
                             " left join CF_INTEGER CFT_5 on CFT_5.id_task=mv_tasks.id and CFT_5.id_cf=5"
                             " left join CF_DATE CFT_7 on CFT_7.id_task=mv_tasks.id and CFT_7.id_cf=7"));
    query.ClearJoins();
    EXPECT_TRUE(query.Text().endsWith(QStringLiteral("from mv_tasks ")));
}

TEST(SqlQueryDataTest, OrderByFieldNamesAreMapped)
{
    TSQLQueryData query;
    query.OrderByFiledPairs().SetValue(QStringLiteral("id_status"), QStringLiteral("STATUS_FOLLOW"));
    EXPECT_EQ(query.ProcessOrderByFieldName(QStringLiteral("ID_STATUS")), QStringLiteral("STATUS_FOLLOW"));
    EXPECT_EQ(query.ProcessOrderByFieldName(QStringLiteral("name")), QStringLiteral("name"));
}

} // namespace
