#include "data/OvDialogs.h"
#include "data/OvEvents.h"
#include "data/dm_dm_u.h"
#include "exchange/ImportOCXML.h"
#include "tests/exchange/OcxmlTestSupport.h"
#include "tests/support/OvGTest.h"
#include "tests/support/OvTestDatabase.h"

#include <QDomDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
class TBusyLog : public TOvSilentDialogs
{
public:
    void showBusy(const QString &text) override { log.append(QStringLiteral("show ") + text); }
    void updateBusy(const QString &text) override { log.append(text); }
    void hideBusy(bool) override { log.append(QStringLiteral("hide")); }
    QStringList log;
};

// A database module on a fresh database with the import procedures, and an importer wired to it
// as the main window wires it.
class ImportOCXML : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testDb.detach();
        dm.setErrorLogPath(files.filePath(QStringLiteral("sql_error.log")));
        dm.connect(testDb.path(), QString::fromLatin1(TOvTestDatabase::User),
                   QString::fromLatin1(TOvTestDatabase::Password));
        importer.setXMLDoc(&doc);
        importer.setSPWrite(&dm.sp_w());
        importer.setQueryWrite(&dm.query_w());
        importer.setEventManager(&events);
        importer.setDialogs(&busy);
        importer.setCurrentUserID(2);
        listener.onBegin = [this](TOvEventListener &) { ++deliveries; };
        listener.onEvent = [this](TOvEventListener &, const TOvEvent &e) { received.append(e); };
        events.attach(listener);
    }

    TImportOCXMLResult import(const QString &path) { return importer.import(path, dm.rootTaskId()); }
    TImportOCXMLResult importFixture(const QString &name) { return import(ocxmlFixture(name)); }

    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = files.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            throw TOvError(QStringLiteral("cannot write ") + path);
        return path;
    }

    // Every row of every table, in a stable order.
    QStringList snapshot()
    {
        TFbTransaction tr(dm.database(), TFbTransaction::readParams());
        tr.start();
        QStringList tables;
        {
            TFbQuery q(tr);
            q.execute(
                QStringLiteral("select trim(rdb$relation_name) from rdb$relations where rdb$system_flag = 0 "
                               "and rdb$view_blr is null"));
            while (q.next())
                tables.append(q.value(0).toString());
        }
        QStringList rows;
        for (const QString &table : std::as_const(tables)) {
            TFbQuery q(tr);
            q.execute(QStringLiteral("select * from ") + table);
            while (q.next()) {
                QStringList values{table};
                for (int i = 0; i < q.fieldCount(); ++i) {
                    const QVariant v = q.value(i);
                    values.append(v.typeId() == QMetaType::QByteArray
                                      ? QString::fromLatin1(v.toByteArray().toHex())
                                      : v.toString());
                }
                rows.append(values.join(QLatin1Char('|')));
            }
        }
        rows.sort();
        return rows;
    }

    qint64 generator()
    {
        TFbTransaction tr(dm.database(), TFbTransaction::readParams());
        tr.start();
        return TFbQuery::scalar(tr, QStringLiteral("select gen_id(gen_main_id, 0) from rdb$database"))
            .toLongLong();
    }

    QVariant value(const QString &sql, const QVariantMap &params = {})
    {
        TFbTransaction tr(dm.database(), TFbTransaction::readParams());
        tr.start();
        return TFbQuery::scalar(tr, sql, params);
    }

    qint64 idOfGuid(const QString &table, const QString &guid)
    {
        return value(QStringLiteral("select id from %1 where guid = :g").arg(table), {{"g", guid}})
            .toLongLong();
    }

    TOvTestDatabase testDb;
    QTemporaryDir files;
    TBusyLog busy;
    TOvSession session;
    Tdm_db dm{busy, session};
    QDomDocument doc;
    TOvEventManager events;
    TOvEventListener listener;
    int deliveries = 0;
    QList<TOvEvent> received;
    TImportOCXML importer;
};

const QString Office = QStringLiteral("{C0000000-0000-0000-0000-000000000001}");
const QString Purchasing = QStringLiteral("{C0000000-0000-0000-0000-000000000002}");
const QString Home = QStringLiteral("{C0000000-0000-0000-0000-000000000003}");
const QString Paper = QStringLiteral("{T0000000-0000-0000-0000-000000000001}");
const QString Plants = QStringLiteral("{T0000000-0000-0000-0000-000000000002}");
const QString Anna = QStringLiteral("{R0000000-0000-0000-0000-000000000001}");
const QString Ben = QStringLiteral("{R0000000-0000-0000-0000-000000000002}");

