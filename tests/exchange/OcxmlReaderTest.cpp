#include "exchange/OvOcxmlReader.h"
#include "shared/OvError.h"
#include "shared/OvText.h"
#include "tests/exchange/OcxmlTestSupport.h"
#include "tests/support/OvGTest.h"

#include <QDomDocument>

#include <gtest/gtest.h>

namespace {
QByteArray readFixture(const QString &name)
{
    QFile f(ocxmlFixture(name));
    if (!f.open(QIODevice::ReadOnly))
        throw TOvError(QStringLiteral("missing fixture ") + name);
    return f.readAll();
}

TOvOcxmlContent readBytes(const QByteArray &bytes)
{
    QDomDocument doc;
    TOvOcxmlReader::parse(bytes, doc);
    return TOvOcxmlReader::read(doc);
}

// The reason a file is refused with, or an empty text when it is read.
QString refusal(const QByteArray &bytes)
{
    try {
        readBytes(bytes);
    } catch (const TOvError &error) {
        return error.message();
    }
    return {};
}

// A file with one task whose child elements are given.
QByteArray oneTask(const QByteArray &elements)
{
    return "<OCXML><Body><TaskManager><Tasks>\n<Task><Id>{T}</Id><CategoryId>{C}</CategoryId>" + elements +
           "</Task>\n</Tasks></TaskManager></Body></OCXML>";
}

QByteArray nested(int depth)
{
    return "<OCXML><Body><CategoryManager><CategoryRoot>" +
           QByteArray("<SubCategories><Category><id>x</id>").repeated(depth) +
           QByteArray("</Category></SubCategories>").repeated(depth) +
           "</CategoryRoot></CategoryManager></Body></OCXML>";
}
} // namespace

TEST(OcxmlReader, PrioritiesByLevel)
{
    const int expected[] = {100, 300, 500, 700, 900, 1000};
    for (int level = 0; level < 6; ++level)
        EXPECT_EQ(TOvOcxmlReader::priorityOfLevel(level), expected[level]) << level;
    EXPECT_EQ(TOvOcxmlReader::priorityOfLevel(-1), -1);
    EXPECT_EQ(TOvOcxmlReader::priorityOfLevel(6), -1);
}

TEST(OcxmlReader, DueDatesAreNormalisedOrRefused)
{
    struct Case
    {
        const char *text, *normalised;
    } cases[] = {
        {"2007-03-14 13:17:29", "2007-03-14 13:17:29"},
        {"  2007-3-4 1:2:3 ", "2007-03-04 01:02:03"},
        {"2007-03-14 13:17", "2007-03-14 13:17:00"},
        {"2007-03-14", "2007-03-14 00:00:00"},
        {"2024-02-29 00:00:00", "2024-02-29 00:00:00"},
        {"2023-02-29 00:00:00", ""},
        {"2007-02-30 10:00:00", ""},
        {"2007-03-14 25:00:00", ""},
        {"2007-03-14 13:61:00", ""},
        {"14.03.2007 13:17:29", ""},
        {"2007-03-14T13:17:29", ""},
        {"0000-01-01 00:00:00", ""},
        {"yesterday", ""},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TOvOcxmlReader::normalizeDateTime(QString::fromUtf8(c.text)),
                  QString::fromUtf8(c.normalised))
            << c.text;
}

TEST(OcxmlReader, Base64DecodesMimeTextOrFails)
{
    struct Case
    {
        const char *text;
        bool ok;
        QByteArray decoded;
    } cases[] = {
        {"SGVsbG8=", true, "Hello"},    {"SGVs\r\nbG8=", true, "Hello"}, // MIME line breaks
        {"  SGVsbG8  ", true, "Hello"},                                  // padding missing
        {"SGVsbA==", true, "Hell"},     {"", true, ""},
        {"SGVsbG8@@@", false, ""},      {"SGVsb", false, ""}, // a lone sixth of a byte
        {"SGVs\xc3\xa9", false, ""},                          // not ASCII
        {"SG=VsbG8", false, ""},                              // padding inside
    };
    for (const Case &c : cases) {
        QByteArray out("stale");
        EXPECT_EQ(TOvOcxmlReader::decodeBase64(QString::fromUtf8(c.text), out), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(out, c.decoded) << c.text;
        }
    }
}

