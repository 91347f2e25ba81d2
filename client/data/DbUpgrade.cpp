#include "DbUpgrade.h"

#include "DbScripts.h"
#include "FbBlob.h"
#include "FbConnectionString.h"
#include "FbQuery.h"
#include "FbScriptRunner.h"
#include "FbService.h"
#include "OvDialogs.h"
#include "OvRtf.h"
#include "dm_dm_u.h"

#include <QDateTime>
#include <QEventLoop>
#include <QTimer>

namespace {
const QString NewerText = QStringLiteral(
    "The Database has newer version than client application.\nYou need to update you application to the newest "
    "version.");
const QString OlderQuestion = QStringLiteral(
    "Database has older version than client application \nDo you want to update database now?(WARNING!!! You should "
    "close the application on all other computers in your local network.)");
const QString MoreConnectionsText = QStringLiteral(
    "There is more than one connection to this database.\nBefore updating other users heve to close applications.");
const QString BackupErrorText = QStringLiteral("Error while backuping database.\n") + QString(27, QLatin1Char('-')) +
                                QLatin1Char('\n');
const QString UpdateErrorText = QStringLiteral("Error while updating database.\n") + QString(34, QLatin1Char('-')) +
                                QLatin1Char('\n');
const QString BackingUpText = QStringLiteral("Backing up database...");
const QString UpdatingText = QStringLiteral("Updating database...");
const QString ConvertTitle = QStringLiteral("Convert database data");
const QString ConvertText = QStringLiteral("The database is being updated...");
constexpr int ConversionVersion = 19;

// Lets the event loop run while waiting, so the window stays painted.
void pause(int milliseconds)
{
    if (milliseconds <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

QString sqlString(QString text)
{
    return text.replace(QLatin1Char('\''), QLatin1String("''"));
}
} // namespace

TOvDbUpgrader::TOvDbUpgrader(Tdm_db &dm, TOvDialogs &dialogs, TOvProgress *progress)
    : m_dm(dm), m_dialogs(dialogs), m_progress(progress)
{
}

int TOvDbUpgrader::DatabaseVersion()
{
    if (!m_dm.IsConnected() || !m_dm.tr_r().isActive())
        return 0;
    TFbQuery query(m_dm.tr_r());
    query.execute(QStringLiteral("select data from db_prop where name='meta_version'"));
    if (!query.next())
        throw TOvError(QStringLiteral("The database holds no schema version ('meta_version' is missing from "
                                      "DB_PROP): it was not made by this program"));
    const QString text = query.value(0).toString().trimmed();
    bool ok = false;
    const int version = text.toInt(&ok);
    if (!ok || version < 1)
        throw TOvError(QStringLiteral("The schema version of the database ('%1') is not a version number").arg(text));
    return version;
}

bool TOvDbUpgrader::CheckVersion(const std::function<void()> &onSaveSettings)
{
    m_lastError.clear();
    try {
        const int version = DatabaseVersion();
        if (version > ClientVersion) {
            m_lastError = NewerText;
            m_dialogs.error(NewerText);
            return false;
        }
        if (version < ClientVersion) {
            if (!m_dialogs.confirm(OlderQuestion)) {
                m_lastError = QStringLiteral("The upgrade was declined");
                return false;
            }
            if (version > 1)
                m_dm.PostEvent(QStringLiteral("db_update")); // the procedure exists from version 2 on
            pause(m_announcePauseMs);
            if (!Upgrade(version))
                return false;
        }
        if (onSaveSettings)
            onSaveSettings();
        return true;
    } catch (const TOvError &error) {
        m_lastError = error.message();
        m_dialogs.error(error.message());
        return false;
    }
}

QString TOvDbUpgrader::BackupFileName(const QString &databaseFile, const QDateTime &now)
{
    const qsizetype slash = std::max(databaseFile.lastIndexOf(QLatin1Char('/')), databaseFile.lastIndexOf(QLatin1Char('\\')));
    return databaseFile.left(slash + 1) + QStringLiteral("backup_") +
           now.toString(QStringLiteral("yyyy_MM_dd_HH_mm_ss")) + QStringLiteral(".gbk");
}

QString TOvDbUpgrader::Backup()
{
    TFbDatabase &db = m_dm.database();
    const QString databaseFile = db.databaseFileName();
    const QString backupFile = BackupFileName(databaseFile, QDateTime::currentDateTime());
    const QString host = TFbConnectionString::hostOf(db.connectionString());
    TFbService service(host, db.user(), db.password());
    service.backup(databaseFile, backupFile);
    return backupFile;
}

bool TOvDbUpgrader::Upgrade(int from)
{
    m_lastError.clear();
    while (!m_dm.IsSoleConnection()) {
        if (m_dialogs.retry(MoreConnectionsText) == TOvDialogs::TRetryAnswer::Abort) {
            m_lastError = MoreConnectionsText;
            return false;
        }
    }

    m_dialogs.showBusy(BackingUpText);
    try {
        Backup();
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
        m_dm.Disconnect();
        runSteps(from);
    } catch (const TOvError &error) {
        ok = false;
        m_lastError = UpdateErrorText + error.message();
    }
    m_dialogs.hideBusy(false);
    try {
        m_dm.Connect(url, user, password);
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

void TOvDbUpgrader::runSteps(int from)
{
    const QString connect = QStringLiteral("CONNECT '%1' USER '%2' PASSWORD '%3';");
    for (int version = from + 1; version <= ClientVersion; ++version) {
        if (m_beforeStep)
            m_beforeStep(version);
        QStringList lines;
        if (DbScripts::LoadScript(version, lines)) {
            // The step's own attachment, opened through the CONNECT line.
            const TFbDatabase &db = m_dm.database();
            lines.prepend(connect.arg(sqlString(db.connectionString()), sqlString(db.user()), sqlString(db.password())));
            TFbScriptRunner runner;
            runner.run(lines.join(QLatin1Char('\n')));
        }
        if (version == ConversionVersion) {
            TFbDatabase raw;
            raw.attach(m_dm.database().connectionString(), m_dm.database().user(), m_dm.database().password());
            ConvertVersion19(raw, m_progress);
            raw.detach();
        }
    }
}

void TOvDbUpgrader::ConvertVersion19(TFbDatabase &database, TOvProgress *progress)
{
    // The values are still plain bytes: read and write them without the transparent compression.
    database.setBlobCompression(false);
    TFbTransaction read(database, TFbTransaction::readParams());
    TFbTransaction write(database, TFbTransaction::writeParams());
    read.start();
    const QString commentsFrom = QStringLiteral(
        " from task_comments c join task_log_s s on s.id = c.id_task_log_s join task_log l on l.id = s.id_task_log "
        "join tasks t on t.id = l.id_task where c.comment_text is not null");
    const int total =
        TFbQuery::scalar(read, QStringLiteral("select count(*) from tasks where note is not null")).toInt() +
        TFbQuery::scalar(read, QStringLiteral("select count(*)") + commentsFrom).toInt();
    if (progress)
        progress->start(ConvertTitle, ConvertText, total);
    try {
        write.start();
        TFbQuery notes(read);
        notes.execute(QStringLiteral("select id,note,note_plain from tasks where note is not null"));
        TFbQuery updateNote(write);
        updateNote.prepare(QStringLiteral("update tasks set note=:note, note_plain=:note_plain where id=:id"));
        while (notes.next()) {
            if (progress)
                progress->step();
            const QByteArray note = notes.value(1).toByteArray();
            updateNote.setParam(QStringLiteral("note"), FbBlob::compress(note));
            updateNote.setParam(QStringLiteral("note_plain"), FbBlob::compress(RtfToPlainText(note).toUtf8()));
            updateNote.setParam(QStringLiteral("id"), notes.value(0));
            updateNote.execute();
        }
        TFbQuery comments(read);
        comments.execute(QStringLiteral("select c.id, c.comment_text") + commentsFrom);
        TFbQuery updateComment(write);
        updateComment.prepare(QStringLiteral("update task_comments set comment_text=:comment_text where id=:id"));
        while (comments.next()) {
            if (progress)
                progress->step();
            updateComment.setParam(QStringLiteral("comment_text"), FbBlob::compress(comments.value(1).toByteArray()));
            updateComment.setParam(QStringLiteral("id"), comments.value(0));
            updateComment.execute();
        }
        TFbQuery version(write);
        version.execute(QStringLiteral("update DB_PROP set DATA='19' where NAME='meta_version'"));
        write.commit();
    } catch (const TOvError &) {
        write.forceRollback();
        if (progress)
            progress->finish();
        throw;
    }
    if (progress)
        progress->finish();
    read.commit();
}
