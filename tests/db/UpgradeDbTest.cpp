#include "tests/db/UpgradeTestSupport.h"

#include "data/OvDbUpgrader.h"
#include "data/dm_dm_u.h"
#include "fb/FbBlob.h"
#include "fb/FbDatabase.h"
#include "tests/support/OvGTest.h"
#include "tests/support/OvSchemaSnapshot.h"
#include "tests/support/OvTestDatabase.h"
#include "tests/support/OvUpgradeFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace UpgradeTest;

namespace {
const QString User = QString::fromLatin1(TOvTestDatabase::User);
const QString Password = QString::fromLatin1(TOvTestDatabase::Password);

const QString OlderQuestion =
    QStringLiteral("Database has older version than client application \nDo you want to update database "
                   "now?(WARNING!!! You should "
                   "close the application on all other computers in your local network.)");
const QString NewerError = QStringLiteral("The Database has newer version than client application.\nYou need "
                                          "to update you application to the newest "
                                          "version.");
const QString MoreConnections = QStringLiteral("There is more than one connection to this database.\nBefore "
                                               "updating other users heve to close applications.");
const QString UpdateErrorHead =
    QStringLiteral("Error while updating database.\n----------------------------------\n");
const QString BackupErrorHead =
    QStringLiteral("Error while backuping database.\n---------------------------\n");

QList<int> range(int first, int last)
{
    QList<int> values;
    for (int v = first; v <= last; ++v)
        values << v;
    return values;
}

// Equal line lists, reporting the lines that differ.
void expectSameLines(const QStringList &actual, const QStringList &expected)
{
    for (const QString &line : OvSchemaSnapshot::missingFrom(expected, actual))
        ADD_FAILURE() << "missing: " << line.toStdString();
    for (const QString &line : OvSchemaSnapshot::missingFrom(actual, expected))
        ADD_FAILURE() << "unexpected: " << line.toStdString();
    if (actual.size() != expected.size()) {
        for (const QString &line : QSet<QString>(actual.cbegin(), actual.cend()))
            EXPECT_EQ(actual.count(line), expected.count(line)) << line.toStdString();
    }
}

// The schema of a new database, read from a copy: the shared template itself is never attached,
// since an embedded attachment locks the file against the other test processes.
QStringList freshSchema()
{
    QTemporaryDir scratch;
    TFbDatabase fresh;
    fresh.attach(TOvTestDatabase::copyTemplate(scratch.path(), QStringLiteral("fresh.gdb")), User, Password);
    return OvSchemaSnapshot::metadata(fresh);
}

// A copy of the version-1 fixture in a folder of its own, and the client's database module.
class UpgradeDb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = OvUpgradeFixture::copyVersion1(dir.path());
    }

    TFbDatabase &attached()
    {
        side = std::make_unique<TFbDatabase>();
        side->attach(path, User, Password);
        return *side;
    }
    void detach() { side.reset(); }

    QStringList schema()
    {
        TFbDatabase db;
        db.attach(path, User, Password);
        return OvSchemaSnapshot::metadata(db);
    }

    QStringList backups() const
    {
        return QDir(dir.path()).entryList({QStringLiteral("backup_*")}, QDir::Files | QDir::Dirs);
    }

    TOvDbUpgrader &upgrader(TOvProgress *progress = nullptr)
    {
        m_upgrader = std::make_unique<TOvDbUpgrader>(dm, dialogs, progress);
        m_upgrader->setAnnouncePause(0);
        m_upgrader->setBeforeStepHook([this](int version) {
            steps << version;
            if (beforeStep)
                beforeStep(version);
        });
        return *m_upgrader;
    }

    QTemporaryDir dir;
    QString path;
    TScriptedDialogs dialogs;
    TOvSession session;
    Tdm_db dm{dialogs, session};
    std::unique_ptr<TFbDatabase> side;
    QList<int> steps;
    std::function<void(int)> beforeStep;

private:
    std::unique_ptr<TOvDbUpgrader> m_upgrader;
};
} // namespace

