#include "data/OvDialogs.h"
#include "data/dm_dm_u.h"
#include "domain/attachments/Attachment.h"
#include "domain/attachments/OvAttachmentStore.h"
#include "tests/support/OvGTest.h"
#include "tests/support/OvTestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Records the file names the user is asked for, and answers with nextSaveName.
class TRecordingDialogs : public TOvSilentDialogs
{
public:
    QString saveFileName(const QString &, const QString &proposed, const QString &,
                         const QString &suffix) override
    {
        proposedNames.append(proposed);
        suffixes.append(suffix);
        return nextSaveName;
    }
    QStringList proposedNames;
    QStringList suffixes;
    QString nextSaveName;
};

// The item editor's side of attachments on a fresh database: one task, a folder for source files.
class AttachmentStore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testDb.detach();
        dm.setErrorLogPath(files.filePath(QStringLiteral("sql_error.log")));
        dm.connect(testDb.path(), QString::fromLatin1(TOvTestDatabase::User),
                   QString::fromLatin1(TOvTestDatabase::Password));
        store.setIconProvider([this](const QString &) {
            ++iconsRead;
            return QByteArray("ICON");
        });
        task = newTask();
    }

    qint64 newTask()
    {
        const qint64 id = dm.nextId();
        TOvTestDatabase::execWrite(
            dm.tr_w(),
            QStringLiteral("insert into tasks (id, id_parent, name, task_type) values (:id, :p, "
                           "'With attachments', 2)"),
            {{"id", id}, {"p", dm.rootTaskId()}});
        dm.tr_w().commit();
        return id;
    }

    QString sourceFile(const QString &name, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(files.filePath(name)).path());
        const QString path = files.filePath(name);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
        return path;
    }

    // Saves the list in one write transaction, as the item editor does.
    bool save(const TAttachmentList &list, qint64 taskId)
    {
        dm.tr_w().start();
        const bool changed = store.save(list, taskId, dm.tr_w());
        dm.tr_w().commit();
        return changed;
    }

    TAttachment *addFile(TAttachmentList &list, const QString &path, const QString &note = {})
    {
        TAttachment *a = list.append();
        a->setKindFlag(TAttachment::KindFile);
        a->setName(path);
        a->setNote(note);
        return a;
    }

    TAttachment *addLink(TAttachmentList &list, const QString &url)
    {
        TAttachment *a = list.append();
        a->setName(url);
        return a;
    }

    // id|name|kind|data|icon|note of every attachment of the task, in id order.
    QStringList rows(qint64 taskId)
    {
        TFbTransaction tr(dm.database(), TFbTransaction::readParams());
        tr.start();
        TFbQuery q(tr);
        q.execute(QStringLiteral(
                      "select a.id, a.name, a.kind, a.data, a.icon, a.note from attachments a join "
                      "task_attachments ta on ta.id_attachment = a.id where ta.id_task = :t order by a.id"),
                  {{"t", taskId}});
        QStringList out;
        while (q.next())
            out.append(
                QStringLiteral("%1|%2|%3|%4|%5|%6")
                    .arg(q.value(0).toLongLong())
                    .arg(q.value(1).toString())
                    .arg(q.value(2).toInt())
                    .arg(q.isNull(3) ? QStringLiteral("null") : QString::fromLatin1(q.value(3).toByteArray()))
                    .arg(q.isNull(4) ? QStringLiteral("null") : QString::fromLatin1(q.value(4).toByteArray()))
                    .arg(q.value(5).toString()));
        return out;
    }

    int count(const QString &table)
    {
        TFbTransaction tr(dm.database(), TFbTransaction::readParams());
        tr.start();
        return TFbQuery::scalar(tr, QStringLiteral("select count(*) from ") + table).toInt();
    }

    TOvTestDatabase testDb;
    QTemporaryDir files;
    TRecordingDialogs dialogs;
    TOvSession session;
    Tdm_db dm{dialogs, session};
    TOvAttachmentStore store{dm};
    int iconsRead = 0;
    qint64 task = 0;
};
} // namespace

