#include "domain/customfields/CustomFieldsDataObject.h"
#include "data/OvSession.h"
#include "domain/customfields/CustomFields.h"
#include "shared/OvClock.h"
#include "shared/OvError.h"
#include "tests/support/OvGTest.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

TCustomFieldsDataObjectArrayItem listItem(const char *value, const char *title = "t")
{
    return TCustomFieldsDataObjectArrayItem{QString::fromLatin1(value), QString::fromLatin1(title), {}};
}

QImage image(int width, int height)
{
    QImage result(width, height, QImage::Format_RGB32);
    result.fill(Qt::blue);
    return result;
}

TEST(CustomFieldCopy, NewItemsStartWithEveryFlag)
{
    const TCustomFieldsDataObjectItem item;
    EXPECT_TRUE(item.isNew());
    EXPECT_TRUE(item.requared && item.filtering && item.grouping && item.active);
    EXPECT_EQ(item.kind, cfkInteger);
    EXPECT_EQ(item.follow, 0);
    EXPECT_FALSE(item.defaultValue.isValid());
}

struct TProposalCase
{
    std::vector<const char *> values;
    const char *proposed;
};

class ListValueProposal : public ::testing::TestWithParam<TProposalCase>
{
};

TEST_P(ListValueProposal, IsTheHighestNumberPlusOne)
{
    TCustomFieldsDataObjectItem item;
    for (const char *value : GetParam().values)
        item.listItems.append(listItem(value));
    EXPECT_EQ(item.proposedListValue(), QString::fromLatin1(GetParam().proposed));
}

INSTANTIATE_TEST_SUITE_P(Cases, ListValueProposal,
                         ::testing::Values(TProposalCase{{"3", "10", "x"}, "11"}, TProposalCase{{}, "1"},
                                           TProposalCase{{"x", "y"}, "1"}, TProposalCase{{"-5", "-9"}, "-4"},
                                           TProposalCase{{" 7 "}, "8"},
                                           TProposalCase{{"2147483647"}, "2147483647"}));

struct TListItemCheckCase
{
    const char *name;
    int index;
    const char *value;
    const char *title;
    QSize picture;
    const char *message;
    const char *control;
};

class ListItemCheck : public ::testing::TestWithParam<TListItemCheckCase>
{
};

TEST_P(ListItemCheck, FirstFailureWins)
{
    const TListItemCheckCase &c = GetParam();
    TCustomFieldsDataObjectItem item;
    item.listItems = {listItem("3"), listItem("10"), listItem("x")};
    const QImage picture = c.picture.isEmpty() ? QImage() : image(c.picture.width(), c.picture.height());
    const TCFCheck check =
        item.validateListItem(c.index, QString::fromLatin1(c.value), QString::fromLatin1(c.title), picture);
    EXPECT_EQ(check.message, QString::fromLatin1(c.message));
    EXPECT_EQ(check.control, QString::fromLatin1(c.control));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListItemCheck,
    ::testing::Values(
        TListItemCheckCase{"Fine", -1, "11", "Eleven", QSize(16, 16), "", ""},
        TListItemCheckCase{"EmptyValue", -1, " ", "", QSize(20, 20), "You need to fill 'Value'", "Value"},
        TListItemCheckCase{"TenTwice", -1, "10", "Ten", QSize(), "Value must be unique.", "Value"},
        TListItemCheckCase{"CaseIgnored", -1, "X", "Ex", QSize(), "Value must be unique.", "Value"},
        TListItemCheckCase{"ItselfIsNoDuplicate", 1, "10", "Ten", QSize(), "", ""},
        TListItemCheckCase{"DuplicateBeforeTitle", 0, "10", "", QSize(), "Value must be unique.", "Value"},
        TListItemCheckCase{"EmptyTitle", -1, "12", "", QSize(), "You need to fill 'Title'", "Title"},
        TListItemCheckCase{"TooWide", -1, "12", "t", QSize(17, 16), "The image size should be 16*16.",
                           "Image"},
        TListItemCheckCase{"TooHigh", -1, "12", "t", QSize(1, 17), "The image size should be 16*16.",
                           "Image"}),
    [](const ::testing::TestParamInfo<TListItemCheckCase> &info) { return std::string(info.param.name); });

TEST(CustomFieldCopy, TheDefinitionNeedsATitleAndAType)
{
    TCustomFieldsDataObjectItem item;
    EXPECT_EQ(item.validate().message, QStringLiteral("You need to fill 'Title'"));
    item.title = QStringLiteral("   ");
    EXPECT_EQ(item.validate().control, QStringLiteral("Title"));
    item.title = QStringLiteral("Size");
    item.kind = 7;
    EXPECT_EQ(item.validate().message, QStringLiteral("You need to fill 'Type'"));
    item.kind = cfkCurrency;
    EXPECT_TRUE(item.validate().ok());
    item.id = QStringLiteral("5");
    EXPECT_FALSE(item.canChangeKind() || item.canEditListValue() || item.canDeleteListItem());
}

