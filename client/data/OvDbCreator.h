#pragma once

#include <QString>

class TOvDialogs;

// Creates a new database from the compiled-in schema script.
class TOvDbCreator
{
public:
    struct TParams
    {
        QString path; // connection string "host:file" or a local file
        QString user;
        QString password;
        QString databaseName;      // becomes the name of the root task
        QString adminPasswordHash; // stored form of the initial administrator password
    };

    explicit TOvDbCreator(TOvDialogs &dialogs) : m_dialogs(dialogs) {}

    // Creates the database; on failure the half-built database is dropped and, when
    // showErrors is set, the error is shown. Returns success; lastError() tells why not.
    bool createDatabase(const TParams &params, bool showErrors);
    // The same with a given script instead of the compiled-in one.
    bool createDatabaseFromScript(const TParams &params, const QStringList &scriptLines, bool showErrors);
    const QString &lastError() const { return m_lastError; }

    // The script text for the given parameters: the CONNECT line as the tenth line and the
    // placeholders replaced in one pass.
    static QString prepareScript(const QStringList &scriptLines, const TParams &params);

private:
    TOvDialogs &m_dialogs;
    QString m_lastError;
};