TEST_F(AttachmentStore, NewEntriesAreStoredAndLoadBackUnchanged)
{
    TAttachmentList list;
    addFile(list, sourceFile(QStringLiteral("plan.txt"), "the plan"), QStringLiteral("read me"));
    addLink(list, QStringLiteral("https://example.org/x"))->setNote(QStringLiteral("site"));
    EXPECT_TRUE(save(list, task));

    TAttachmentList loaded;
    loaded.append(); // loading replaces what was there
    store.load(loaded, task);
    ASSERT_EQ(loaded.count(), 2);
    const TAttachment *file = loaded.at(0)->isFile() ? loaded.at(0) : loaded.at(1);
    const TAttachment *link = loaded.at(0)->isFile() ? loaded.at(1) : loaded.at(0);
    EXPECT_EQ(file->name(), QStringLiteral("plan.txt"));
    EXPECT_EQ(file->icon(), QByteArray("ICON"));
    EXPECT_EQ(file->note(), QStringLiteral("read me"));
    EXPECT_GT(file->id(), 0);
    EXPECT_EQ(link->name(), QStringLiteral("https://example.org/x"));
    EXPECT_EQ(link->kindFlag(), TAttachment::KindLink);
    EXPECT_TRUE(link->icon().isEmpty());
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(loaded.at(i)->state(), TAttachment::StateUnchanged);
    // Nothing changed: nothing is written.
    const QStringList before = rows(task);
    EXPECT_FALSE(save(loaded, task));
    EXPECT_EQ(rows(task), before);
}

TEST_F(AttachmentStore, EditingTheRemarkOfAStoredFileOnlyUpdatesTheNote)
{
    const QString source = sourceFile(QStringLiteral("plan.txt"), "the plan");
    TAttachmentList list;
    addFile(list, source);
    save(list, task);
    QFile::remove(source); // the file is not read again
    const int iconsBefore = iconsRead;

    store.load(list, task);
    list.at(0)->setNote(QStringLiteral("new remark"));
    EXPECT_TRUE(save(list, task));
    const QStringList stored = rows(task);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_TRUE(stored[0].endsWith(QStringLiteral("|plan.txt|2|the plan|ICON|new remark")))
        << stored[0].toStdString();
    EXPECT_EQ(iconsRead, iconsBefore);
}

TEST_F(AttachmentStore, ChangingAStoredLinkRewritesTheWholeRow)
{
    // A row that was a file before: rewritten as a link, it keeps no bytes and no icon.
    TAttachmentList list;
    addFile(list, sourceFile(QStringLiteral("plan.txt"), "the plan"));
    save(list, task);
    store.load(list, task);
    TAttachment *a = list.at(0);
    a->setKindFlag(TAttachment::KindLink);
    a->setName(QStringLiteral("https://example.org/new"));
    ASSERT_EQ(a->state(), TAttachment::StateChanged);
    save(list, task);
    const QStringList stored = rows(task);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0], QStringLiteral("%1|https://example.org/new|1|null|null|").arg(a->id()));
}

TEST_F(AttachmentStore, AddingAndDeletingBeforeSavingWritesNothing)
{
    TAttachmentList list;
    addFile(list, sourceFile(QStringLiteral("plan.txt"), "x"));
    addLink(list, QStringLiteral("https://example.org"));
    list.deleteAt(1);
    list.deleteAt(0);
    EXPECT_EQ(list.count(), 0);
    EXPECT_FALSE(save(list, task));
    EXPECT_EQ(count(QStringLiteral("attachments")), 0);
}

TEST_F(AttachmentStore, DeletingAStoredOneRemovesBothRows)
{
    TAttachmentList list;
    addLink(list, QStringLiteral("https://example.org/a"));
    addLink(list, QStringLiteral("https://example.org/b"));
    save(list, task);
    store.load(list, task);
    ASSERT_EQ(count(QStringLiteral("task_attachments")), 2);
    list.deleteAt(0);
    EXPECT_TRUE(save(list, task));
    EXPECT_EQ(count(QStringLiteral("attachments")), 1);
    EXPECT_EQ(count(QStringLiteral("task_attachments")), 1);
}

TEST_F(AttachmentStore, AMissingOrTooLargeNewFileIsSkipped)
{
    store.setMaxAttachmentMb(1);
    TAttachmentList list;
    addFile(list, files.filePath(QStringLiteral("gone.txt")));
    addFile(list, sourceFile(QStringLiteral("big.bin"), QByteArray(1048577, 'b')));
    addFile(list, sourceFile(QStringLiteral("exact.bin"), QByteArray(1048576, 'e')));
    EXPECT_FALSE(list.checkFiles());
    save(list, task);
    const QStringList stored = rows(task);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_TRUE(stored[0].contains(QStringLiteral("|exact.bin|2|")));
}

