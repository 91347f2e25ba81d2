#include "domain/customfields/CustomFields.h"
#include "domain/common/OvBitmap.h"
#include "domain/customfields/CFFilterFieldSource.h"
#include "shared/OvError.h"
#include "tests/support/OvGTest.h"

#include <QDateTime>
#include <QDomDocument>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>

namespace {

// "Integer_0", "DateTime_4" ...: the type's name as a test name.
inline std::string kindTestName(quint8 kind, size_t index)
{
    return CFTypes::kindName(kind).remove(QLatin1Char('&')).toStdString() + "_" + std::to_string(index);
}

// A manager whose storage is a map id -> document, with a record of every call.
class TStoredManager
{
public:
    TStoredManager()
    {
        manager.onListIds = [this]() {
            QStringList ids;
            for (const auto &[id, document] : rows)
                ids.append(id);
            return ids;
        };
        manager.onLoadField = [this](const QString &id) {
            const auto it = rows.find(id);
            return it == rows.end() ? QByteArray() : it->second;
        };
        manager.onSaveField = [this](const QString &id, const QByteArray &document) {
            if (failSave)
                throw TOvError(QStringLiteral("disk full"));
            saved.append(id);
            rows[id] = document;
        };
        manager.onDeleteFields = [this](const QStringList &ids) {
            deleted.append(ids);
            for (const QString &id : ids)
                rows.erase(id);
        };
        manager.onFieldAdded = [this](TCFField &field) { events.append(QStringLiteral("42:") + field.id()); };
        manager.onFieldChanged = [this](TCFField &field) {
            events.append(QStringLiteral("43:") + field.id());
        };
        manager.onFieldDeleted = [this](const QString &id) { events.append(QStringLiteral("44:") + id); };
        manager.onBeginUpdate = [this]() { ++begins; };
        manager.onEndUpdate = [this]() { ++ends; };
        manager.onNewId = [this]() { return QString::number(nextId++); };
    }

    void forget()
    {
        saved.clear();
        deleted.clear();
        events.clear();
    }

    TCFManager manager;
    std::map<QString, QByteArray> rows;
    QStringList saved;
    QStringList deleted;
    QStringList events;
    int begins = 0;
    int ends = 0;
    int nextId = 17;
    bool failSave = false;
};

QImage smallImage(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    image.setPixel(0, 0, qRgb(1, 2, 3));
    return image;
}

QByteArray documentWithField(const QString &fieldXml)
{
    return QByteArray(
               "<?xml version=\"1.0\" encoding=\"utf-8\"?><OVCF><Header><Version>1</Version></Header><Body>"
               "<CFManager><Fields>") +
           fieldXml.toUtf8() + QByteArray("</Fields></CFManager></Body></OVCF>");
}

} // namespace

TEST(CustomFieldDocument, IsWrittenInTheStoredLayout)
{
    TCFManager manager;
    TCFField &field = manager.addField(cfkList, QStringLiteral("17"));
    field.setTitle(QStringLiteral("Stage <one> & \"two\""));
    field.setRequared(true);
    field.setGrouping(true);
    field.setFollow(3);
    field.setDefaultValue(10);
    field.addListItem(QStringLiteral("10"), QStringLiteral("Ten"));

    const QByteArray expected = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                "<OVCF>\n"
                                "  <Header>\n"
                                "    <Version>1</Version>\n"
                                "  </Header>\n"
                                "  <Body>\n"
                                "    <CFManager>\n"
                                "      <Fields>\n"
                                "        <Field>\n"
                                "          <ID><![CDATA[17]]></ID>\n"
                                "          <Title><![CDATA[Stage <one> & \"two\"]]></Title>\n"
                                "          <Kind>5</Kind>\n"
                                "          <Requared>1</Requared>\n"
                                "          <Filtering>0</Filtering>\n"
                                "          <Grouping>1</Grouping>\n"
                                "          <Active>0</Active>\n"
                                "          <Follow>3</Follow>\n"
                                "          <DefaultValue>10</DefaultValue>\n"
                                "          <ListItems>\n"
                                "            <Item>\n"
                                "              <Value><![CDATA[10]]></Value>\n"
                                "              <Title><![CDATA[Ten]]></Title>\n"
                                "              <Image><![CDATA[]]></Image>\n"
                                "            </Item>\n"
                                "          </ListItems>\n"
                                "        </Field>\n"
                                "      </Fields>\n"
                                "    </CFManager>\n"
                                "  </Body>\n"
                                "</OVCF>\n";
    EXPECT_EQ(TCFManager::definitionDocument({&field}), expected);
}

