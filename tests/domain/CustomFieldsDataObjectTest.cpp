#include "CustomFieldsDataObject.h"
#include "CustomFields.h"
#include "OvClock.h"
#include "OvError.h"
#include "OvGTest.h"
#include "OvSession.h"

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
    EXPECT_TRUE(item.IsNew());
    EXPECT_TRUE(item.Requared && item.Filtering && item.Grouping && item.Active);
    EXPECT_EQ(item.Kind, cfkInteger);
    EXPECT_EQ(item.Follow, 0);
    EXPECT_FALSE(item.DefaultValue.isValid());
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
        item.ListItems.append(listItem(value));
    EXPECT_EQ(item.ProposedListValue(), QString::fromLatin1(GetParam().proposed));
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
    item.ListItems = {listItem("3"), listItem("10"), listItem("x")};
    const QImage picture = c.picture.isEmpty() ? QImage() : image(c.picture.width(), c.picture.height());
    const TCFCheck check =
        item.ValidateListItem(c.index, QString::fromLatin1(c.value), QString::fromLatin1(c.title), picture);
    EXPECT_EQ(check.Message, QString::fromLatin1(c.message));
    EXPECT_EQ(check.Control, QString::fromLatin1(c.control));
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
    EXPECT_EQ(item.Validate().Message, QStringLiteral("You need to fill 'Title'"));
    item.Title = QStringLiteral("   ");
    EXPECT_EQ(item.Validate().Control, QStringLiteral("Title"));
    item.Title = QStringLiteral("Size");
    item.Kind = 7;
    EXPECT_EQ(item.Validate().Message, QStringLiteral("You need to fill 'Type'"));
    item.Kind = cfkCurrency;
    EXPECT_TRUE(item.Validate().Ok());
    item.Id = QStringLiteral("5");
    EXPECT_FALSE(item.CanChangeKind() || item.CanEditListValue() || item.CanDeleteListItem());
}

TEST(CustomFieldCopy, NewItemsGoLastAndMovesSwapPositions)
{
    TCustomFieldsDataObject copy;
    TCustomFieldsDataObjectItem a;
    a.Title = QStringLiteral("a");
    EXPECT_EQ(copy.Items.at(copy.AppendNew(a)).Follow, 1);
    TCustomFieldsDataObjectItem b;
    b.Title = QStringLiteral("b");
    b.Follow = 99; // replaced
    EXPECT_EQ(copy.Items.at(copy.AppendNew(b)).Follow, 2);
    copy.Items[0].Follow = 5;
    TCustomFieldsDataObjectItem c;
    EXPECT_EQ(copy.Items.at(copy.AppendNew(c)).Follow, 6);
    EXPECT_EQ(copy.DisplayOrder(), QList<int>({1, 0, 2}));
    EXPECT_TRUE(copy.Move(2, -1));
    EXPECT_EQ(copy.DisplayOrder(), QList<int>({1, 2, 0}));
    EXPECT_FALSE(copy.Move(1, -1));
    EXPECT_FALSE(copy.Move(0, +1));
}

TEST(CustomFieldCopy, MovesWorkWhenPositionsAreEqual)
{
    TCustomFieldsDataObject copy;
    copy.Items = {TCustomFieldsDataObjectItem(), TCustomFieldsDataObjectItem(),
                  TCustomFieldsDataObjectItem()};
    EXPECT_TRUE(copy.Move(2, -1));
    EXPECT_EQ(copy.DisplayOrder(), QList<int>({0, 2, 1}));
}

class CustomFieldApply : public ::testing::Test
{
protected:
    void SetUp() override
    {
        manager.OnNewId = [this]() { return QString::number(nextId++); };
        manager.OnSaveField = [this](const QString &id, const QByteArray &) { saved.append(id); };
        manager.OnFieldAdded = [this](TCFField &f) { events.append(QStringLiteral("42:") + f.Id()); };
        manager.OnFieldChanged = [this](TCFField &f) { events.append(QStringLiteral("43:") + f.Id()); };
        manager.OnFieldDeleted = [this](const QString &id) { events.append(QStringLiteral("44:") + id); };
        TCFFieldUpdate bracket(manager);
        manager.AddField(cfkString, QStringLiteral("{ab-cd}")).SetTitle(QStringLiteral("Text"));
        TCFField &list = manager.AddField(cfkList, QStringLiteral("2"));
        list.SetTitle(QStringLiteral("List"));
        list.AddListItem(QStringLiteral("1"), QStringLiteral("One"));
        manager.AddField(cfkDate, QStringLiteral("3")).SetTitle(QStringLiteral("Gone"));
        bracket.Close();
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
    TCustomFieldsDataObject copy = TCustomFieldsDataObject::FromManager(manager);
    ASSERT_EQ(copy.Items.size(), 3);
    copy.Items[0].Id = QStringLiteral("{AB-CD}"); // ids compare ignoring case
    copy.Items[1].Title = QStringLiteral("Stages");
    copy.Items[1].ListItems.append(listItem("2", "Two"));
    copy.Items[1].DefaultValue = 2;
    copy.Items.removeAt(2);
    TCustomFieldsDataObjectItem added;
    added.Title = QStringLiteral("Amount");
    added.Kind = cfkCurrency;
    added.DefaultValue = 1.5;
    copy.AppendNew(added);

    copy.ApplyTo(manager);
    ASSERT_EQ(manager.FieldCount(), 3);
    EXPECT_EQ(manager.FieldAt(0)->Title(), QStringLiteral("Text"));
    const TCFField *list = manager.FindField(QStringLiteral("2"));
    EXPECT_EQ(list->Title(), QStringLiteral("Stages"));
    EXPECT_EQ(list->ListItemCount(), 2);
    EXPECT_EQ(list->DefaultValue(), QVariant(2));
    const TCFField *amount = manager.FindField(QStringLiteral("50"));
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->Kind(), cfkCurrency);
    EXPECT_TRUE(amount->Active() && amount->Requared() && amount->Filtering() && amount->Grouping());
    EXPECT_EQ(amount->DefaultValue(), QVariant(1.5));
    EXPECT_EQ(saved, QStringList({QStringLiteral("{ab-cd}"), QStringLiteral("2"), QStringLiteral("50")}));
    // The unchanged field is not announced.
    EXPECT_EQ(events, QStringList({QStringLiteral("43:2"), QStringLiteral("44:3"), QStringLiteral("42:50"),
                                   QStringLiteral("43:50")}));
}