TEST_F(UpgradeDb, VersionOneBecomesTheSchemaOfANewDatabaseAndKeepsItsData)
{
    TOldContent old = fillVersion1(attached());
    detach();
    // Comments came with version 8: a client of that version writes two.
    beforeStep = [&](int version) {
        if (version == 9) {
            addComments(attached(), old);
            detach();
        }
    };

    dm.connect(path, User, Password);
    TRecordingProgress progress;
    TOvDbUpgrader &up = upgrader(&progress);
    bool saved = false;
    ASSERT_TRUE(up.checkVersion([&] { saved = true; }))
        << dialogs.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(saved);
    EXPECT_EQ(dialogs.questions, QStringList{OlderQuestion});
    EXPECT_TRUE(dialogs.errors.isEmpty());
    EXPECT_EQ(dialogs.busy, (QStringList{QStringLiteral("Backing up database..."),
                                         QStringLiteral("Updating database...")}));
    EXPECT_EQ(dialogs.hidden, 2);
    EXPECT_EQ(steps, range(2, 22));
    ASSERT_TRUE(dm.isConnected());
    EXPECT_EQ(up.databaseVersion(), 22);

    // The backup of the state before the upgrade lies beside the database.
    const QFileInfo backup(up.lastBackupFile());
    EXPECT_TRUE(backup.isFile());
    EXPECT_EQ(backup.absolutePath(), QFileInfo(path).absolutePath());
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^backup_\d{4}(_\d\d){5}\.gbk$)"))
                    .match(backup.fileName())
                    .hasMatch())
        << backup.fileName().toStdString();

    // Version 19 went through every note, plain note and comment once.
    EXPECT_EQ(progress.title, QStringLiteral("Convert database data"));
    EXPECT_EQ(progress.text, QStringLiteral("The database is being updated..."));
    const int converted = int(old.notes.size() + old.plainNotes.size() + old.comments.size());
    EXPECT_EQ(progress.maximum, converted);
    EXPECT_EQ(progress.steps, converted);
    EXPECT_EQ(progress.finishes, 1);
    dm.disconnect();

    expectSchemaOfANewDatabase(schema(), freshSchema());

    TFbDatabase &db = attached(); // reads through the compression of sub type -15
    TOldContent now;
    snapshotRows(db, now);
    EXPECT_EQ(now.taskRows, old.taskRows) << "every item with its change date";
    EXPECT_EQ(now.effective, old.effective);
    EXPECT_EQ(now.resources, old.resources);
    EXPECT_EQ(now.memberships, old.memberships);
    EXPECT_EQ(now.assignments, old.assignments);
    // Every right stays; the Unlimited group adds its five rights on the root.
    EXPECT_TRUE(OvSchemaSnapshot::missingFrom(old.rights, now.rights).isEmpty());
    EXPECT_EQ(rows(db, QStringLiteral(
                           "select g.name, count(*) from task_ag a join access_groups g on g.id = a.id_ag "
                           "where a.id_ag = 3 and a.id_task = (select id_root from get_roottask_id) "
                           "and a.is_data = 1 group by g.name")),
              QStringList{QStringLiteral("Unlimited|5")});
    EXPECT_EQ(now.rights.size(), old.rights.size() + 5);

    for (auto it = old.notes.cbegin(); it != old.notes.cend(); ++it) {
        const QVariantMap id{{"id", it.key()}};
        EXPECT_EQ(scalar(db, QStringLiteral("select note from tasks where id=:id"), id).toByteArray(),
                  it.value());
        EXPECT_EQ(scalar(db, QStringLiteral("select note_plain from tasks where id=:id"), id).toByteArray(),
                  rtfToPlainText(it.value()).toUtf8());
    }
    for (auto it = old.plainNotes.cbegin(); it != old.plainNotes.cend(); ++it) {
        const QVariantMap id{{"id", it.key()}};
        EXPECT_FALSE(scalar(db, QStringLiteral("select note from tasks where id=:id"), id).isValid());
        EXPECT_EQ(scalar(db, QStringLiteral("select note_plain from tasks where id=:id"), id).toByteArray(),
                  it.value().toUtf8());
    }
    for (auto it = old.comments.cbegin(); it != old.comments.cend(); ++it) {
        EXPECT_EQ(scalar(db, QStringLiteral("select comment_text from mv_task_comments where id_task=:id"),
                         {{"id", it.key()}})
                      .toByteArray(),
                  it.value());
    }
    // Each save of the old history is one history row of the administrator, at its first time.
    EXPECT_EQ(scalar(db, QStringLiteral("select count(*) from task_log where id_resource = 2")).toInt(),
              old.historySaves);
    EXPECT_EQ(rows(db, QStringLiteral("select l.date_modified, s.field_name, s.description from task_log l "
                                      "join task_log_s s on s.id_task_log = l.id where l.id_task = %1 "
                                      "and l.id_resource = 2 order by l.date_modified, s.field_name")
                           .arg(old.tasks.at(0))),
              (QStringList{QStringLiteral("2011-03-01T10:00:01.000|name|Task 1"),
                           QStringLiteral("2011-03-01T10:00:01.000|priority|High"),
                           QStringLiteral("2011-03-02T09:00:00.000|complete|50")}));
    // Rows the steps created have identifiers of their own, above the built-in ones.
    EXPECT_EQ(rows(db, QStringLiteral("select g.name, count(*) from statuses s join status_groups g "
                                      "on g.id = s.id_status_group where g.id > 1000 group by g.name")),
              QStringList{QStringLiteral("Default|6")});
    EXPECT_EQ(rows(db, QStringLiteral("select task_log_fn from event_types where id > 1000 order by id")),
              (QStringList{QStringLiteral("attachment"), QStringLiteral("comment")}));
    EXPECT_EQ(scalar(db, QStringLiteral("select count(*) from event_types")).toInt(), 16);
    EXPECT_EQ(rows(db, QStringLiteral("select name, note from mv_attachments")),
              QStringList{QStringLiteral("http://example.org/spec|")});
    // Every view reads its rows, notes included.
    for (const QString &view :
         rows(db, QStringLiteral(
                      "select trim(rdb$relation_name) from rdb$relations where rdb$view_blr is not null "
                      "and coalesce(rdb$system_flag, 0) = 0"))) {
        EXPECT_NO_THROW(rows(db, QStringLiteral("select * from %1").arg(view))) << view.toStdString();
    }
    EXPECT_NO_THROW(exec(db, QStringLiteral("execute procedure sp_post_ib_event('db_update')")));
    EXPECT_FALSE(
        scalar(db, QStringLiteral("select data from db_prop where name='meta_upgrade_step'")).isValid());
}

