#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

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
class TOvDbUpgrader
{
public:
    static constexpr int ClientVersion = 22;

    TOvDbUpgrader(Tdm_db &dm, TOvDialogs &dialogs, TOvProgress *progress = nullptr);

    // The version stored in DB_PROP. Throws TOvError when the row is missing or not a number;
    // 0 when not connected or the read transaction is not active.
    int DatabaseVersion();

    // The check at connect. True when the client may go on with the database: the versions are
    // equal, or an older database was upgraded with the user's consent. onSaveSettings runs
    // after a successful check.
    bool CheckVersion(const std::function<void()> &onSaveSettings = {});

    // Upgrades from version `from` to ClientVersion. Shows the Part's messages; false when the
    // upgrade was refused or failed (the database then has the last completed version).
    bool Upgrade(int from);

    // The backup of the connected database, to "backup_yyyy_mm_dd_hh_nn_ss.gbk" in the folder of
    // the database file as the server knows it. Returns the backup's path; throws on failure.
    QString Backup();
    static QString BackupFileName(const QString &databaseFile, const QDateTime &now);

    // The data conversion of version 19 on a raw (uncompressed) connection.
    static void ConvertVersion19(TFbDatabase &database, TOvProgress *progress);

    // Runs before each step's script (tests use it to disturb the upgrade).
    void SetBeforeStepHook(std::function<void(int version)> hook) { m_beforeStep = std::move(hook); }
    // Replaces the 500 ms pause after announcing the upgrade (tests).
    void SetAnnouncePause(int milliseconds) { m_announcePauseMs = milliseconds; }

    const QString &lastError() const { return m_lastError; }

private:
    void runSteps(int from);

    Tdm_db &m_dm;
    TOvDialogs &m_dialogs;
    TOvProgress *m_progress;
    std::function<void(int)> m_beforeStep;
    int m_announcePauseMs = 500;
    QString m_lastError;
};
