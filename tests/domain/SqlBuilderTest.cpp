#include "domain/sql/SQLQueryData.h"

#include "shared/OvDateTime.h"
#include "shared/OvError.h"
#include "tests/support/OvGTest.h"

#include <QDateTime>
#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <random>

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
    builder.setValue(QStringLiteral("c"), value);
    return builder.columnCount() == 1 ? builder.literalAt(0) : QStringLiteral("<nothing>");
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
        builder.setString(QStringLiteral("c"), QString::fromUtf8(c.input));
        EXPECT_EQ(builder.literalAt(0), QString::fromUtf8(c.expected)) << c.input;
    }
    EXPECT_EQ(TSQLBuilder::stringLiteral(QStringLiteral("Grüße ü")), QStringLiteral("'Grüße ü'"));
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
        EXPECT_EQ(TSQLBuilder::dateTimeLiteral(c.value, c.mode), QString::fromLatin1(c.expected))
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
        EXPECT_EQ(TSQLBuilder::floatLiteral(c.value), QString::fromLatin1(c.expected)) << c.expected;
    EXPECT_THROW(TSQLBuilder::floatLiteral(std::numeric_limits<double>::quiet_NaN()), TOvError);
    EXPECT_THROW(TSQLBuilder::floatLiteral(std::numeric_limits<double>::infinity()), TOvError);
}

// Whatever route the digits take, they are the value rounded to fifteen significant digits:
// short values, values of sixteen and seventeen digits, halves at the sixteenth digit,
// powers of two and values across the whole range.
TEST_F(SqlLiteralTest, FloatDigitsAreTheValueRoundedToFifteenDigits)
{
    QList<double> values = {0.1,
                            2.0 / 3.0,
                            1234567890123456.5,
                            999999999999999.9,
                            9.9999999999999995e14,
                            0.30000000000000004,
                            9007199254740993.0,
                            std::ldexp(1.0, -30),
                            std::ldexp(1.0, 60),
                            5e-324,
                            1.5e308,
                            1.0000000000000002,
                            123456.78901234565};
    std::mt19937_64 random(14);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-40, 40);
    for (int i = 0; i < 2000; ++i)
        values.append(mantissa(random) * std::pow(10.0, exponent(random)));
    for (const double value : values) {
        const QString literal = TSQLBuilder::floatLiteral(value);
        bool ok = false;
        const double back = literal.toDouble(&ok);
        ASSERT_TRUE(ok) << literal.toStdString();
        EXPECT_EQ(QString::number(back, 'e', 14), QString::number(value, 'e', 14))
            << literal.toStdString() << " for " << QString::number(value, 'g', 17).toStdString();
    }
}

TEST_F(SqlLiteralTest, CurrencyHasFourDecimalsWithoutTrailingZeros)
{
    const FloatCase cases[] = {
        {1.5, "1.5"}, {2.0, "2"}, {1.23456, "1.2346"}, {-0.0001, "-0.0001"}, {1234567.89, "1234567.89"},
        {0.0, "0"},
    };
    for (const FloatCase &c : cases)
        EXPECT_EQ(TSQLBuilder::currencyLiteral(c.value), QString::fromLatin1(c.expected)) << c.expected;
    EXPECT_THROW(TSQLBuilder::currencyLiteral(1e300), TOvError);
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
    EXPECT_THROW(builder.setValue(QStringLiteral("c"), QVariant(quint64(1) << 63)), TOvError);
    EXPECT_THROW(builder.setValue(QStringLiteral("c"), QVariant(true)), TOvError);
    EXPECT_EQ(builder.columnCount(), 0);
    builder.setValue(QStringLiteral("c"), QVariant(qint64(std::numeric_limits<qint32>::min())));
    EXPECT_EQ(builder.literalAt(0), QStringLiteral("-2147483648"));
    // Identifiers are BIGINT: one beyond 32 bits is written as it is.
    builder.setValue(QStringLiteral("id"), QVariant(qint64(1) << 40));
    EXPECT_EQ(builder.literalAt(1), QStringLiteral("1099511627776"));
    builder.setValue(QStringLiteral("u"), QVariant(quint64(3000000000u)));
    EXPECT_EQ(builder.literalAt(2), QStringLiteral("3000000000"));
}