TEST_F(UpgradeDb, VersionEighteenConvertsNotesAndCommentsAndRunsTheLastSteps)
{
    TOldContent old = fillVersion1(attached());
    detach();
    TOvDbUpgrader::runSteps(path, User, Password, 1, 18);
    TFbDatabase &db = attached();
    db.setBlobCompression(false);
    addComments(db, old);
    // A note a client already compressed stays as it is.
    const QByteArray done = rtf(QStringLiteral("Compressed before"));
    const qint64 compressedTask = old.tasks.at(2);
    exec(db, QStringLiteral("update tasks set note=:n, note_plain=:p where id=:id"),
         {{"n", FbBlob::compress(done)},
          {"p", FbBlob::compress(QByteArrayLiteral("Compressed before"))},
          {"id", compressedTask}});
    old.notes[compressedTask] = done;
    snapshotRows(db, old);
    detach();

    dm.connect(path, User, Password);
    TRecordingProgress progress;
    TOvDbUpgrader &up = upgrader(&progress);
    ASSERT_TRUE(up.checkVersion()) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(steps, range(19, 22));
    EXPECT_EQ(up.databaseVersion(), 22);
    EXPECT_EQ(progress.maximum, int(old.notes.size() + old.plainNotes.size() + old.comments.size()));
    dm.disconnect();

    expectSchemaOfANewDatabase(schema(), freshSchema());
    TFbDatabase &after = attached();
    TOldContent now;
    snapshotRows(after, now);
    EXPECT_EQ(now.taskRows, old.taskRows) << "converting the notes changes no task's change date";
    for (auto it = old.notes.cbegin(); it != old.notes.cend(); ++it) {
        const QVariantMap id{{"id", it.key()}};
        EXPECT_EQ(scalar(after, QStringLiteral("select note from tasks where id=:id"), id).toByteArray(),
                  it.value());
        EXPECT_EQ(
            scalar(after, QStringLiteral("select note_plain from tasks where id=:id"), id).toByteArray(),
            rtfToPlainText(it.value()).toUtf8());
    }
    for (auto it = old.comments.cbegin(); it != old.comments.cend(); ++it) {
        EXPECT_EQ(scalar(after, QStringLiteral("select comment_text from mv_task_comments where id_task=:id"),
                         {{"id", it.key()}})
                      .toByteArray(),
                  it.value());
    }
}