QByteArray checklist(const QByteArray &categories, const QByteArray &tasks)
{
    return "<?xml version=\"1.0\"?><OCXML><Body><CategoryManager><CategoryRoot><SubCategories>" + categories +
           "</SubCategories></CategoryRoot></CategoryManager><TaskManager><Tasks>" + tasks +
           "</Tasks></TaskManager></Body></OCXML>";
}
} // namespace

TEST_F(ImportOCXML, ImportsEveryElementOfAChecklist)
{
    const TImportOCXMLResult result = importFixture(QStringLiteral("full.ocxml"));
    ASSERT_TRUE(result.imported) << result.reason.toStdString();
    EXPECT_EQ(result.categories.created, 3);
    EXPECT_EQ(result.tasks.created, 2);
    EXPECT_EQ(result.tasks.skipped, 1); // its category is nowhere
    EXPECT_EQ(result.links, 1);
    EXPECT_EQ(result.resources.created, 2);
    EXPECT_EQ(result.assignments.created, 2);
    EXPECT_EQ(result.assignments.skipped, 1);

    // The folders, as a tree under the root, owned by the importing user.
    const qint64 office = idOfGuid(QStringLiteral("tasks"), Office);
    const qint64 purchasing = idOfGuid(QStringLiteral("tasks"), Purchasing);
    EXPECT_EQ(
        value(QStringLiteral("select id_parent from tasks where id=:id"), {{"id", office}}).toLongLong(),
        dm.rootTaskId());
    EXPECT_EQ(
        value(QStringLiteral("select id_parent from tasks where id=:id"), {{"id", purchasing}}).toLongLong(),
        office);
    EXPECT_EQ(value(QStringLiteral(
                        "select count(*) from tasks where task_type=1 and id_owner=2 and guid is not null"))
                  .toInt(),
              3);
    EXPECT_EQ(value(QStringLiteral("select name from tasks where id=:id"), {{"id", office}}).toString(),
              QStringLiteral("Office"));

    // The task with every element.
    {
        TFbTransaction tr(dm.database(), TFbTransaction::readParams());
        tr.start();
        TFbQuery q(tr);
        q.execute(QStringLiteral(
                      "select t.id_parent, t.name, t.priority, t.due_date, t.is_have_duedate, t.complete, "
                      "s.name, t.estimated_time, t.actual_time, t.note, t.note_plain, t.task_type, "
                      "t.id_owner, t.is_all_day_task, t.is_have_datetime, t.is_havereminder, "
                      "t.task_number from tasks t join statuses s on s.id = t.id_status where t.guid=:g"),
                  {{"g", Paper}});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toLongLong(), purchasing);
        EXPECT_EQ(q.value(1).toString(), QStringLiteral("Order paper"));
        EXPECT_EQ(q.value(2).toInt(), 1000);
        EXPECT_EQ(q.value(3).toDateTime(), QDateTime(QDate(2007, 3, 14), QTime(13, 17, 29)));
        EXPECT_EQ(q.value(4).toInt(), 1);
        EXPECT_EQ(q.value(5).toDouble(), 40);
        EXPECT_EQ(q.value(6).toString(), QStringLiteral("Completed"));
        EXPECT_EQ(q.value(7).toDouble(), 1.5);
        EXPECT_EQ(q.value(8).toDouble(), 0.25);
        EXPECT_EQ(q.value(9).toByteArray(),
                  QByteArray("{\\rtf1\\ansi Call the supplier\\par about the delivery.}"));
        EXPECT_EQ(QString::fromUtf8(q.value(10).toByteArray()),
                  QStringLiteral("Call the supplier\r\nabout the delivery."));
        EXPECT_EQ(q.value(11).toInt(), 2);
        EXPECT_EQ(q.value(12).toLongLong(), 2);
        EXPECT_EQ(q.value(13).toInt(), 0);
        EXPECT_EQ(q.value(14).toInt(), 0);
        EXPECT_EQ(q.value(15).toInt(), 0);
        EXPECT_GT(q.value(16).toInt(), 0); // numbered by the insert trigger
    }
    // Notes are stored compressed.
    {
        TFbTransaction tr(dm.database(), TFbTransaction::readParams());
        tr.start();
        TFbQuery raw(tr);
        raw.setBlobCompression(false);
        raw.execute(QStringLiteral("select note_plain from tasks where guid=:g"), {{"g", Paper}});
        ASSERT_TRUE(raw.next());
        EXPECT_EQ(quint8(raw.value(0).toByteArray().at(0)), 0x78); // zlib stream
    }
    const qint64 paper = idOfGuid(QStringLiteral("tasks"), Paper);
    EXPECT_EQ(
        value(QStringLiteral("select a.name || '|' || a.kind from attachments a join task_attachments ta on "
                             "ta.id_attachment = a.id where ta.id_task=:t"),
              {{"t", paper}})
            .toString(),
        QStringLiteral("https://example.org/paper|1"));

    // A rich text without plain text is dropped; no priority is level 2; status code 1.
    EXPECT_EQ(
        value(QStringLiteral(
                  "select coalesce(octet_length(note), -1) || '|' || coalesce(octet_length(note_plain), "
                  "-1) || '|' || priority || '|' || is_have_duedate || '|' || s.name from tasks t "
                  "join statuses s on s.id = t.id_status where t.guid=:g"),
              {{"g", Plants}})
            .toString(),
        QStringLiteral("-1|-1|500|0|In Progress"));

    // Resources that can be assigned but cannot log in, each with its personal group.
    EXPECT_EQ(
        value(QStringLiteral("select name || '|' || email || '|' || address || '|' || department || '|' || "
                             "jobtitle || '|' || phone || '|' || is_user || is_resource || is_admin from "
                             "resources where guid=:g"),
              {{"g", Anna}})
            .toString(),
        QStringLiteral("Anna Berg|anna@example.org|1 Long Road, Sometown|Office|Buyer|+1 555 0100|010"));
    const qint64 ben = idOfGuid(QStringLiteral("resources"), Ben);
    EXPECT_EQ(value(QStringLiteral(
                        "select count(*) from resource_ag rg join access_groups g on g.id = rg.id_ag where "
                        "rg.id_resource=:r and g.is_default = 1"),
                    {{"r", ben}})
                  .toInt(),
              1);

    // Assignments; the task nobody was assigned to has the placeholder.
    EXPECT_EQ(value(QStringLiteral("select list(id_resource) from (select id_resource from assignments where "
                                   "id_task=:t order by id_resource)"),
                    {{"t", paper}})
                  .toString(),
              QStringLiteral("%1,%2").arg(idOfGuid(QStringLiteral("resources"), Anna)).arg(ben));
    EXPECT_EQ(value(QStringLiteral("select list(id_resource) from assignments where id_task=:t"),
                    {{"t", idOfGuid(QStringLiteral("tasks"), Plants)}})
                  .toString(),
              QStringLiteral("1"));

    // Five events, in one delivery, after the commit.
    const QList<TOvEvent> expected{{9, 0}, {5, 0}, {2, 0}, {21, 0}, {12, 0}};
    EXPECT_EQ(received, expected);
    EXPECT_EQ(deliveries, 1);
    EXPECT_FALSE(dm.tr_w().isActive());

    // Progress through the busy window, each text once, closed at the end.
    const QStringList expectedBusy{
        QStringLiteral("show Importing data..."),    QStringLiteral("Importing categories..."),
        QStringLiteral("Importing tasks..."),        QStringLiteral("Importing tasks 0%"),
        QStringLiteral("Importing tasks 33%"),       QStringLiteral("Importing tasks 67%"),
        QStringLiteral("Importing resources..."),    QStringLiteral("Importing resources 0%"),
        QStringLiteral("Importing resources 50%"),   QStringLiteral("Importing assignments..."),
        QStringLiteral("Importing assignments 0%"),  QStringLiteral("Importing assignments 33%"),
        QStringLiteral("Importing assignments 67%"), QStringLiteral("hide")};
    EXPECT_EQ(busy.log, expectedBusy);
}