TEST(OcxmlReader, NoteTextEncodings)
{
    struct Case
    {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"plain", QStringLiteral("plain")},
        {"caf\xc3\xa9", QStringLiteral("caf\u00e9")}, // UTF-8
        {"\xef\xbb\xbf"
         "caf\xc3\xa9",
         QStringLiteral("caf\u00e9")},                           // UTF-8 with mark
        {"caf\xe9 \x80", QStringLiteral("caf\u00e9 \u20ac")},    // Windows-1252
        {QByteArray("\xff\xfeh\0i\0", 6), QStringLiteral("hi")}, // UTF-16 with mark
    };
    for (const Case &c : cases)
        EXPECT_EQ(TOvOcxmlReader::decodeNoteText(c.bytes), c.text) << c.bytes.toHex().toStdString();
}

TEST(OcxmlReader, ReadsEveryElementOfTheFullFixture)
{
    const TOvOcxmlContent content = readBytes(readFixture(QStringLiteral("full.ocxml")));
    ASSERT_TRUE(content.hasCategoryRoot);
    EXPECT_EQ(content.categoryCount(), 3);
    ASSERT_EQ(content.categoryRoot.children.size(), 2u);
    const TOvOcxmlCategory &office = content.categoryRoot.children[0];
    EXPECT_EQ(office.name, QStringLiteral("Office")); // trimmed
    ASSERT_EQ(office.children.size(), 1u);
    EXPECT_EQ(office.children[0].guid, QStringLiteral("{C0000000-0000-0000-0000-000000000002}"));
    EXPECT_FALSE(content.categoryRoot.children[1].hasSubCategories);

    ASSERT_EQ(content.tasks.size(), 3u);
    const TOvOcxmlTask &paper = content.tasks[0];
    EXPECT_EQ(paper.guid, QStringLiteral("{T0000000-0000-0000-0000-000000000001}"));
    EXPECT_EQ(paper.priority, 1000);
    EXPECT_EQ(paper.dueDate, QStringLiteral("2007-03-14 13:17:29"));
    EXPECT_EQ(paper.complete, 40);
    EXPECT_EQ(paper.status, 5);
    EXPECT_TRUE(paper.hasUrl);
    EXPECT_EQ(paper.url, QStringLiteral("https://example.org/paper"));
    EXPECT_DOUBLE_EQ(paper.estimatedTime, 1.5);
    EXPECT_DOUBLE_EQ(paper.actualTime, 0.25);
    EXPECT_EQ(paper.notePlain, QStringLiteral("Call the supplier\r\nabout the delivery."));
    EXPECT_TRUE(paper.noteRtf.startsWith("{\\rtf1"));

    const TOvOcxmlTask &plants = content.tasks[1];
    EXPECT_EQ(plants.priority, 500); // no Priority: level 2
    EXPECT_TRUE(plants.dueDate.isEmpty());
    EXPECT_FALSE(plants.hasUrl);
    EXPECT_TRUE(plants.notePlain.isEmpty());
    EXPECT_TRUE(plants.noteRtf.isEmpty()); // a rich text alone is dropped

    // Progress counts the child nodes of the list from 0.
    EXPECT_EQ(paper.percent, 0);
    EXPECT_EQ(plants.percent, 33);
    EXPECT_EQ(content.tasks[2].percent, 67);

    ASSERT_EQ(content.resources.size(), 2u);
    const TOvOcxmlResource &anna = content.resources[0];
    EXPECT_EQ(anna.email, QStringLiteral("anna@example.org"));
    EXPECT_EQ(anna.address, QStringLiteral("1 Long Road, Sometown"));
    EXPECT_EQ(anna.department, QStringLiteral("Office"));
    EXPECT_EQ(anna.jobTitle, QStringLiteral("Buyer"));
    EXPECT_EQ(anna.phone, QStringLiteral("+1 555 0100"));
    EXPECT_TRUE(content.resources[1].email.isEmpty());

    ASSERT_EQ(content.assignments.size(), 3u);
    EXPECT_EQ(content.assignments[1].resourceGuid, QStringLiteral("{R0000000-0000-0000-0000-000000000002}"));
}

