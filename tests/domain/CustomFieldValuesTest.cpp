#include "domain/customfields/CustomFields.h"
#include "domain/customfields/OvCustomFieldValues.h"
#include "shared/OvError.h"
#include "tests/support/OvGTest.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <optional>

namespace {

// "Integer_0", "DateTime_4" ...: the type's name as a test name.
inline std::string kindTestName(quint8 kind, size_t index)
{
    return CFTypes::kindName(kind).remove(QLatin1Char('&')).toStdString() + "_" + std::to_string(index);
}

struct TLiteralCase
{
    quint8 kind;
    QVariant value;
    const char *literal;
};

class CustomFieldLiterals : public ::testing::TestWithParam<TLiteralCase>
{
};

TEST_P(CustomFieldLiterals, AreLocaleFree)
{
    const TLiteralCase &c = GetParam();
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); // "," as decimal separator
    const QString literal = CFTypes::valueLiteral(c.kind, c.value);
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(literal, QString::fromUtf8(c.literal));
}

INSTANTIATE_TEST_SUITE_P(
    EveryType, CustomFieldLiterals,
    ::testing::Values(TLiteralCase{cfkInteger, QVariant(-2147483647 - 1), "-2147483648"},
                      TLiteralCase{cfkString, QVariant(QStringLiteral("O'Hara")), "'O''Hara'"},
                      TLiteralCase{cfkString, QVariant(QStringLiteral("  kept blanks ")), "'  kept blanks '"},
                      TLiteralCase{cfkString, QVariant(QString()), "''"},
                      TLiteralCase{cfkDate, QVariant(QDate(2024, 3, 5)), "'2024-03-05'"},
                      TLiteralCase{cfkDate, QVariant(QDateTime(QDate(2024, 3, 5), QTime(13, 0))),
                                   "'2024-03-05'"},
                      TLiteralCase{cfkTime, QVariant(QTime(7, 8, 9, 500)), "'07:08:09'"},
                      TLiteralCase{cfkDateTime, QVariant(QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59))),
                                   "'1999-12-31 23:59:59'"},
                      TLiteralCase{cfkList, QVariant(10), "10"},
                      TLiteralCase{cfkCurrency, QVariant(-1234.25), "-1234.25"},
                      TLiteralCase{cfkCurrency, QVariant(0.1), "0.1"}),
    [](const auto &info) { return kindTestName(info.param.kind, info.index); });

TEST(CustomFieldLiteral, RefusesNullAndKeepsStringsWithinTheColumn)
{
    EXPECT_THROW(CFTypes::valueLiteral(cfkInteger, QVariant()), TOvError);
    EXPECT_THROW(CFTypes::valueLiteral(cfkInteger, QVariant(qint64(1) << 40)), TOvError);
    EXPECT_THROW(CFTypes::valueLiteral(cfkCurrency, QVariant(qInf())), TOvError);
    EXPECT_THROW(CFTypes::valueLiteral(9, QVariant(1)), TOvError);
    // 200 two-byte characters: 400 bytes, cut to 127 characters (254 bytes) for VARCHAR(255).
    const QString literal = CFTypes::valueLiteral(cfkString, QString(200, QChar(0x00E9)));
    EXPECT_EQ(literal, QLatin1Char('\'') + QString(127, QChar(0x00E9)) + QLatin1Char('\''));
    // A value holds 255 characters; one outside the basic plane is not split.
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    EXPECT_EQ(CFTypes::normalize(cfkString, smile.repeated(300)).toString(), smile.repeated(255));
}

// A manager with one field of each type, in a display order that differs from creation order.
class CustomFieldValuesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TCFFieldUpdate bracket(manager);
        const int follows[] = {6, 5, 4, 3, 2, 1, 0};
        for (quint8 kind = 0; kind < CFTypes::KindCount; ++kind) {
            TCFField &field = manager.addField(kind, QString::number(100 + kind));
            field.setTitle(CFTypes::kindName(kind));
            field.setActive(true);
            field.setFollow(follows[kind]);
        }
        manager.fieldAt(cfkList)->addListItem(QStringLiteral("3"), QStringLiteral("Three"));
        bracket.close();
        built.emplace(manager);
    }

    TOvCustomFieldRow &row(quint8 kind)
    {
        return values().row(values().indexOfField(QString::number(100 + kind)));
    }

    TCFManager manager;
    std::optional<TOvCustomFieldValues> built;
    TOvCustomFieldValues &values() { return *built; }
};

TEST_F(CustomFieldValuesTest, RowsFollowTheDisplayOrder)
{
    ASSERT_EQ(values().rowCount(), 7);
    EXPECT_EQ(values().row(0).fieldId, QStringLiteral("106"));
    EXPECT_EQ(values().row(6).fieldId, QStringLiteral("100"));
    EXPECT_EQ(values().row(0).caption(), QStringLiteral("Currency:"));
}