TEST_F(ImportOCXML, ImportingTheSameFileAgainChangesNothing)
{
    ASSERT_TRUE(importFixture(QStringLiteral("full.ocxml")).imported);
    const QStringList before = snapshot();
    const TImportOCXMLResult again = importFixture(QStringLiteral("full.ocxml"));
    ASSERT_TRUE(again.imported) << again.reason.toStdString();
    EXPECT_EQ(again.categories.created + again.tasks.created + again.resources.created +
                  again.assignments.created + again.links,
              0);
    EXPECT_EQ(again.categories.skipped, 3);
    EXPECT_EQ(again.tasks.skipped, 3);
    EXPECT_EQ(again.resources.skipped, 2);
    EXPECT_EQ(again.assignments.skipped, 3);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(ImportOCXML, TasksFindCategoriesOfAnEarlierImport)
{
    ASSERT_TRUE(importFixture(QStringLiteral("full.ocxml")).imported);
    // Office exists: it is not created again and neither is its new sub-category, so the task
    // meant for that one finds no folder; the task in Home goes into the existing folder.
    const QByteArray file =
        checklist("<Category><id>" + Office.toUtf8() +
                      "</id><name>Office again</name><SubCategories><Category><id>{C-NEW}</id>"
                      "<name>New</name></Category></SubCategories></Category>",
                  "<Task><Id>{T-HOME}</Id><Name>Sweep</Name><CategoryId>" + Home.toUtf8() +
                      "</CategoryId></Task><Task><Id>{T-NEW}</Id><Name>Lost</Name>"
                      "<CategoryId>{C-NEW}</CategoryId></Task>");
    const TImportOCXMLResult result = import(writeFile(QStringLiteral("second.ocxml"), file));
    ASSERT_TRUE(result.imported) << result.reason.toStdString();
    EXPECT_EQ(result.categories.created, 0);
    EXPECT_EQ(result.categories.skipped, 2);
    EXPECT_EQ(result.tasks.created, 1);
    EXPECT_EQ(value(QStringLiteral("select id_parent from tasks where guid='{T-HOME}'")).toLongLong(),
              idOfGuid(QStringLiteral("tasks"), Home));
    EXPECT_FALSE(
        value(QStringLiteral("select id from tasks where guid in ('{C-NEW}', '{T-NEW}')")).isValid());
    EXPECT_EQ(value(QStringLiteral("select name from tasks where guid=:g"), {{"g", Office}}).toString(),
              QStringLiteral("Office"));
}

TEST_F(ImportOCXML, StatusesByCodePrioritiesByLevelAndShortNames)
{
    struct Case
    {
        QByteArray elements;
        const char *status;
        int priority;
    } cases[] = {
        {"<Status>5</Status><Priority>0</Priority>", "Completed", 100},
        {"<Status>4</Status><Priority>1</Priority>", "Cancelled", 300},
        {"<Status>1</Status><Priority>2</Priority>", "In Progress", 500},
        {"<Status>0</Status><Priority>3</Priority>", "Created", 700},
        {"<Status>-1</Status><Priority>4</Priority>", "Draft", 900},
        {"<Status>2</Status><Priority>5</Priority>", "Draft", 1000}, // no status has code 2
        {"<Status>99</Status>", "Draft", 500},
        {"", "Draft", 500},
    };
    QByteArray tasks;
    int n = 0;
    for (const Case &c : cases)
        tasks += "<Task><Id>{T" + QByteArray::number(n++) +
                 "}</Id><Name>t</Name><CategoryId>{F}</CategoryId>" + c.elements + "</Task>";
    const QByteArray longName(300, 'x');
    const QString wide(200, QChar(0x00e9));
    tasks += "<Task><Id>{T-WIDE}</Id><Name>" + wide.toUtf8() + "</Name><CategoryId>{F}</CategoryId></Task>";
    const TImportOCXMLResult result =
        import(writeFile(QStringLiteral("codes.ocxml"),
                         checklist("<Category><id>{F}</id><name>" + longName + "</name></Category>", tasks)));
    ASSERT_TRUE(result.imported) << result.reason.toStdString();
    n = 0;
    for (const Case &c : cases) {
        const QString guid = QStringLiteral("{T%1}").arg(n++);
        EXPECT_EQ(
            value(QStringLiteral("select s.name || '|' || t.priority from tasks t join statuses s on s.id = "
                                 "t.id_status where t.guid=:g"),
                  {{"g", guid}})
                .toString(),
            QStringLiteral("%1|%2").arg(QString::fromUtf8(c.status)).arg(c.priority))
            << c.elements.toStdString();
    }
    EXPECT_EQ(value(QStringLiteral("select name from tasks where guid='{F}'")).toString(),
              QString::fromLatin1(longName.left(252)) + QStringLiteral("..."));
    const QString storedWide =
        value(QStringLiteral("select name from tasks where guid='{T-WIDE}'")).toString();
    EXPECT_EQ(storedWide, QString(126, QChar(0x00e9)) + QStringLiteral("..."));
}

TEST_F(ImportOCXML, BadFilesLeaveTheDatabaseAsItWas)
{
    // Categories nested to 100 MB.
    const QByteArray open = QByteArray("<SubCategories><Category><id>x</id>");
    const QByteArray close = QByteArray("</Category></SubCategories>");
    const int depth = int(100 * 1024 * 1024 / (open.size() + close.size())) + 1;
    const QString deep =
        writeFile(QStringLiteral("deep.ocxml"), "<OCXML><Body><CategoryManager><CategoryRoot>" +
                                                    open.repeated(depth) + close.repeated(depth) +
                                                    "</CategoryRoot></CategoryManager></Body></OCXML>");
    ASSERT_GE(QFileInfo(deep).size(), 100 * 1024 * 1024);

    struct Case
    {
        QString path;
        const char *reason;
    } cases[] = {
        {ocxmlFixture(QStringLiteral("not_xml.ocxml")), "not well-formed XML"},
        {ocxmlFixture(QStringLiteral("other_root.ocxml")), "not a checklist file"},
        {ocxmlFixture(QStringLiteral("truncated.ocxml")), "not well-formed XML"},
        {ocxmlFixture(QStringLiteral("priority_out_of_range.ocxml")),
         "the priority 6 is not a level from 0 to 5"},
        {ocxmlFixture(QStringLiteral("long_guid.ocxml")), "is longer than 40 characters"},
        {ocxmlFixture(QStringLiteral("bad_date.ocxml")), "the due date '2007-02-30 10:00:00'"},
        {ocxmlFixture(QStringLiteral("bad_base64.ocxml")), "NotePlainText is not valid Base64"},
        {deep, "deeper than 256 levels"},
    };
    const QStringList before = snapshot();
    const qint64 ids = generator();
    for (const Case &c : cases) {
        busy.log.clear();
        const TImportOCXMLResult result = import(c.path);
        EXPECT_FALSE(result.imported) << c.path.toStdString();
        EXPECT_TRUE(result.reason.contains(QString::fromUtf8(c.reason)))
            << c.path.toStdString() << ": " << result.reason.toStdString();
        EXPECT_EQ(result.tasks.created, 0);
        EXPECT_EQ(busy.log.value(busy.log.size() - 1), QStringLiteral("hide")) << c.path.toStdString();
        EXPECT_FALSE(dm.tr_w().isActive());
    }
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(generator(), ids); // not even an id was drawn
    EXPECT_TRUE(received.isEmpty());
}

TEST_F(ImportOCXML, ADatabaseErrorRollsEverythingBack)
{
    TOvTestDatabase::execWrite(dm.tr_w(),
                               QStringLiteral("create trigger refuse_ben for resources before insert as "
                                              "begin if (new.name = 'Ben Cole') then exception err "
                                              "'Ben is not welcome'; end"));
    dm.tr_w().commit();
    const QStringList before = snapshot();
    // Categories and tasks are written before the resources: all of it must go.
    const TImportOCXMLResult result = importFixture(QStringLiteral("full.ocxml"));
    EXPECT_FALSE(result.imported);
    EXPECT_TRUE(result.reason.startsWith(QStringLiteral("The database refused the import: ")));
    EXPECT_TRUE(result.reason.contains(QStringLiteral("Ben is not welcome"))) << result.reason.toStdString();
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(received.isEmpty());
    EXPECT_FALSE(dm.tr_w().isActive());
    EXPECT_EQ(busy.log.value(busy.log.size() - 1), QStringLiteral("hide"));
}

TEST_F(ImportOCXML, RefusesWhatItCannotDo)
{
    const QStringList before = snapshot();
    EXPECT_TRUE(import(files.filePath(QStringLiteral("none.ocxml")))
                    .reason.contains(QStringLiteral("does not exist")));

    importer.setCurrentUserID(-1);
    EXPECT_TRUE(
        importFixture(QStringLiteral("full.ocxml")).reason.contains(QStringLiteral("Nobody is signed in")));
    importer.setCurrentUserID(2);

    importer.setQueryWrite(&dm.query()); // on the read transaction
    EXPECT_TRUE(importFixture(QStringLiteral("full.ocxml"))
                    .reason.contains(QStringLiteral("no database statements")));
    importer.setQueryWrite(&dm.query_w());

    dm.tr_w().start(); // somebody else's change in the making stays untouched
    const TImportOCXMLResult busyWrite = importFixture(QStringLiteral("full.ocxml"));
    EXPECT_FALSE(busyWrite.imported);
    EXPECT_TRUE(busyWrite.reason.contains(QStringLiteral("Another change is being saved")));
    EXPECT_TRUE(dm.tr_w().isActive());
    dm.tr_w().rollback();

    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(received.isEmpty());
}