TEST(OcxmlReader, MissingSectionsAreEmpty)
{
    const TOvOcxmlContent content = readBytes("<OCXML><Body/></OCXML>");
    EXPECT_FALSE(content.hasCategoryRoot);
    EXPECT_FALSE(content.hasTasks);
    EXPECT_FALSE(content.hasResources);
    EXPECT_FALSE(content.hasAssignments);
    EXPECT_EQ(content.categoryCount(), 0);
}

TEST(OcxmlReader, TextsAreShortenedToTheirColumnsInBytes)
{
    const QString longName(300, QLatin1Char('n'));
    const QString wide = QString(200, QChar(0x00e9)); // 400 UTF-8 bytes
    const QByteArray file = "<OCXML><Body><CategoryManager><CategoryRoot><SubCategories>"
                            "<Category><id>c1</id><name>" +
                            longName.toUtf8() + "</name></Category><Category><id>c2</id><name>" +
                            wide.toUtf8() +
                            "</name></Category></SubCategories></CategoryRoot></CategoryManager>"
                            "<ResourceManager><Resources><Resource><id>r</id><Phone>" +
                            QByteArray(40, '5') + "</Phone><Address>" + QByteArray(600, 'a') +
                            "</Address></Resource></Resources></ResourceManager></Body></OCXML>";
    const TOvOcxmlContent content = readBytes(file);
    EXPECT_EQ(content.categoryRoot.children[0].name, longName.left(252) + QStringLiteral("..."));
    const QString shortWide = content.categoryRoot.children[1].name;
    EXPECT_LE(ovUtf8Length(shortWide), 255);
    EXPECT_TRUE(shortWide.endsWith(QStringLiteral("...")));
    EXPECT_TRUE(shortWide.startsWith(QString(126, QChar(0x00e9))));
    EXPECT_EQ(content.resources[0].phone, QString(29, QLatin1Char('5')) + QStringLiteral("..."));
    EXPECT_EQ(content.resources[0].address.size(), 512);
}