TEST_F(CustomFieldValuesTest, WritesAnUpsertPerValueAndClearsTheOthers)
{
    row(cfkInteger).setFieldValue(42);
    row(cfkString).setFieldValue(QStringLiteral("O'Hara"));
    row(cfkDate).setFieldValue(QDate(2024, 3, 5));
    row(cfkTime).setFieldValue(QTime(8, 30));
    row(cfkDateTime).datePart = QDate(2024, 3, 5);
    row(cfkDateTime).timePart = QTime(17, 45, 10);
    row(cfkList).setFieldValue(3);
    // currency left empty
    EXPECT_EQ(values().buildStatements(5001),
              QStringList({
                  QStringLiteral("update CF_CURRENCY set val=NULL where id_task=5001 and id_cf=106"),
                  QStringLiteral("execute procedure CF_ARRAY_IU(5001,105,3)"),
                  QStringLiteral("execute procedure CF_DATETIME_IU(5001,104,'2024-03-05 17:45:10')"),
                  QStringLiteral("execute procedure CF_TIME_IU(5001,103,'08:30:00')"),
                  QStringLiteral("execute procedure CF_DATE_IU(5001,102,'2024-03-05')"),
                  QStringLiteral("execute procedure CF_STRING_IU(5001,101,'O''Hara')"),
                  QStringLiteral("execute procedure CF_INTEGER_IU(5001,100,42)"),
              }));
}

TEST_F(CustomFieldValuesTest, DateAndTimeNeedsTheDateAndTakesMidnightWithoutTime)
{
    TOvCustomFieldRow &dateTime = row(cfkDateTime);
    dateTime.timePart = QTime(10, 0);
    EXPECT_FALSE(dateTime.hasValue());
    EXPECT_FALSE(dateTime.fieldValue().isValid());
    dateTime.datePart = QDate(2024, 1, 2);
    dateTime.timePart = QVariant();
    EXPECT_TRUE(dateTime.hasValue());
    EXPECT_FALSE(dateTime.isFilled());
    EXPECT_EQ(dateTime.fieldValue(), QVariant(QDateTime(QDate(2024, 1, 2), QTime(0, 0))));
    dateTime.setFieldValue(QDateTime(QDate(2023, 5, 6), QTime(7, 8)));
    EXPECT_EQ(dateTime.datePart, QVariant(QDate(2023, 5, 6)));
    EXPECT_EQ(dateTime.timePart, QVariant(QTime(7, 8)));
}

TEST_F(CustomFieldValuesTest, OnlyActiveRequiredFieldsMustBeFilled)
{
    // Required and inactive: never blocks; required and active: the first in display order wins.
    manager.fieldAt(cfkInteger)->setRequared(true);
    manager.fieldAt(cfkInteger)->setActive(false);
    manager.fieldAt(cfkDateTime)->setRequared(true);
    manager.fieldAt(cfkString)->setRequared(true);
    TOvCustomFieldValues fresh(manager);
    QString message;
    const int dateTimeRow = fresh.indexOfField(QStringLiteral("104"));
    const int stringRow = fresh.indexOfField(QStringLiteral("101"));
    EXPECT_EQ(fresh.validate(&message), dateTimeRow);
    EXPECT_EQ(message, QStringLiteral("You need to fill 'Date&Time'."));
    fresh.row(dateTimeRow).datePart = QDate(2024, 1, 1);
    EXPECT_EQ(fresh.validate(&message), dateTimeRow); // the time editor is empty
    fresh.row(dateTimeRow).timePart = QTime(1, 0);
    EXPECT_EQ(fresh.validate(&message), stringRow);
    fresh.row(stringRow).setFieldValue(QString());
    EXPECT_EQ(fresh.validate(&message), -1) << "an empty text is a value";
    EXPECT_TRUE(message.isEmpty());
}

TEST_F(CustomFieldValuesTest, NewTasksStartWithTheDefaults)
{
    manager.fieldAt(cfkString)->setDefaultValue(QStringLiteral("abc"));
    manager.fieldAt(cfkDateTime)->setDefaultValue(QDateTime(QDate(2020, 2, 2), QTime(2, 2)));
    TOvCustomFieldValues fresh(manager);
    fresh.setDefaults();
    EXPECT_EQ(fresh.row(fresh.indexOfField(QStringLiteral("101"))).fieldValue(),
              QVariant(QStringLiteral("abc")));
    EXPECT_EQ(fresh.row(fresh.indexOfField(QStringLiteral("104"))).timePart, QVariant(QTime(2, 2)));
    EXPECT_FALSE(fresh.row(fresh.indexOfField(QStringLiteral("100"))).hasValue());
}

TEST_F(CustomFieldValuesTest, RowsOfFieldsDeletedMeanwhileAreNotWritten)
{
    row(cfkInteger).setFieldValue(1);
    manager.deleteField(manager.indexOfField(QStringLiteral("100")));
    const QStringList statements = values().buildStatements(7);
    EXPECT_EQ(statements.size(), 6);
    EXPECT_FALSE(statements.join(QLatin1Char('\n')).contains(QStringLiteral("CF_INTEGER")));
    EXPECT_EQ(values().displayText(values().indexOfField(QStringLiteral("100"))), QString());
}

TEST_F(CustomFieldValuesTest, FieldsWithoutADatabaseIdHaveNoRow)
{
    manager.onNewId = []() { return QString(); };
    manager.addField(cfkInteger); // a GUID: created while not connected
    TOvCustomFieldValues fresh(manager);
    EXPECT_EQ(fresh.rowCount(), 7);
}

} // namespace