TEST(CustomFieldDocument, LeavesOutAMissingDefault)
{
    TCFManager manager;
    TCFField &field = manager.addField(cfkDate, QStringLiteral("5"));
    const QByteArray document = TCFManager::definitionDocument({&field});
    EXPECT_FALSE(document.contains("DefaultValue"));
    EXPECT_TRUE(document.contains("<ListItems/>"));
}

// One default value per type, written and read back.
struct TDefaultCase
{
    quint8 kind;
    QVariant value;
    const char *stored; // the element's text
};

class CustomFieldDefaults : public ::testing::TestWithParam<TDefaultCase>
{
};

TEST_P(CustomFieldDefaults, SurviveTheDocument)
{
    const TDefaultCase &c = GetParam();
    TStoredManager source;
    {
        TCFFieldUpdate bracket(source.manager);
        TCFField &field = source.manager.addField(c.kind);
        field.setTitle(QStringLiteral("F"));
        field.setDefaultValue(c.value);
        bracket.close();
    }
    ASSERT_EQ(source.rows.size(), 1u);
    const QByteArray document = source.rows.begin()->second;
    QDomDocument dom;
    ASSERT_TRUE(dom.setContent(document));
    EXPECT_EQ(dom.documentElement()
                  .firstChildElement("Body")
                  .firstChildElement("CFManager")
                  .firstChildElement("Fields")
                  .firstChildElement("Field")
                  .firstChildElement("DefaultValue")
                  .text(),
              QString::fromUtf8(c.stored));

    TStoredManager target;
    target.rows = source.rows;
    target.manager.loadDefinitions();
    ASSERT_EQ(target.manager.fieldCount(), 1);
    const TCFField &loaded = *target.manager.fieldAt(0);
    EXPECT_EQ(loaded.kind(), c.kind);
    EXPECT_EQ(loaded.defaultValue(), c.value);
}

INSTANTIATE_TEST_SUITE_P(
    EveryType, CustomFieldDefaults,
    ::testing::Values(TDefaultCase{cfkInteger, QVariant(-42), "-42"},
                      TDefaultCase{cfkString, QVariant(QStringLiteral("O'Hara ]]> <x>")), "O'Hara ]]> <x>"},
                      TDefaultCase{cfkDate, QVariant(QDate(2024, 3, 5)), "2024-03-05"},
                      TDefaultCase{cfkTime, QVariant(QTime(18, 5, 9)), "18:05:09"},
                      TDefaultCase{cfkDateTime, QVariant(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58))),
                                   "2024-02-29 23:59:58"},
                      TDefaultCase{cfkList, QVariant(3), "3"},
                      TDefaultCase{cfkCurrency, QVariant(1234.5), "1234.5"}),
    [](const auto &info) { return kindTestName(info.param.kind, info.index); });

TEST(CustomFieldDocument, RoundTripKeepsEveryValueAndPicture)
{
    TStoredManager source;
    const QImage picture = smallImage(16, 16, qRgb(200, 10, 10));
    {
        TCFFieldUpdate bracket(source.manager);
        TCFField &field = source.manager.addField(cfkList);
        field.setTitle(QStringLiteral("Größe"));
        field.setRequared(true);
        field.setFiltering(true);
        field.setGrouping(true);
        field.setActive(true);
        field.setFollow(-7);
        field.addListItem(QStringLiteral("1"), QStringLiteral("Small"), picture);
        field.addListItem(QStringLiteral("2"), QStringLiteral("Large"));
        bracket.close();
    }
    TStoredManager target;
    target.rows = source.rows;
    target.manager.loadDefinitions();
    ASSERT_EQ(target.manager.fieldCount(), 1);
    const TCFField &field = *target.manager.fieldAt(0);
    EXPECT_EQ(field.id(), QStringLiteral("17"));
    EXPECT_EQ(field.title(), QStringLiteral("Größe"));
    EXPECT_TRUE(field.requared() && field.filtering() && field.grouping() && field.active());
    EXPECT_EQ(field.follow(), -7);
    EXPECT_FALSE(field.hasDefaultValue());
    ASSERT_EQ(field.listItemCount(), 2);
    EXPECT_EQ(field.listItem(0).value, QStringLiteral("1"));
    EXPECT_EQ(field.listItem(0).title, QStringLiteral("Small"));
    EXPECT_EQ(field.listItem(0).bitmap.convertToFormat(QImage::Format_RGB32), picture);
    EXPECT_TRUE(field.listItem(1).bitmap.isNull());
    EXPECT_EQ(field.imageIndexOfItem(0), 0);
    EXPECT_EQ(field.imageIndexOfItem(1), -1);
    EXPECT_EQ(field.images().size(), 1);
}