TEST_F(AttachmentStore, ACopyStoresEveryFileAgainUnderNewIds)
{
    // Two stored files of the same name (from different folders) and a link.
    TAttachmentList list;
    addFile(list, sourceFile(QStringLiteral("a/report.txt"), "first report"));
    addFile(list, sourceFile(QStringLiteral("b/report.txt"), "second report"));
    addLink(list, QStringLiteral("https://example.org/c"));
    addLink(list, QStringLiteral("https://example.org/deleted"));
    save(list, task);
    const QStringList original = rows(task);
    ASSERT_EQ(original.size(), 4);

    store.load(list, task);
    list.deleteAt(3); // deleted in the editor before copying: the copy must not bring it back
    QTemporaryDir temp;
    store.makeNew(list, temp.path());
    ASSERT_EQ(list.count(), 3);
    for (int i = 0; i < list.count(); ++i) {
        EXPECT_EQ(list.at(i)->id(), -1);
        EXPECT_EQ(list.at(i)->state(), TAttachment::StateNew);
    }
    EXPECT_TRUE(list.checkFiles());
    EXPECT_TRUE(list.at(0)->name().startsWith(temp.path()));

    const qint64 copy = newTask();
    save(list, copy);
    const QStringList copied = rows(copy);
    ASSERT_EQ(copied.size(), 3);
    QStringList contents;
    for (const QString &row : copied) {
        EXPECT_FALSE(original.contains(row)); // new ids
        contents.append(row.section(QLatin1Char('|'), 1, 3));
    }
    contents.sort();
    EXPECT_EQ(contents, (QStringList{QStringLiteral("https://example.org/c|1|null"),
                                     QStringLiteral("report.txt|2|first report"),
                                     QStringLiteral("report.txt|2|second report")}));
    EXPECT_EQ(rows(task), original);
}

TEST_F(AttachmentStore, FilesAndLinksAreStoredSavedAndOpenedSafely)
{
    QTemporaryDir sources;
    const QString source = sources.filePath(QStringLiteral("plan.txt"));
    {
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the plan");
    }
    const qint64 fileId = dm.nextId();
    const qint64 linkId = dm.nextId();
    ASSERT_TRUE(store.storeAttachment(fileId, task, dm.tr_w(), QStringLiteral("note"), source,
                                      TOvAttachmentStore::AttachmentFile));
    ASSERT_TRUE(store.storeAttachment(linkId, task, dm.tr_w(), QString(),
                                      QStringLiteral("https://example.org/spec"),
                                      TOvAttachmentStore::AttachmentLink));
    EXPECT_FALSE(store.storeAttachment(dm.nextId(), task, dm.tr_w(), QString(),
                                       sources.filePath(QStringLiteral("missing")),
                                       TOvAttachmentStore::AttachmentFile));
    store.setMaxAttachmentMb(0);
    EXPECT_FALSE(store.storeAttachment(dm.nextId(), task, dm.tr_w(), QString(), source,
                                       TOvAttachmentStore::AttachmentFile));
    dm.tr_w().commit();
    dm.tr_r().commit();
    dm.tr_r().start();
    EXPECT_EQ(TFbQuery::scalar(dm.tr_r(), QStringLiteral("select count(*) from attachments")).toInt(), 2);

    QTemporaryDir target;
    const QString saved = store.saveAttachment(fileId, target.path());
    EXPECT_EQ(saved, target.filePath(QStringLiteral("plan.txt")));
    QFile f(saved);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("the plan"));
    EXPECT_TRUE(store.saveAttachment(linkId, target.path()).isEmpty()); // a link has no data

    // Without a folder the user is asked; cancelling writes nothing.
    EXPECT_TRUE(store.saveAttachment(fileId).isEmpty());
    EXPECT_EQ(dialogs.proposedNames, QStringList{QStringLiteral("plan.txt")});
    EXPECT_EQ(dialogs.suffixes, QStringList{QStringLiteral("txt")});

    QStringList opened;
    store.setUrlOpener([&](const QString &url) {
        opened.append(url);
        return true;
    });
    EXPECT_EQ(store.openAttachment(linkId), QStringLiteral("https://example.org/spec"));
    const QString copy = store.openAttachment(fileId);
    EXPECT_EQ(copy, QDir(QDir::tempPath()).filePath(QStringLiteral("plan.txt")));
    EXPECT_EQ(opened.size(), 2);
    QFile::remove(copy);
}

TEST(AttachmentStoreNames, StoredNamesCannotLeaveTheTargetFolder)
{
    struct Case
    {
        const char *stored, *safe;
    } cases[] = {
        {"report.pdf", "report.pdf"}, {"../../etc/passwd", "passwd"}, {"..\\..\\boot.ini", "boot.ini"},
        {"/abs/path/x.doc", "x.doc"}, {"..", "attachment"},           {"", "attachment"},
        {"dir/", "attachment"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TOvAttachmentStore::safeFileName(QString::fromUtf8(c.stored)), QString::fromUtf8(c.safe))
            << c.stored;
}