TEST(SqlBuilderTest, SettingAColumnAgainKeepsItsPositionAndTakesTheLastValue)
{
    TSQLBuilder builder;
    builder.setTableName(QStringLiteral("statuses"));
    builder.setString(QStringLiteral("name"), QStringLiteral("Draft"));
    builder.setInteger(QStringLiteral("is_active"), 0);
    builder.setString(QStringLiteral("name"), QStringLiteral("Open"));
    builder.setInteger(QStringLiteral("is_active"), 1);
    // Column names match exactly: another spelling is another column.
    builder.setInteger(QStringLiteral("Name"), 3);
    ASSERT_EQ(builder.columnCount(), 3);
    EXPECT_EQ(builder.buildInsert(),
              QStringLiteral("insert into statuses (name,is_active,Name) values ('Open',1,3)"));
}

TEST(SqlBuilderTest, StatementShapes)
{
    TSQLBuilder builder;
    builder.setTableName(QStringLiteral("statuses"));
    builder.setString(QStringLiteral("name"), QStringLiteral("Open"));
    builder.setInteger(QStringLiteral("is_active"), 1);
    EXPECT_EQ(builder.buildUpdate(), QStringLiteral("update statuses set name='Open' ,is_active=1 "));
    builder.setWhereText(QStringLiteral("id=17"));
    EXPECT_EQ(builder.buildUpdate(),
              QStringLiteral("update statuses set name='Open' ,is_active=1  where id=17"));
    EXPECT_EQ(builder.buildInsert(),
              QStringLiteral("insert into statuses (name,is_active) values ('Open',1)"));
    EXPECT_EQ(builder.buildDelete(), QStringLiteral("delete from statuses where id=17"));

    builder.clearValues();
    EXPECT_EQ(builder.columnCount(), 0);
    EXPECT_EQ(builder.buildDelete(), QStringLiteral("delete from statuses where id=17"));
    builder.setNull(QStringLiteral("note"));
    EXPECT_EQ(builder.buildUpdate(), QStringLiteral("update statuses set note=NULL  where id=17"));

    builder.reset();
    EXPECT_EQ(builder.columnCount(), 0);
    EXPECT_EQ(builder.buildDelete(), QStringLiteral("delete from "));
}

TEST(NameValueListTest, OrderedCaseInsensitiveAndEmptyRemoves)
{
    TOvNameValueList list;
    list.setValue(QStringLiteral("b"), QStringLiteral("1"));
    list.setValue(QStringLiteral("a"), QStringLiteral("2"));
    list.setValue(QStringLiteral("B"), QStringLiteral("3"));
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.nameAt(0), QStringLiteral("b"));
    EXPECT_EQ(list.valueAt(0), QStringLiteral("3"));
    EXPECT_EQ(list.value(QStringLiteral("A")), QStringLiteral("2"));
    list.setValue(QStringLiteral("b"), QString());
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.nameAt(0), QStringLiteral("a"));
    list.setValue(QStringLiteral("b"), QStringLiteral("4"));
    EXPECT_EQ(list.nameAt(1), QStringLiteral("b"));
}

TEST(SqlQueryDataTest, NewQuerySelectsEverythingOfTheView)
{
    TSQLQueryData query;
    query.setView(QStringLiteral("mv_tasks"));
    EXPECT_EQ(query.text(), QStringLiteral("select mv_tasks.* from mv_tasks "));
}