TEST(OcxmlReader, BadFilesAreRefusedWithAReason)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        const char *reason;
    } cases[] = {
        {"empty", "", "The file is empty."},
        {"blank", "  \n ", "The file is empty."},
        {"not xml", readFixture(QStringLiteral("not_xml.ocxml")), "is not well-formed XML"},
        {"other root", readFixture(QStringLiteral("other_root.ocxml")),
         "its root element is 'Checklist', not 'OCXML'"},
        {"truncated", readFixture(QStringLiteral("truncated.ocxml")), "is not well-formed XML"},
        {"two roots", "<OCXML><Body/></OCXML><OCXML/>", "is not well-formed XML"},
        {"no body", "<OCXML><Header/></OCXML>", "has no Body element"},
        {"too deep", nested(200), "deeper than 256 levels"},
        {"priority 6", readFixture(QStringLiteral("priority_out_of_range.ocxml")),
         "Task at line 14: the priority 6 is not a level from 0 to 5"},
        {"priority -1", oneTask("<Priority>-1</Priority>"), "the priority -1 is not a level"},
        {"priority word", oneTask("<Priority>high</Priority>"), "Priority 'high' is not a whole number"},
        {"long task id", readFixture(QStringLiteral("long_guid.ocxml")),
         "in Id is longer than 40 characters"},
        {"long category id",
         "<OCXML><Body><CategoryManager><CategoryRoot><SubCategories><Category><id>" + QByteArray(41, 'g') +
             "</id></Category></SubCategories></CategoryRoot></CategoryManager></Body></OCXML>",
         "Category at line 1: the GUID"},
        {"long category of a task", oneTask("").replace("{C}", QByteArray(41, 'c')),
         "in CategoryId is longer"},
        {"long resource id",
         "<OCXML><Body><ResourceManager><Resources><Resource><id>" + QByteArray(41, 'r') +
             "</id></Resource></Resources></ResourceManager></Body></OCXML>",
         "Resource at line 1: the GUID"},
        {"long assignment task",
         "<OCXML><Body><AssignmentManager><Assignments><Assignment><ResourceId>r</ResourceId><TaskId>" +
             QByteArray(41, 't') + "</TaskId></Assignment></Assignments></AssignmentManager></Body></OCXML>",
         "Assignment at line 1: the GUID"},
        {"bad date", readFixture(QStringLiteral("bad_date.ocxml")),
         "the due date '2007-02-30 10:00:00' is not"},
        {"bad plain note", readFixture(QStringLiteral("bad_base64.ocxml")),
         "NotePlainText is not valid Base64"},
        {"bad rich note", oneTask("<NoteRTFText>e1xy!!</NoteRTFText>"), "NoteRTFText is not valid Base64"},
        {"complete word", oneTask("<Complete>half</Complete>"), "Complete 'half' is not a whole number"},
        {"complete too big", oneTask("<Complete>40000</Complete>"), "Complete '40000' is not a whole number"},
        {"status word", oneTask("<Status>Ok</Status>"), "Status 'Ok' is not a whole number"},
        {"url too long", oneTask("<URL>http://" + QByteArray(1020, 'u') + "</URL>"),
         "the URL is longer than 1024"},
    };
    for (const Case &c : cases)
        EXPECT_TRUE(refusal(c.bytes).contains(QString::fromUtf8(c.reason)))
            << c.name << ": " << refusal(c.bytes).toStdString();
}

TEST(OcxmlReader, LimitsAcceptWhatFits)
{
    // The id of the deepest of n nested categories is 5 + 2n levels deep.
    EXPECT_EQ(refusal(nested(125)), QString());
    EXPECT_FALSE(refusal(nested(126)).isEmpty());
    const TOvOcxmlContent content = readBytes(oneTask("<URL>http://" + QByteArray(1024 - 7, 'u') + "</URL>"));
    EXPECT_EQ(content.tasks[0].url.size(), 1024);
    EXPECT_EQ(readBytes(oneTask("").replace("{C}", QByteArray(40, 'c'))).tasks[0].categoryGuid.size(), 40);
    // Blank values take the defaults.
    const TOvOcxmlTask blank =
        readBytes(oneTask("<Priority> </Priority><DueDate/><Complete/><Status/>")).tasks[0];
    EXPECT_EQ(blank.priority, 500);
    EXPECT_TRUE(blank.dueDate.isEmpty());
    EXPECT_EQ(blank.complete, 0);
    EXPECT_EQ(blank.status, -1);
    // Times that do not read are 0.
    const TOvOcxmlTask times =
        readBytes(oneTask("<EstimatedTime>1,5</EstimatedTime><ActualTime>inf</ActualTime>")).tasks[0];
    EXPECT_EQ(times.estimatedTime, 0);
    EXPECT_EQ(times.actualTime, 0);
}

TEST(OcxmlReader, FilesInAWindowsCodePageReadTheirTexts)
{
    const TOvOcxmlContent content =
        readBytes("<?xml version=\"1.0\" encoding=\"windows-1252\"?><OCXML><Body><ResourceManager><Resources>"
                  "<Resource><id>r</id><name>Ren\xe9 "
                  "\x80</name></Resource></Resources></ResourceManager></Body></OCXML>");
    EXPECT_EQ(content.resources[0].name, QStringLiteral("Ren\u00e9 \u20ac"));
}
