#include "data/OvDbUpgrader.h"

#include "data/DbScripts.h"
#include "data/OvDialogs.h"
#include "data/OvRtf.h"
#include "data/dm_dm_u.h"
#include "fb/FbBlob.h"
#include "fb/FbConnectionString.h"
#include "fb/FbQuery.h"
#include "fb/FbScriptRunner.h"
#include "fb/FbService.h"

#include <QDateTime>
#include <QEventLoop>
#include <QTimer>

#include <optional>

namespace {
const QString NewerText = QStringLiteral("The Database has newer version than client application.\nYou need "
                                         "to update you application to the newest "
                                         "version.");
const QString OlderQuestion =
    QStringLiteral("Database has older version than client application \nDo you want to update database "
                   "now?(WARNING!!! You should "
                   "close the application on all other computers in your local network.)");
const QString MoreConnectionsText =
    QStringLiteral("There is more than one connection to this database.\nBefore updating other users heve to "
                   "close applications.");
const QString BackupErrorText =
    QStringLiteral("Error while backuping database.\n") + QString(27, QLatin1Char('-')) + QLatin1Char('\n');
const QString UpdateErrorText =
    QStringLiteral("Error while updating database.\n") + QString(34, QLatin1Char('-')) + QLatin1Char('\n');
const QString BackingUpText = QStringLiteral("Backing up database...");
const QString UpdatingText = QStringLiteral("Updating database...");
const QString ConvertTitle = QStringLiteral("Convert database data");
const QString ConvertText = QStringLiteral("The database is being updated...");
const QString StepMarker = QStringLiteral("meta_upgrade_step");
const QString ModDateTrigger = QStringLiteral("TASKS_AU0_MOD_DATE");

// Lets the event loop run while waiting, so the window stays painted.
void pause(int milliseconds)
{
    if (milliseconds <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// The schema version as stored; throws when it is missing or no version number.
int storedVersion(TFbTransaction &transaction)
{
    TFbQuery query(transaction);
    query.execute(QStringLiteral("select data from db_prop where name='meta_version'"));
    if (!query.next())
        throw TOvError(QStringLiteral("The database holds no schema version ('meta_version' is missing from "
                                      "DB_PROP): it was not made by this program"));
    const QString text = query.value(0).toString().trimmed();
    bool ok = false;
    const int version = text.toInt(&ok);
    if (!ok || version < 1)
        throw TOvError(
            QStringLiteral("The schema version of the database ('%1') is not a version number").arg(text));
    return version;
}

// How far an interrupted run of this step got: the running number of its last committed
// statement, 0 when it has not started.
int resumePoint(const QString &connection, const QString &user, const QString &password, int version)
{
    TFbDatabase db;
    db.attach(connection, user, password);
    TFbTransaction transaction(db, TFbTransaction::readParams());
    transaction.start();
    const QString marker =
        TFbQuery::scalar(transaction, QStringLiteral("select data from db_prop where name=:name"),
                         {{"name", StepMarker}})
            .toString();
    transaction.commit();
    db.detach();
    const QStringList parts = marker.split(QLatin1Char(':'));
    if (parts.size() != 2 || parts.at(0).toInt() != version)
        return 0;
    return std::max(0, parts.at(1).toInt());
}

// A step is complete when the database carries its version; then its marker goes.
void finishStep(const QString &connection, const QString &user, const QString &password, int version)
{
    TFbDatabase db;
    db.attach(connection, user, password);
    TFbTransaction transaction(db, TFbTransaction::writeParams());
    transaction.start();
    const int reached = storedVersion(transaction);
    if (reached != version)
        throw TOvError(QStringLiteral("The step to schema version %1 ended with the database at version %2")
                           .arg(version)
                           .arg(reached));
    TFbQuery query(transaction);
    query.execute(QStringLiteral("delete from db_prop where name=:name"), {{"name", StepMarker}});
    transaction.commit();
    db.detach();
}

void runStepScript(const QString &connection, const QString &user, const QString &password, int version,
                   const QStringList &lines)
{
    QStringList script = lines;
    script.prepend(TFbScriptRunner::connectStatement(connection, user, password));
    TFbScriptRunner runner;
    // Another attachment's lock fails the step at once instead of leaving the upgrade waiting.
    runner.setTransactionParams(
        {QStringLiteral("write"), QStringLiteral("concurrency"), QStringLiteral("nowait")});
    runner.setResumeAfter(resumePoint(connection, user, password, version));
    runner.setCommitHandler([version](TFbTransaction &transaction, int lastStatement) {
        TFbQuery query(transaction);
        query.execute(
            QStringLiteral(
                "update or insert into db_prop (name, data) values (:name, :data) matching (name)"),
            {{"name", StepMarker}, {"data", QStringLiteral("%1:%2").arg(version).arg(lastStatement)}});
    });
    runner.run(script.join(QLatin1Char('\n')));
}

// The inflated bytes of a complete zlib stream (written by a client that compresses); nothing for
// bytes that are none.
std::optional<QByteArray> inflated(const QByteArray &bytes)
{
    if (bytes.size() < 2)
        return std::nullopt;
    try {
        return FbBlob::inflate(bytes);
    } catch (const TOvError &) {
        return std::nullopt;
    }
}

bool isCompressed(const QByteArray &bytes)
{
    return inflated(bytes).has_value();
}

void setTriggerActive(TFbDatabase &database, const QString &trigger, bool active)
{
    TFbTransaction transaction(database, TFbTransaction::writeParams());
    transaction.start();
    TFbQuery query(transaction);
    query.execute(QStringLiteral("ALTER TRIGGER %1 %2")
                      .arg(trigger, active ? QStringLiteral("ACTIVE") : QStringLiteral("INACTIVE")));
    transaction.commit();
}
} // namespace

TOvDbUpgrader::TOvDbUpgrader(Tdm_db &dm, TOvDialogs &dialogs, TOvProgress *progress)
    : m_dm(dm), m_dialogs(dialogs), m_progress(progress), m_clock([] { return QDateTime::currentDateTime(); })
{
}

int TOvDbUpgrader::databaseVersion()
{
    if (!m_dm.isConnected() || !m_dm.tr_r().isActive())
        return 0;
    return storedVersion(m_dm.tr_r());
}

bool TOvDbUpgrader::checkVersion(const std::function<void()> &onSaveSettings)
{
    m_lastError.clear();
    try {
        const int version = databaseVersion();
        if (version == 0) // never "upgraded" from nothing
            throw TOvError(
                QStringLiteral("The schema version cannot be read: the database is not connected"));
        bool accepted = true;
        if (version > ClientVersion) {
            m_lastError = NewerText;
            m_dialogs.error(NewerText);
            accepted = false;
        } else if (version < ClientVersion) {
            if (!m_dialogs.confirm(OlderQuestion)) {
                m_lastError = QStringLiteral("The upgrade was declined");
                accepted = false;
            } else {
                if (version > 1)
                    m_dm.postEvent(QStringLiteral("db_update")); // the procedure exists from version 2 on
                pause(m_announcePauseMs);
                accepted = upgrade(version);
            }
        }
        // A refusal is an answer, not an error: the settings (such as a database just chosen in
        // the wizard) are kept either way; only an error skips them.
        if (onSaveSettings)
            onSaveSettings();
        return accepted;
    } catch (const TOvError &error) {
        m_lastError = error.message();
        m_dialogs.error(error.message());
        return false;
    }
}

QString TOvDbUpgrader::backupFileName(const QString &databaseFile, const QDateTime &now)
{
    const qsizetype slash =
        std::max(databaseFile.lastIndexOf(QLatin1Char('/')), databaseFile.lastIndexOf(QLatin1Char('\\')));
    return databaseFile.left(slash + 1) + QStringLiteral("backup_") +
           now.toString(QStringLiteral("yyyy_MM_dd_HH_mm_ss")) + QStringLiteral(".gbk");
}

QString TOvDbUpgrader::backup()
{
    TFbDatabase &db = m_dm.database();
    const QString databaseFile = db.databaseFileName();
    if (databaseFile.isEmpty())
        throw TOvError(QStringLiteral("The server did not tell the database's file name"));
    const QString backupFile = backupFileName(databaseFile, m_clock());
    // The host as the connection reads it, so a server path such as "host:/db/x.gdb" backs up
    // on that server.
    const QString host = TFbConnectionString::hostOf(db.connectionString());
    TFbService service(host, db.user(), db.password());
    service.backup(databaseFile, backupFile);
    return backupFile;
}

bool TOvDbUpgrader::upgrade(int from)
{
    m_lastError.clear();
    m_lastBackupFile.clear();
    if (from < 1 || from >= ClientVersion) {
        m_lastError = QStringLiteral("There is no upgrade from schema version %1").arg(from);
        m_dialogs.error(m_lastError);
        return false;
    }
    while (!m_dm.isSoleConnection()) {
        if (m_dialogs.retry(MoreConnectionsText) == TOvDialogs::TRetryAnswer::Abort) {
            m_lastError = MoreConnectionsText;
            return false;
        }
    }

    m_dialogs.showBusy(BackingUpText);
    try {
        m_lastBackupFile = backup();
        m_dialogs.hideBusy(false);
    } catch (const TOvError &error) {
        m_dialogs.hideBusy(false);
        m_lastError = BackupErrorText + error.message();
        m_dialogs.error(m_lastError);
        return false;
    }

    const QString url = m_dm.database().connectionString();
    const QString user = m_dm.database().user();
    const QString password = m_dm.database().password();
    m_dialogs.showBusy(UpdatingText);
    bool ok = true;
    try {
        m_dm.disconnect();
        runSteps(url, user, password, from, ClientVersion, m_progress, m_beforeStep);
    } catch (const TOvError &error) {
        ok = false;
        m_lastError = UpdateErrorText + error.message();
    }
    m_dialogs.hideBusy(false);
    try {
        m_dm.connect(url, user, password);
    } catch (const TOvError &error) {
        if (ok) {
            ok = false;
            m_lastError = UpdateErrorText + error.message();
        }
    }
    if (!ok)
        m_dialogs.error(m_lastError);
    return ok;
}

void TOvDbUpgrader::runSteps(const QString &connection, const QString &user, const QString &password,
                             int from, int to, TOvProgress *progress,
                             const std::function<void(int version)> &beforeStep)
{
    for (int version = from + 1; version <= to; ++version) {
        if (beforeStep)
            beforeStep(version);
        QStringList lines;
        if (DbScripts::loadScript(version, lines))
            runStepScript(connection, user, password, version, lines);
        if (version == ConversionVersion) {
            TFbDatabase raw;
            raw.attach(connection, user, password);
            convertVersion19(raw, progress);
            raw.detach();
        }
        finishStep(connection, user, password, version);
    }
}

void TOvDbUpgrader::convertVersion19(TFbDatabase &database, TOvProgress *progress)
{
    // The values are still plain bytes: read and write them without the transparent compression.
    database.setBlobCompression(false);
    // Rewriting a note is no change of its task: the change date stays as it is.
    setTriggerActive(database, ModDateTrigger, false);
    TFbTransaction read(database, TFbTransaction::readParams());
    TFbTransaction write(database, TFbTransaction::writeParams());
    const QString notesFrom = QStringLiteral(" from tasks where note is not null or note_plain is not null");
    const QString commentsFrom =
        QStringLiteral(" from task_comments c join task_log_s s on s.id = c.id_task_log_s join task_log l on "
                       "l.id = s.id_task_log "
                       "join tasks t on t.id = l.id_task where c.comment_text is not null");
    bool started = false;
    try {
        read.start();
        const int total = TFbQuery::scalar(read, QStringLiteral("select count(*)") + notesFrom).toInt() +
                          TFbQuery::scalar(read, QStringLiteral("select count(*)") + commentsFrom).toInt();
        if (progress)
            progress->start(ConvertTitle, ConvertText, total);
        started = true;
        write.start();
        TFbQuery notes(read);
        notes.execute(QStringLiteral("select id, note, note_plain") + notesFrom);
        TFbQuery updateNote(write);
        updateNote.prepare(
            QStringLiteral("update tasks set note=:note, note_plain=:note_plain where id=:id"));
        while (notes.next()) {
            if (progress)
                progress->step();
            const QVariant note = notes.value(1);
            const QVariant plain = notes.value(2);
            QVariant newNote = note;
            QVariant newPlain = plain;
            if (note.isValid()) {
                // A value already compressed (by a client that compresses) is left as it is.
                const QByteArray bytes = note.toByteArray();
                const std::optional<QByteArray> done = inflated(bytes);
                const bool noteDone = done.has_value();
                const QByteArray rtf = noteDone ? *done : bytes;
                if (!noteDone)
                    newNote = FbBlob::compress(bytes);
                if (!(noteDone && plain.isValid() && isCompressed(plain.toByteArray())))
                    newPlain = FbBlob::compress(RtfToPlainText(rtf).toUtf8());
            } else if (!isCompressed(plain.toByteArray())) {
                // A plain note without rich text (imported checklists) is kept as it is.
                newPlain = FbBlob::compress(plain.toByteArray());
            }
            if (newNote == note && newPlain == plain)
                continue;
            updateNote.setParam(QStringLiteral("note"), newNote);
            updateNote.setParam(QStringLiteral("note_plain"), newPlain);
            updateNote.setParam(QStringLiteral("id"), notes.value(0));
            updateNote.execute();
        }
        TFbQuery comments(read);
        comments.execute(QStringLiteral("select c.id, c.comment_text") + commentsFrom);
        TFbQuery updateComment(write);
        updateComment.prepare(
            QStringLiteral("update task_comments set comment_text=:comment_text where id=:id"));
        while (comments.next()) {
            if (progress)
                progress->step();
            const QByteArray text = comments.value(1).toByteArray();
            if (isCompressed(text))
                continue;
            updateComment.setParam(QStringLiteral("comment_text"), FbBlob::compress(text));
            updateComment.setParam(QStringLiteral("id"), comments.value(0));
            updateComment.execute();
        }
        TFbQuery version(write);
        version.execute(QStringLiteral("update DB_PROP set DATA='19' where NAME='meta_version'"));
        write.commit();
    } catch (const TOvError &) {
        write.forceRollback();
        read.forceRollback();
        if (progress && started)
            progress->finish();
        try {
            setTriggerActive(database, ModDateTrigger, true);
        } catch (const TOvError &) {
            // The step to version 20 switches it on again; the conversion's error is the one to tell.
        }
        throw;
    }
    if (progress)
        progress->finish();
    read.commit();
    setTriggerActive(database, ModDateTrigger, true);
}