TEST(CustomFieldCopy, NewItemsGoLastAndMovesSwapPositions)
{
    TCustomFieldsDataObject copy;
    TCustomFieldsDataObjectItem a;
    a.title = QStringLiteral("a");
    EXPECT_EQ(copy.items.at(copy.appendNew(a)).follow, 1);
    TCustomFieldsDataObjectItem b;
    b.title = QStringLiteral("b");
    b.follow = 99; // replaced
    EXPECT_EQ(copy.items.at(copy.appendNew(b)).follow, 2);
    copy.items[0].follow = 5;
    TCustomFieldsDataObjectItem c;
    EXPECT_EQ(copy.items.at(copy.appendNew(c)).follow, 6);
    EXPECT_EQ(copy.displayOrder(), QList<int>({1, 0, 2}));
    EXPECT_TRUE(copy.move(2, -1));
    EXPECT_EQ(copy.displayOrder(), QList<int>({1, 2, 0}));
    EXPECT_FALSE(copy.move(1, -1));
    EXPECT_FALSE(copy.move(0, +1));
}

TEST(CustomFieldCopy, MovesWorkWhenPositionsAreEqual)
{
    TCustomFieldsDataObject copy;
    copy.items = {TCustomFieldsDataObjectItem(), TCustomFieldsDataObjectItem(),
                  TCustomFieldsDataObjectItem()};
    EXPECT_TRUE(copy.move(2, -1));
    EXPECT_EQ(copy.displayOrder(), QList<int>({0, 2, 1}));
}

class CustomFieldApply : public ::testing::Test
{
protected:
    void SetUp() override
    {
        manager.onNewId = [this]() { return QString::number(nextId++); };
        manager.onSaveField = [this](const QString &id, const QByteArray &) { saved.append(id); };
        manager.onFieldAdded = [this](TCFField &f) { events.append(QStringLiteral("42:") + f.id()); };
        manager.onFieldChanged = [this](TCFField &f) { events.append(QStringLiteral("43:") + f.id()); };
        manager.onFieldDeleted = [this](const QString &id) { events.append(QStringLiteral("44:") + id); };
        TCFFieldUpdate bracket(manager);
        manager.addField(cfkString, QStringLiteral("{ab-cd}")).setTitle(QStringLiteral("Text"));
        TCFField &list = manager.addField(cfkList, QStringLiteral("2"));
        list.setTitle(QStringLiteral("List"));
        list.addListItem(QStringLiteral("1"), QStringLiteral("One"));
        manager.addField(cfkDate, QStringLiteral("3")).setTitle(QStringLiteral("Gone"));
        bracket.close();
        saved.clear();
        events.clear();
    }

    TCFManager manager;
    int nextId = 50;
    QStringList saved;
    QStringList events;
};

TEST_F(CustomFieldApply, DeletesUpdatesAndCreatesInOneBracket)
{
    TCustomFieldsDataObject copy = TCustomFieldsDataObject::fromManager(manager);
    ASSERT_EQ(copy.items.size(), 3);
    copy.items[0].id = QStringLiteral("{AB-CD}"); // ids compare ignoring case
    copy.items[1].title = QStringLiteral("Stages");
    copy.items[1].listItems.append(listItem("2", "Two"));
    copy.items[1].defaultValue = 2;
    copy.items.removeAt(2);
    TCustomFieldsDataObjectItem added;
    added.title = QStringLiteral("Amount");
    added.kind = cfkCurrency;
    added.defaultValue = 1.5;
    copy.appendNew(added);

    copy.applyTo(manager);
    ASSERT_EQ(manager.fieldCount(), 3);
    EXPECT_EQ(manager.fieldAt(0)->title(), QStringLiteral("Text"));
    const TCFField *list = manager.findField(QStringLiteral("2"));
    EXPECT_EQ(list->title(), QStringLiteral("Stages"));
    EXPECT_EQ(list->listItemCount(), 2);
    EXPECT_EQ(list->defaultValue(), QVariant(2));
    const TCFField *amount = manager.findField(QStringLiteral("50"));
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->kind(), cfkCurrency);
    EXPECT_TRUE(amount->active() && amount->requared() && amount->filtering() && amount->grouping());
    EXPECT_EQ(amount->defaultValue(), QVariant(1.5));
    EXPECT_EQ(saved, QStringList({QStringLiteral("{ab-cd}"), QStringLiteral("2"), QStringLiteral("50")}));
    // The unchanged field is not announced.
    EXPECT_EQ(events, QStringList({QStringLiteral("43:2"), QStringLiteral("44:3"), QStringLiteral("42:50"),
                                   QStringLiteral("43:50")}));
}