// Stored documents that cannot be read are left out; the readable one beside them loads.
struct TBadDocument
{
    const char *name;
    QByteArray document;
};

class CustomFieldBadDocuments : public ::testing::TestWithParam<TBadDocument>
{
};

TEST_P(CustomFieldBadDocuments, AreSkipped)
{
    TStoredManager store;
    store.rows[QStringLiteral("3")] = GetParam().document; // read after the good one
    store.rows[QStringLiteral("2")] =
        documentWithField(QStringLiteral("<Field><ID>2</ID><Title>Good</Title><Kind>1</Kind></Field>"));
    store.manager.loadDefinitions();
    ASSERT_EQ(store.manager.fieldCount(), 1);
    EXPECT_EQ(store.manager.fieldAt(0)->title(), QStringLiteral("Good"));
}

INSTANTIATE_TEST_SUITE_P(
    Malformed, CustomFieldBadDocuments,
    ::testing::Values(
        TBadDocument{"NotXml", QByteArray("<OVCF><Body>")},
        TBadDocument{"Binary", QByteArray("\x00\xff\xfe garbage", 13)},
        TBadDocument{"OtherRoot",
                     QByteArray("<Filter><Body><CFManager><Fields><Field><ID>1</ID></Field></Fields>"
                                "</CFManager></Body></Filter>")},
        TBadDocument{"NoBody", QByteArray("<OVCF><Header/></OVCF>")},
        TBadDocument{"NoFields", QByteArray("<OVCF><Body><CFManager/></Body></OVCF>")},
        TBadDocument{"EmptyFields", documentWithField(QString())},
        TBadDocument{"FirstChildNotField",
                     documentWithField(QStringLiteral("<Other/><Field><ID>1</ID><Kind>0</Kind></Field>"))},
        TBadDocument{"NoId",
                     documentWithField(QStringLiteral("<Field><Title>x</Title><Kind>0</Kind></Field>"))},
        TBadDocument{"BlankId",
                     documentWithField(QStringLiteral("<Field><ID>  </ID><Kind>0</Kind></Field>"))},
        TBadDocument{"IdNotANumber",
                     documentWithField(QStringLiteral("<Field><ID>1 or 1=1</ID><Kind>0</Kind></Field>"))},
        TBadDocument{"UnknownKind",
                     documentWithField(QStringLiteral("<Field><ID>1</ID><Kind>9</Kind></Field>"))},
        TBadDocument{"SameIdTwice",
                     documentWithField(QStringLiteral("<Field><ID>2</ID><Kind>0</Kind></Field>"))}),
    [](const ::testing::TestParamInfo<TBadDocument> &info) { return std::string(info.param.name); });

