#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TFbDatabase;
class TFbTransaction;

// Runs a SQL script statement by statement, as the schema scripts are written: statements end
// with the terminator (";" until SET TERM changes it), /* */ and -- comments, and the commands
// CONNECT '<db>' USER '<u>' PASSWORD '<p>', RECONNECT, COMMIT, ROLLBACK, SET TERM, SET SQL
// DIALECT, SET NAMES, SET AUTODDL ON|OFF; SET GENERATOR and everything else goes to the server.
// The first failing statement stops the run with the server's message, a line break and the
// statement in single quotes (passwords masked).
class TFbScriptRunner
{
public:
    // Called before each statement with its running number (from 1) and its text.
    using StatementHandler = std::function<void(int number, const QString &statement)>;

    TFbScriptRunner();
    ~TFbScriptRunner();

    // Called in the script's transaction just before each commit, with the running number of
    // the last statement the commit makes durable (e.g. to record how far a script got).
    using CommitHandler = std::function<void(TFbTransaction &transaction, int lastStatement)>;

    // The database used until the script CONNECTs (optional).
    void setDatabase(TFbDatabase *database) { m_external = database; }
    void setStatementHandler(StatementHandler handler) { m_onStatement = std::move(handler); }
    void setCommitHandler(CommitHandler handler) { m_onCommit = std::move(handler); }
    // Parameters of the script's transactions; by default write, concurrency, wait.
    void setTransactionParams(QStringList params) { m_transactionParams = std::move(params); }
    // Statements up to this running number are known to be done and are not sent to the server
    // again; the runner's own commands (CONNECT, SET ...) still take effect.
    void setResumeAfter(int statementNumber) { m_resumeAfter = statementNumber; }

    // Runs the whole script; what was done before a failing statement stays as committed.
    void run(const QString &script);

    // Splits a script into its statements (without terminators), following SET TERM.
    // Throws TOvError for text after the last terminator.
    static QStringList split(const QString &script);
    // The statement text with every PASSWORD '...' replaced by PASSWORD '****'.
    static QString maskPasswords(const QString &statement);
    // The CONNECT command (with its terminator ";") for a database, its values quoted for SQL.
    static QString connectStatement(const QString &database, const QString &user, const QString &password);

private:
    void execute(const QString &statement);
    bool runCommand(const QString &statement);
    void connect(const QString &statement);
    TFbDatabase &database();
    TFbTransaction &transaction();
    void commit();

    TFbDatabase *m_external = nullptr;
    std::unique_ptr<TFbDatabase> m_own;
    std::unique_ptr<TFbTransaction> m_transaction;
    StatementHandler m_onStatement;
    CommitHandler m_onCommit;
    QStringList m_transactionParams{QStringLiteral("write"), QStringLiteral("concurrency"),
                                    QStringLiteral("wait")};
    int m_resumeAfter = 0;
    int m_number = 0;
    bool m_autoDdl = true;
};