TEST_F(UpgradeDb, NewerDatabaseIsRefusedUnchanged)
{
    path = TOvTestDatabase::copyTemplate(dir.path(), QStringLiteral("newer.gdb"));
    exec(attached(), QStringLiteral("update db_prop set data='23' where name='meta_version'"));
    detach();
    dm.connect(path, User, Password);
    TOvDbUpgrader &up = upgrader();
    bool saved = false;
    EXPECT_FALSE(up.checkVersion([&] { saved = true; }));
    EXPECT_TRUE(saved) << "a refusal still keeps the settings";
    EXPECT_EQ(dialogs.errors, QStringList{NewerError});
    EXPECT_TRUE(dialogs.questions.isEmpty());
    EXPECT_EQ(up.databaseVersion(), 23);
    EXPECT_TRUE(backups().isEmpty());
}

TEST_F(UpgradeDb, CurrentDatabaseGoesOnAndDeclinedUpgradeChangesNothing)
{
    const QString current = TOvTestDatabase::copyTemplate(dir.path(), QStringLiteral("current.gdb"));
    dm.connect(current, User, Password);
    bool saved = false;
    EXPECT_TRUE(upgrader().checkVersion([&] { saved = true; }));
    EXPECT_TRUE(saved);
    EXPECT_TRUE(dialogs.questions.isEmpty());
    EXPECT_TRUE(dialogs.errors.isEmpty());
    dm.disconnect();

    const QStringList before = schema();
    dm.connect(path, User, Password);
    dialogs.confirmAnswer = false;
    saved = false;
    EXPECT_FALSE(upgrader().checkVersion([&] { saved = true; }));
    EXPECT_TRUE(saved) << "declining still keeps the settings";
    EXPECT_EQ(dialogs.questions, QStringList{OlderQuestion});
    EXPECT_TRUE(steps.isEmpty());
    EXPECT_TRUE(backups().isEmpty());
    dm.disconnect();
    EXPECT_EQ(schema(), before);
}

TEST_F(UpgradeDb, WithoutAConnectionNothingIsAskedOrUpgraded)
{
    EXPECT_FALSE(upgrader().checkVersion());
    EXPECT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.questions.isEmpty());
    EXPECT_FALSE(upgrader().upgrade(0));
    EXPECT_TRUE(steps.isEmpty());
}

// A version that is missing or no number is refused before anything is asked or changed.
class UpgradeBadVersion : public UpgradeDb, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(UpgradeBadVersion, IsRefusedWithAClearMessage)
{
    const QString value = QString::fromUtf8(GetParam());
    if (value == QLatin1String("<missing>"))
        exec(attached(), QStringLiteral("delete from db_prop where name='meta_version'"));
    else
        exec(attached(), QStringLiteral("update db_prop set data=:v where name='meta_version'"),
             {{"v", value}});
    detach();
    const QStringList before = schema();
    dm.connect(path, User, Password);
    bool saved = false;
    EXPECT_FALSE(upgrader().checkVersion([&] { saved = true; }));
    EXPECT_FALSE(saved) << "an error skips saving the settings";
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors.first().contains(QLatin1String("schema version")))
        << dialogs.errors.first().toStdString();
    EXPECT_TRUE(dialogs.questions.isEmpty());
    EXPECT_TRUE(steps.isEmpty());
    EXPECT_TRUE(backups().isEmpty());
    dm.disconnect();
    EXPECT_EQ(schema(), before);
}

INSTANTIATE_TEST_SUITE_P(Versions, UpgradeBadVersion,
                         ::testing::Values("<missing>", "", "abc", "0", "-3", "2x", "1.5"));