TEST_F(CustomFieldApply, AnUnchangedCopyChangesNothing)
{
    TCustomFieldsDataObject::FromManager(manager).ApplyTo(manager);
    EXPECT_TRUE(events.isEmpty());
    EXPECT_TRUE(saved.isEmpty());
}

TEST_F(CustomFieldApply, AnItemOfAnotherTypeIsNotApplied)
{
    TCustomFieldsDataObject copy = TCustomFieldsDataObject::FromManager(manager);
    copy.Items[1].Kind = cfkInteger;
    copy.Items[1].Title = QStringLiteral("Changed");
    copy.ApplyTo(manager);
    EXPECT_EQ(manager.FindField(QStringLiteral("2"))->Title(), QStringLiteral("List"));
    EXPECT_EQ(manager.FindField(QStringLiteral("2"))->Kind(), cfkList);
}

TEST_F(CustomFieldApply, ABigPictureStopsTheWholeCopy)
{
    TCustomFieldsDataObject copy = TCustomFieldsDataObject::FromManager(manager);
    copy.Items.removeAt(0);
    copy.Items[0].ListItems[0].Bitmap = image(32, 32);
    EXPECT_THROW(copy.ApplyTo(manager), TOvError);
    EXPECT_EQ(manager.FieldCount(), 3);
    EXPECT_TRUE(events.isEmpty());
}

TEST(CustomFieldEditCommand, IsForAdministratorsAndAppliesOnOk)
{
    TCFManager manager;
    TOvSession session;
    TCFEditCtrl command(nullptr, session);
    session.isAdmin = true;
    EXPECT_FALSE(command.Enabled());
    command.SetManager(&manager);
    EXPECT_TRUE(command.Enabled());
    session.isAdmin = false;
    EXPECT_FALSE(command.Enabled());
    EXPECT_FALSE(command.Execute([](TCustomFieldsDataObject &) { return true; }));
    session.isAdmin = true;

    const auto addOne = [](bool ok) {
        return [ok](TCustomFieldsDataObject &copy) {
            TCustomFieldsDataObjectItem item;
            item.Title = QStringLiteral("New");
            copy.AppendNew(item);
            return ok;
        };
    };
    EXPECT_FALSE(command.Execute(addOne(false)));
    EXPECT_EQ(manager.FieldCount(), 0);
    EXPECT_TRUE(command.Execute(addOne(true)));
    EXPECT_EQ(manager.FieldCount(), 1);
}

TEST(CustomFieldDefaultPages, NewFieldsOfferEveryDefault)
{
    const TOvFixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(14, 15, 16, 700)));
    const TCustomFieldDefaultPages pages = TCustomFieldDefaultPages::ForNewField();
    EXPECT_EQ(pages.DefaultFor(cfkInteger), QVariant(0));
    EXPECT_EQ(pages.DefaultFor(cfkString), QVariant(QString()));
    EXPECT_EQ(pages.DefaultFor(cfkDate), QVariant(QDate(2024, 3, 5)));
    EXPECT_EQ(pages.DefaultFor(cfkTime), QVariant(QTime(14, 15, 16)));
    EXPECT_EQ(pages.DefaultFor(cfkDateTime), QVariant(QDateTime(QDate(2024, 3, 5), QTime(14, 15, 16))));
    EXPECT_FALSE(pages.DefaultFor(cfkList).isValid()); // no item chosen
    EXPECT_EQ(pages.DefaultFor(cfkCurrency), QVariant(0.0));
}

TEST(CustomFieldDefaultPages, AnExistingFieldShowsItsDefaultOrNone)
{
    TCustomFieldsDataObjectItem item;
    item.Id = QStringLiteral("9");
    item.Kind = cfkDateTime;
    EXPECT_FALSE(TCustomFieldDefaultPages::ForItem(item).DefaultFor(cfkDateTime).isValid());
    item.DefaultValue = QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5));
    TCustomFieldDefaultPages pages = TCustomFieldDefaultPages::ForItem(item);
    EXPECT_TRUE(pages.Checked[cfkDateTime]);
    EXPECT_EQ(pages.DateTimeDate, QDate(2020, 1, 2));
    pages.DateTimeDate = QDate(2021, 6, 7);
    pages.DateTimeTime = QTime(8, 9);
    EXPECT_EQ(pages.DefaultFor(cfkDateTime), QVariant(QDateTime(QDate(2021, 6, 7), QTime(8, 9))));
    pages.Checked[cfkDateTime] = false;
    EXPECT_FALSE(pages.DefaultFor(cfkDateTime).isValid());
}

} // namespace