TEST(SqlQueryDataTest, WhereAndHardWhereCombine)
{
    TSQLQueryData query;
    query.setView(QStringLiteral("mv_tasks"));
    query.hardWhereItems().setValue(QStringLiteral("is_delete"), QStringLiteral("is_delete=0"));
    query.hardWhereItems().setValue(QStringLiteral("task_type"), QStringLiteral("task_type=2"));
    EXPECT_EQ(query.where(), QString());
    EXPECT_EQ(query.hardWhere(), QStringLiteral("is_delete=0 and (task_type=2)"));
    EXPECT_EQ(query.text(),
              QStringLiteral("select mv_tasks.* from mv_tasks  where is_delete=0 and (task_type=2)"));

    query.whereItems().setValue(QStringLiteral("Filter"), QStringLiteral("(a=1)"));
    query.whereItems().setValue(QStringLiteral("Other"), QStringLiteral("b=2"));
    EXPECT_EQ(query.text(), QStringLiteral("select mv_tasks.* from mv_tasks  where (a=1) and (b=2) and "
                                           "is_delete=0 and (task_type=2)"));

    query.hardWhereItems().clear();
    query.setOrderBy(QStringLiteral("FOLLOW desc"));
    EXPECT_EQ(query.text(),
              QStringLiteral("select mv_tasks.* from mv_tasks  where (a=1) and (b=2) order by FOLLOW desc"));

    query.whereItems().setValue(QStringLiteral("filter"), QString());
    EXPECT_EQ(query.where(), QStringLiteral("b=2"));
}

TEST(SqlQueryDataTest, SelectMapCodesAndJoins)
{
    TSQLQueryData query;
    query.setView(QStringLiteral("mv_tasks"));
    query.clearFields();
    EXPECT_EQ(query.fieldCount(), 0);
    query.setField(QStringLiteral("name"), QStringLiteral("1"));
    query.setField(QStringLiteral("CFT_5.val"), QStringLiteral("1"));
    query.setField(QStringLiteral("gone"), QStringLiteral("0"));
    query.setField(QStringLiteral("empty"), QString());
    query.setField(QStringLiteral("note"), QStringLiteral("1"));
    query.setField(QStringLiteral("NOTE"), QStringLiteral("(select data from get_blob_null)"));
    EXPECT_EQ(query.getField(QStringLiteral("Note")), QStringLiteral("(select data from get_blob_null)"));
    EXPECT_EQ(query.getField(QStringLiteral("missing")), QString());
    query.setJoin(
        QStringLiteral("CFT_5"),
        QStringLiteral("left join CF_INTEGER CFT_5 on CFT_5.id_task=mv_tasks.id and CFT_5.id_cf=5"));
    query.setJoin(QStringLiteral("CFT_6"), QString());
    query.setJoin(QStringLiteral("CFT_7"),
                  QStringLiteral("left join CF_DATE CFT_7 on CFT_7.id_task=mv_tasks.id and CFT_7.id_cf=7"));
    EXPECT_EQ(query.text(),
              QStringLiteral("select CFT_5.VAL, null as EMPTY, null as GONE, mv_tasks.NAME, "
                             "(select data from get_blob_null) as NOTE from mv_tasks "
                             " left join CF_INTEGER CFT_5 on CFT_5.id_task=mv_tasks.id and CFT_5.id_cf=5"
                             " left join CF_DATE CFT_7 on CFT_7.id_task=mv_tasks.id and CFT_7.id_cf=7"));
    query.clearJoins();
    EXPECT_TRUE(query.text().endsWith(QStringLiteral("from mv_tasks ")));
}

TEST(SqlQueryDataTest, OrderByFieldNamesAreMapped)
{
    TSQLQueryData query;
    query.orderByFiledPairs().setValue(QStringLiteral("id_status"), QStringLiteral("STATUS_FOLLOW"));
    EXPECT_EQ(query.processOrderByFieldName(QStringLiteral("ID_STATUS")), QStringLiteral("STATUS_FOLLOW"));
    EXPECT_EQ(query.processOrderByFieldName(QStringLiteral("name")), QStringLiteral("name"));
}

} // namespace