TEST_F(UpgradeDb, FailingStepLeavesTheEarlierStepsAndTheNextStartContinues)
{
    // Something in the way of step 10: a table of the name it creates.
    bool blocked = false;
    beforeStep = [&](int version) {
        if (version == 10 && !blocked) {
            blocked = true;
            exec(attached(), QStringLiteral("create table status_groups (x integer)"));
            detach();
        }
    };
    dm.connect(path, User, Password);
    bool saved = false;
    EXPECT_FALSE(upgrader().checkVersion([&] { saved = true; }));
    EXPECT_TRUE(saved) << "a failed upgrade was reported, not thrown: the settings are kept";
    ASSERT_EQ(dialogs.errors.size(), 1);
    const QString error = dialogs.errors.first();
    EXPECT_TRUE(error.startsWith(UpdateErrorHead)) << error.toStdString();
    EXPECT_TRUE(error.contains(QLatin1String("\n'CREATE TABLE STATUS_GROUPS ("))) << error.toStdString();
    EXPECT_EQ(steps, range(2, 10));
    ASSERT_TRUE(dm.isConnected()) << "the client reconnects after a failed step";
    TOvDbUpgrader &up = upgrader();
    EXPECT_EQ(up.databaseVersion(), 9);
    dm.disconnect();

    // Steps up to 9 stay; step 10 got as far as its first committed statements.
    TFbDatabase &db = attached();
    EXPECT_EQ(scalar(db, QStringLiteral(
                             "select count(*) from rdb$relations where rdb$relation_name='TASK_COMMENTS'"))
                  .toInt(),
              1);
    EXPECT_EQ(
        scalar(db, QStringLiteral("select count(*) from event_types where task_log_fn='comment'")).toInt(),
        1);
    EXPECT_EQ(
        scalar(db, QStringLiteral("select count(*) from rdb$fields where rdb$field_name='D_COLOR'")).toInt(),
        1);
    EXPECT_TRUE(scalar(db, QStringLiteral("select data from db_prop where name='meta_upgrade_step'"))
                    .toString()
                    .startsWith(QLatin1String("10:")));
    exec(db, QStringLiteral("drop table status_groups"));
    detach();

    // The next start carries on with step 10 after what it already did.
    steps.clear();
    dialogs.errors.clear();
    dm.connect(path, User, Password);
    EXPECT_TRUE(upgrader().checkVersion()) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(steps, range(10, 22));
    dm.disconnect();
    expectSchemaOfANewDatabase(schema(), freshSchema());
}

TEST_F(UpgradeDb, StrayAttachmentDuringTheStepsStopsTheUpgradeWithoutDamage)
{
    TOldContent old = fillVersion1(attached());
    detach();
    // Another client attaches while the steps run and holds locks on the statuses that step 10
    // moves into their group.
    TFbDatabase stray;
    std::unique_ptr<TFbTransaction> strayWork;
    beforeStep = [&](int version) {
        if (version == 10 && !stray.isConnected() && !strayWork) {
            stray.attach(path, User, Password);
            strayWork = std::make_unique<TFbTransaction>(stray, TFbTransaction::writeParams());
            strayWork->start();
            TFbQuery query(*strayWork);
            query.execute(QStringLiteral("update statuses set name = name"));
        }
    };
    dm.connect(path, User, Password);
    EXPECT_FALSE(upgrader().checkVersion());
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors.first().startsWith(UpdateErrorHead)) << dialogs.errors.first().toStdString();
    EXPECT_EQ(upgrader().databaseVersion(), 9);
    // The other client's lock fails the step at once (no waiting) at the statement that meets it.
    EXPECT_TRUE(dialogs.errors.first().contains(QLatin1String("update conflicts with concurrent update")))
        << dialogs.errors.first().toStdString();
    EXPECT_TRUE(dialogs.errors.first().endsWith(QLatin1String("\n'EXECUTE PROCEDURE SP_SET_DEFAULT_SG'")));
    dm.disconnect();
    strayWork->rollback();
    stray.detach();

    // Once the other client lets go the upgrade completes, with the data as it was; a client that
    // only sits attached meanwhile is no obstacle.
    TFbDatabase idle;
    beforeStep = [&](int version) {
        if (version == 12)
            idle.attach(path, User, Password);
    };
    dialogs.errors.clear();
    dm.connect(path, User, Password);
    EXPECT_TRUE(upgrader().checkVersion()) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(idle.isConnected());
    idle.detach();
    dm.disconnect();
    expectSchemaOfANewDatabase(schema(), freshSchema());
    TOldContent now;
    snapshotRows(attached(), now);
    EXPECT_EQ(now.taskRows, old.taskRows);
    EXPECT_EQ(rows(attached(), QStringLiteral("select id, name, follow from statuses order by id")).size(),
              6);
}

TEST_F(UpgradeDb, BackupThatCannotBeWrittenRefusesTheUpgradeAndChangesNothing)
{
    fillVersion1(attached());
    detach();
    TFbDatabase &before = attached();
    const QStringList schemaBefore = OvSchemaSnapshot::metadata(before);
    const QStringList dataBefore = OvSchemaSnapshot::data(before);
    detach();

    // Where the backup file would go there is a folder.
    const QDateTime now(QDate(2024, 1, 2), QTime(3, 4, 5));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("backup_2024_01_02_03_04_05.gbk")));
    dm.connect(path, User, Password);
    TOvDbUpgrader &up = upgrader();
    up.setClock([&] { return now; });
    EXPECT_FALSE(up.checkVersion());
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors.first().startsWith(BackupErrorHead)) << dialogs.errors.first().toStdString();
    EXPECT_GT(dialogs.errors.first().size(), BackupErrorHead.size()) << "the service's error follows";
    EXPECT_TRUE(steps.isEmpty());
    EXPECT_EQ(up.databaseVersion(), 1);
    dm.disconnect();

    TFbDatabase &after = attached();
    expectSameLines(OvSchemaSnapshot::metadata(after), schemaBefore);
    expectSameLines(OvSchemaSnapshot::data(after), dataBefore);
}

