#pragma once

#include "fb/FbDatabase.h"
#include "fb/FbTransaction.h"

#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>

#include <memory>

// A new database for one test: a copy of a template built once per schema script from the
// compiled-in CREATE_DB_SQLS (embedded engine), attached and ready.
class TOvTestDatabase
{
public:
    static constexpr const char *User = "SYSDBA";
    static constexpr const char *Password = "masterkey";
    // The stored form of the initial administrator password in test databases.
    static constexpr const char *AdminPasswordHash = "1234567";
    static constexpr const char *DatabaseName = "Test database";

    TOvTestDatabase();
    ~TOvTestDatabase();

    const QString &path() const { return m_path; }
    TFbDatabase &db() { return *m_db; }
    // Read and write transactions with the client's parameters (started on first use).
    TFbTransaction &read();
    TFbTransaction &write();

    // Detaches, e.g. before another process opens the file.
    void detach();
    void reattach();

    // Prepares and runs one statement in the transaction.
    static void execWrite(TFbTransaction &transaction, const QString &sql, const QVariantMap &params = {});

    // A database made from the script with the creation code, once per script text (its file is
    // named after the script's digest), built under a lock so that parallel tests wait for it.
    static QString templateFor(const QString &prefix, const QStringList &script);
    // A fresh, unattached copy of a template file, which the test server may open too.
    static QString copyOf(const QString &templateFile, const QString &dir, const QString &fileName);

    // Path of the template file, building it when needed.
    static QString templatePath();
    // A fresh, unattached copy of the template at a path inside dir.
    static QString copyTemplate(const QString &dir, const QString &fileName = QStringLiteral("test.gdb"));

private:
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<TFbDatabase> m_db;
    std::unique_ptr<TFbTransaction> m_read;
    std::unique_ptr<TFbTransaction> m_write;
};

// The private Firebird server that scripts/test.sh starts on a free port of 127.0.0.1 (HOST is
// "127.0.0.1/PORT"), for tests with two processes.
class TOvTestServer
{
public:
    // False (and the test should fail) when the server was not started for this run.
    static bool available();
    static QString host();
    static QString user() { return QStringLiteral("SYSDBA"); }
    static QString password();
    // Connection string of a file on the server.
    static QString connection(const QString &file) { return host() + QLatin1Char(':') + file; }
    // Opens the folder to the server, which runs under an account of its own.
    static void shareFolder(const QString &dir);
    // A copy of the template database in a shared folder that the server may read and write.
    static QString sharedTemplateCopy(const QString &dir,
                                      const QString &fileName = QStringLiteral("shared.gdb"));
};