TEST(CustomFieldDocument, DamagedPartsOfAReadableFieldAreDropped)
{
    QImage big(17, 16, QImage::Format_RGB32);
    big.fill(Qt::red);
    const QString bigImage = QString::fromLatin1(OvBitmap::toBmp(big).toBase64());
    TStoredManager store;
    store.rows[QStringLiteral("3")] = documentWithField(
        QStringLiteral("<Field><ID>3</ID><Title>T</Title><Kind>2</Kind><Follow>abc</Follow>"
                       "<DefaultValue>31.02.2024</DefaultValue><ListItems>"
                       "<Item><Value>1</Value><Title>A</Title><Image>!!not base64 at all</Image></Item>"
                       "<Item><Value>2</Value><Title>B</Title><Image>%1</Image></Item>"
                       "<Item><Value>3</Value><Title>C</Title><Image>Qk0=</Image></Item>"
                       "</ListItems></Field>")
            .arg(bigImage));
    store.manager.loadDefinitions();
    ASSERT_EQ(store.manager.fieldCount(), 1);
    const TCFField &field = *store.manager.fieldAt(0);
    EXPECT_EQ(field.follow(), 0);
    EXPECT_FALSE(field.hasDefaultValue());
    ASSERT_EQ(field.listItemCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(field.listItem(i).bitmap.isNull()) << i;
}

TEST(CustomFieldManager, AnnouncesEachChangeOncePerBracket)
{
    TStoredManager store;
    TCFField &kept = store.manager.addField(cfkInteger);
    EXPECT_EQ(store.events, QStringList({QStringLiteral("42:17")}));
    store.forget();

    kept.setTitle(QStringLiteral("A")); // a bracket of its own: saved and announced at once
    EXPECT_EQ(store.events, QStringList({QStringLiteral("43:17")}));
    EXPECT_EQ(store.saved, QStringList({QStringLiteral("17")}));
    store.forget();

    kept.setTitle(QStringLiteral("A")); // no change, nothing happens
    EXPECT_TRUE(store.events.isEmpty());
    EXPECT_TRUE(store.saved.isEmpty());

    const int begins = store.begins;
    store.manager.beginFieldUpdate();
    kept.setTitle(QStringLiteral("B"));
    kept.setActive(true);
    store.manager.beginFieldUpdate();
    TCFField &added = store.manager.addField(cfkString);
    added.setTitle(QStringLiteral("New"));
    TCFField &transient = store.manager.addField(cfkDate);
    store.manager.deleteField(store.manager.indexOfField(transient.id()));
    store.manager.endFieldUpdate();
    EXPECT_TRUE(store.events.isEmpty());
    store.manager.endFieldUpdate();
    EXPECT_EQ(store.begins, begins + 1);
    EXPECT_EQ(store.ends, store.begins);
    // Added fields are announced as added and changed; the one added and deleted not at all.
    EXPECT_EQ(store.events,
              QStringList({QStringLiteral("43:17"), QStringLiteral("42:18"), QStringLiteral("43:18")}));
    EXPECT_EQ(store.saved, QStringList({QStringLiteral("17"), QStringLiteral("18")}));
    store.forget();

    store.manager.deleteField(0);
    EXPECT_EQ(store.events, QStringList({QStringLiteral("44:17")}));
}

TEST(CustomFieldManager, SavingRewritesEveryFieldAndRemovesDeletedOnes)
{
    TStoredManager store;
    for (const char *id : {"17", "18", "19"})
        store.rows[QString::fromLatin1(id)] =
            documentWithField(QStringLiteral("<Field><ID>%1</ID><Title>F%1</Title><Kind>0</Kind></Field>")
                                  .arg(QLatin1String(id)));
    // A row that cannot be read and one that another client adds after loading.
    store.rows[QStringLiteral("20")] = QByteArray("garbage");
    store.manager.loadDefinitions();
    EXPECT_TRUE(store.saved.isEmpty()); // loading writes nothing back
    EXPECT_TRUE(store.deleted.isEmpty());
    ASSERT_EQ(store.manager.fieldCount(), 3);
    store.rows[QStringLiteral("21")] = store.rows[QStringLiteral("19")];
    store.forget();

    store.manager.deleteField(store.manager.indexOfField(QStringLiteral("17")));
    EXPECT_EQ(store.saved, QStringList({QStringLiteral("18"), QStringLiteral("19")}));
    EXPECT_EQ(store.deleted, QStringList({QStringLiteral("17")}));
    EXPECT_EQ(store.rows.count(QStringLiteral("20")), 1u);
    EXPECT_EQ(store.rows.count(QStringLiteral("21")), 1u);
    EXPECT_EQ(store.events, QStringList({QStringLiteral("44:17")}));
}

TEST(CustomFieldManager, ReloadingAnnouncesWhatAppearedAndWhatWent)
{
    TStoredManager store;
    for (const char *id : {"1", "2"})
        store.rows[QString::fromLatin1(id)] = documentWithField(
            QStringLiteral("<Field><ID>%1</ID><Kind>0</Kind></Field>").arg(QLatin1String(id)));
    store.manager.loadDefinitions();
    EXPECT_EQ(store.events, QStringList({QStringLiteral("42:1"), QStringLiteral("42:2")}));
    store.forget();
    store.rows.erase(QStringLiteral("2"));
    store.manager.loadDefinitions();
    EXPECT_EQ(store.events, QStringList({QStringLiteral("42:1"), QStringLiteral("44:2")}));
    EXPECT_TRUE(store.saved.isEmpty());
}

TEST(CustomFieldManager, AFailedSaveClosesTheBracketAndAnnouncesNothing)
{
    TStoredManager store;
    TCFField &field = store.manager.addField(cfkInteger);
    store.forget();
    store.failSave = true;
    EXPECT_THROW(field.setTitle(QStringLiteral("X")), TOvError);
    EXPECT_EQ(store.manager.updateCount(), 0);
    EXPECT_EQ(store.begins, store.ends);
    EXPECT_TRUE(store.events.isEmpty());
    store.failSave = false;
    field.setTitle(QStringLiteral("Y"));
    EXPECT_EQ(store.events, QStringList({QStringLiteral("43:17")}));
}

TEST(CustomFieldManager, RefusesUnknownTypesTakenIdsAndBigPictures)
{
    TStoredManager store;
    EXPECT_THROW(store.manager.addField(7), TOvError);
    store.manager.addField(cfkList, QStringLiteral("5"));
    EXPECT_THROW(store.manager.addField(cfkList, QStringLiteral("5")), TOvError);
    EXPECT_THROW(store.manager.fieldAt(0)->addListItem(QStringLiteral("1"), QStringLiteral("x"),
                                                       smallImage(16, 17, 0)),
                 TOvError);
    EXPECT_EQ(store.manager.fieldCount(), 1);
    EXPECT_EQ(store.manager.fieldAt(0)->listItemCount(), 0);
    EXPECT_EQ(store.manager.updateCount(), 0);
    EXPECT_EQ(store.manager.fieldAt(1), nullptr);
    EXPECT_EQ(store.manager.findField(QStringLiteral("6")), nullptr);
}

TEST(CustomFieldManager, NewIdsComeFromTheHookOrAreGuids)
{
    TCFManager manager;
    manager.onNewId = []() { return QStringLiteral("1234"); };
    EXPECT_EQ(manager.newFieldId(), QStringLiteral("1234"));
    manager.onNewId = []() { return QString(); };
    const QString guid = manager.newFieldId();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}$"))
                    .match(guid)
                    .hasMatch())
        << guid.toStdString();
    TCFField &field = manager.addField(cfkInteger);
    bool numeric = true;
    EXPECT_EQ(field.numericId(&numeric), 0);
    EXPECT_FALSE(numeric);
    EXPECT_EQ(manager.findField(guid.toLower()), manager.findField(guid));
}