TEST_F(UpgradeDb, BackupRestoresWithGbakIntoAnEqualDatabase)
{
    fillVersion1(attached());
    detach();
    dm.connect(path, User, Password);
    const QDateTime now(QDate(2023, 12, 31), QTime(23, 59, 58));
    TOvDbUpgrader &up = upgrader();
    up.setClock([&] { return now; });
    const QString backup = up.backup();
    dm.disconnect();
    EXPECT_EQ(backup, dir.filePath(QStringLiteral("backup_2023_12_31_23_59_58.gbk")));
    ASSERT_TRUE(QFileInfo(backup).isFile());

    const QString restored = dir.filePath(QStringLiteral("restored.gdb"));
    QProcess gbak;
    gbak.start(QStringLiteral("gbak"), {QStringLiteral("-c"), backup, restored, QStringLiteral("-user"), User,
                                        QStringLiteral("-password"), Password});
    ASSERT_TRUE(gbak.waitForFinished(120000));
    ASSERT_EQ(gbak.exitCode(), 0) << gbak.readAllStandardError().toStdString();

    TFbDatabase &original = attached();
    TFbDatabase copy;
    copy.attach(restored, User, Password);
    expectSameLines(OvSchemaSnapshot::metadata(copy), OvSchemaSnapshot::metadata(original));
    expectSameLines(OvSchemaSnapshot::data(copy), OvSchemaSnapshot::data(original));
}

TEST_F(UpgradeDb, AnotherConnectionAsksToRetryOrAbort)
{
    dm.connect(path, User, Password);
    TFbDatabase &other = attached();
    ASSERT_FALSE(dm.isSoleConnection());
    dialogs.retryAnswers = {TOvDialogs::TRetryAnswer::Retry, TOvDialogs::TRetryAnswer::Abort};
    EXPECT_FALSE(upgrader().checkVersion());
    EXPECT_EQ(dialogs.retries, (QStringList{MoreConnections, MoreConnections}));
    EXPECT_TRUE(steps.isEmpty());
    EXPECT_TRUE(backups().isEmpty());
    EXPECT_EQ(upgrader().databaseVersion(), 1);

    // The other user closes the program while the message is shown; Retry then goes on.
    dialogs.retries.clear();
    dialogs.retryAnswers = {TOvDialogs::TRetryAnswer::Retry};
    dialogs.onRetry = [&] { other.detach(); };
    EXPECT_TRUE(upgrader().checkVersion()) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(dialogs.retries, QStringList{MoreConnections});
    EXPECT_EQ(upgrader().databaseVersion(), 22);
}

TEST_F(UpgradeDb, StrayStatementOnAViewAStepDropsStopsTheStep)
{
    // Another client has the status list open while step 10 replaces it.
    TFbDatabase stray;
    std::unique_ptr<TFbTransaction> strayRead;
    std::unique_ptr<TFbQuery> strayQuery;
    bool opened = false;
    beforeStep = [&](int version) {
        if (version == 10 && !opened) {
            opened = true;
            stray.attach(path, User, Password);
            strayRead = std::make_unique<TFbTransaction>(stray, TFbTransaction::readParams());
            strayRead->start();
            strayQuery = std::make_unique<TFbQuery>(*strayRead);
            strayQuery->execute(QStringLiteral("select * from mv_statuses"));
        }
    };
    dm.connect(path, User, Password);
    EXPECT_FALSE(upgrader().checkVersion());
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors.first().contains(QLatin1String("is in use")))
        << dialogs.errors.first().toStdString();
    EXPECT_TRUE(dialogs.errors.first().endsWith(QLatin1String("\n'DROP VIEW MV_STATUSES'")));
    EXPECT_EQ(upgrader().databaseVersion(), 9);
    dm.disconnect();

    strayQuery.reset();
    strayRead.reset();
    stray.detach();
    dialogs.errors.clear();
    dm.connect(path, User, Password);
    EXPECT_TRUE(upgrader().checkVersion()) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
    dm.disconnect();
    expectSchemaOfANewDatabase(schema(), freshSchema());
}
