#pragma once

#include "data/DbScripts.h"

#include <QDateTime>
#include <QString>

#include <functional>

class TFbDatabase;
class TOvDialogs;
class Tdm_db;

// Progress of long work that counts steps (the version-19 data conversion).
class TOvProgress
{
public:
    virtual ~TOvProgress() = default;
    virtual void start(const QString &title, const QString &text, int maximum) = 0;
    virtual void step() = 0;
    virtual void finish() = 0;
};

// Checks the schema version of a connected database against the client's and brings an older
// database up to date: single-connection check, backup, then one committed step per version.
//
// A step script commits as it goes (DDL cannot wait for the end of a step), so every commit
// also records in DB_PROP ('meta_upgrade_step' = "version:statement") how far the step got. A
// step that failed half-way then carries on after its last committed statement the next time,
// instead of failing on what it already did; the marker goes when the step is complete.
//
// Nothing keeps other clients out while the steps run (the upgrade itself is detached then).
// The steps' transactions do not wait: another attachment's lock on rows a step changes, or its
// use of an object a step drops, fails that step at once with the server's message. The
// database keeps the last complete version, and the next upgrade carries on; no row changes
// half-way, since every statement either commits with its progress marker or not at all.
class TOvDbUpgrader
{
public:
    static constexpr int ClientVersion = DbScripts::ClientVersion;
    static constexpr int ConversionVersion = 19;

    TOvDbUpgrader(Tdm_db &dm, TOvDialogs &dialogs, TOvProgress *progress = nullptr);

    // The version stored in DB_PROP. Throws TOvError when the row is missing or not a number;
    // 0 when not connected or the read transaction is not active.
    int databaseVersion();

    // The check at connect. True when the client may go on with the database: the versions are
    // equal, or an older database was upgraded with the user's consent. onSaveSettings runs
    // once the check has come to an answer (also a refusal), not after an error.
    bool checkVersion(const std::function<void()> &onSaveSettings = {});

    // Upgrades from version `from` to ClientVersion. Shows the messages of the failures; false
    // when the upgrade was refused or failed (the database then has the last completed version).
    bool upgrade(int from);

    // The backup of the connected database, to "backup_yyyy_mm_dd_hh_nn_ss.gbk" in the folder of
    // the database file as the server knows it. Returns the backup's path; throws on failure.
    QString backup();
    static QString backupFileName(const QString &databaseFile, const QDateTime &now);

    // Runs the steps from version `from` + 1 up to `to` on a database nobody else changes, each
    // on its own attachment, and reports each version before its step (tools, tests).
    static void runSteps(const QString &connection, const QString &user, const QString &password, int from,
                         int to, TOvProgress *progress = nullptr,
                         const std::function<void(int version)> &beforeStep = {});

    // The data conversion of version 19 on a raw (uncompressed) connection.
    static void convertVersion19(TFbDatabase &database, TOvProgress *progress);

    // Runs before each step (tests use it to disturb the upgrade; tools to report progress).
    void setBeforeStepHook(std::function<void(int version)> hook) { m_beforeStep = std::move(hook); }
    // Replaces the 500 ms pause after announcing the upgrade (tests).
    void setAnnouncePause(int milliseconds) { m_announcePauseMs = milliseconds; }
    // Replaces the clock that names the backup file (tests).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    const QString &lastError() const { return m_lastError; }
    const QString &lastBackupFile() const { return m_lastBackupFile; }

private:
    Tdm_db &m_dm;
    TOvDialogs &m_dialogs;
    TOvProgress *m_progress;
    std::function<void(int)> m_beforeStep;
    std::function<QDateTime()> m_clock;
    int m_announcePauseMs = 500;
    QString m_lastError;
    QString m_lastBackupFile;
};