TEST_F(CustomFieldApply, AnUnchangedCopyChangesNothing)
{
    TCustomFieldsDataObject::fromManager(manager).applyTo(manager);
    EXPECT_TRUE(events.isEmpty());
    EXPECT_TRUE(saved.isEmpty());
}

TEST_F(CustomFieldApply, AnItemOfAnotherTypeIsNotApplied)
{
    TCustomFieldsDataObject copy = TCustomFieldsDataObject::fromManager(manager);
    copy.items[1].kind = cfkInteger;
    copy.items[1].title = QStringLiteral("Changed");
    copy.applyTo(manager);
    EXPECT_EQ(manager.findField(QStringLiteral("2"))->title(), QStringLiteral("List"));
    EXPECT_EQ(manager.findField(QStringLiteral("2"))->kind(), cfkList);
}

TEST_F(CustomFieldApply, ABigPictureStopsTheWholeCopy)
{
    TCustomFieldsDataObject copy = TCustomFieldsDataObject::fromManager(manager);
    copy.items.removeAt(0);
    copy.items[0].listItems[0].bitmap = image(32, 32);
    EXPECT_THROW(copy.applyTo(manager), TOvError);
    EXPECT_EQ(manager.fieldCount(), 3);
    EXPECT_TRUE(events.isEmpty());
}

TEST(CustomFieldEditCommand, IsForAdministratorsAndAppliesOnOk)
{
    TCFManager manager;
    TOvSession session;
    TCFEditCtrl command(nullptr, session);
    session.isAdmin = true;
    EXPECT_FALSE(command.enabled());
    command.setManager(&manager);
    EXPECT_TRUE(command.enabled());
    session.isAdmin = false;
    EXPECT_FALSE(command.enabled());
    EXPECT_FALSE(command.execute([](TCustomFieldsDataObject &) { return true; }));
    session.isAdmin = true;

    const auto addOne = [](bool ok) {
        return [ok](TCustomFieldsDataObject &copy) {
            TCustomFieldsDataObjectItem item;
            item.title = QStringLiteral("New");
            copy.appendNew(item);
            return ok;
        };
    };
    EXPECT_FALSE(command.execute(addOne(false)));
    EXPECT_EQ(manager.fieldCount(), 0);
    EXPECT_TRUE(command.execute(addOne(true)));
    EXPECT_EQ(manager.fieldCount(), 1);
}

TEST(CustomFieldDefaultPages, NewFieldsOfferEveryDefault)
{
    const TOvFixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(14, 15, 16, 700)));
    const TCustomFieldDefaultPages pages = TCustomFieldDefaultPages::forNewField();
    EXPECT_EQ(pages.defaultFor(cfkInteger), QVariant(0));
    EXPECT_EQ(pages.defaultFor(cfkString), QVariant(QString()));
    EXPECT_EQ(pages.defaultFor(cfkDate), QVariant(QDate(2024, 3, 5)));
    EXPECT_EQ(pages.defaultFor(cfkTime), QVariant(QTime(14, 15, 16)));
    EXPECT_EQ(pages.defaultFor(cfkDateTime), QVariant(QDateTime(QDate(2024, 3, 5), QTime(14, 15, 16))));
    EXPECT_FALSE(pages.defaultFor(cfkList).isValid()); // no item chosen
    EXPECT_EQ(pages.defaultFor(cfkCurrency), QVariant(0.0));
}

TEST(CustomFieldDefaultPages, AnExistingFieldShowsItsDefaultOrNone)
{
    TCustomFieldsDataObjectItem item;
    item.id = QStringLiteral("9");
    item.kind = cfkDateTime;
    EXPECT_FALSE(TCustomFieldDefaultPages::forItem(item).defaultFor(cfkDateTime).isValid());
    item.defaultValue = QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5));
    TCustomFieldDefaultPages pages = TCustomFieldDefaultPages::forItem(item);
    EXPECT_TRUE(pages.checked[cfkDateTime]);
    EXPECT_EQ(pages.dateTimeDate, QDate(2020, 1, 2));
    pages.dateTimeDate = QDate(2021, 6, 7);
    pages.dateTimeTime = QTime(8, 9);
    EXPECT_EQ(pages.defaultFor(cfkDateTime), QVariant(QDateTime(QDate(2021, 6, 7), QTime(8, 9))));
    pages.checked[cfkDateTime] = false;
    EXPECT_FALSE(pages.defaultFor(cfkDateTime).isValid());
}

} // namespace