struct TDisplayCase
{
    quint8 kind;
    QVariant value;
    const char *text;
};

class CustomFieldDisplayText : public ::testing::TestWithParam<TDisplayCase>
{
};

TEST_P(CustomFieldDisplayText, FollowsTheType)
{
    const TDisplayCase &c = GetParam();
    TCFManager manager;
    TCFField &field = manager.addField(c.kind, QStringLiteral("1"));
    field.addListItem(QStringLiteral("3"), QStringLiteral("Three"));
    field.addListItem(QStringLiteral("x"), QStringLiteral("Not a number"));
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    // Locale data differ in the kind of blank before AM/PM.
    EXPECT_EQ(field.displayText(c.value, locale).replace(QChar(0x202f), QLatin1Char(' ')),
              QString::fromUtf8(c.text));
}

INSTANTIATE_TEST_SUITE_P(
    EveryType, CustomFieldDisplayText,
    ::testing::Values(TDisplayCase{cfkInteger, QVariant(-5), "-5"}, TDisplayCase{cfkInteger, QVariant(), ""},
                      TDisplayCase{cfkString, QVariant(QStringLiteral("O'Hara")), "'O'Hara'"},
                      TDisplayCase{cfkString, QVariant(QString()), "''"},
                      TDisplayCase{cfkDate, QVariant(QDate(2024, 3, 5)), "3/5/24"},
                      TDisplayCase{cfkTime, QVariant(QTime(18, 5)), "6:05 PM"},
                      TDisplayCase{cfkDateTime, QVariant(QDateTime(QDate(2024, 3, 5), QTime(9, 30))),
                                   "3/5/24 9:30 AM"},
                      TDisplayCase{cfkList, QVariant(3), "'Three'"}, TDisplayCase{cfkList, QVariant(0), ""},
                      TDisplayCase{cfkCurrency, QVariant(1234.5), "$1,234.50"}),
    [](const auto &info) { return kindTestName(info.param.kind, info.index); });

TEST(CustomFieldFilterSource, OffersTheFieldsThatCanHoldValues)
{
    TCFManager manager;
    TCFField &date = manager.addField(cfkDate, QStringLiteral("12"));
    date.setFiltering(true);
    manager.addField(cfkList, QStringLiteral("{GUID-1}"));
    const TCFFilterFieldSource source(manager);
    const QList<TOvFilterCustomField> fields = source.fields();
    ASSERT_EQ(fields.size(), 1);
    EXPECT_EQ(fields.first().id, QStringLiteral("12"));
    EXPECT_EQ(fields.first().kind, int(cfkDate));
    EXPECT_TRUE(fields.first().filtering);
    EXPECT_FALSE(fields.first().active);
    EXPECT_TRUE(source.findField(QStringLiteral("12")).has_value());
}
