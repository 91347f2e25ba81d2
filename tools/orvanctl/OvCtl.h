#pragma once

#include <QCommandLineOption>
#include <QStringList>
#include <QTextStream>

class QCommandLineParser;

// The administrators' command-line program: each command parses its arguments, does its work
// on the client's libraries and returns the process exit code.
class TOvCtl
{
public:
    enum TExit
    {
        ExitOk = 0,
        ExitFailure = 1,
        ExitUsage = 2
    };

    TOvCtl(QTextStream &out, QTextStream &err, QTextStream &in) : m_out(out), m_err(err), m_in(in) {}

    // arguments without the program name
    int run(const QStringList &arguments);

    static QString usage();

private:
    struct TConnection
    {
        QString database;
        QString user;
        QString password;
    };

    int create(const QStringList &args);
    int info(const QStringList &args);
    int importFile(const QStringList &args);
    int upgrade(const QStringList &args);
    int backup(const QStringList &args);
    // Parses a command's arguments with its own options and the connection options: the
    // positional arguments named in `names` (DATABASE first), --user and --password-file.
    // Prints the usage error and returns false when the arguments do not fit.
    bool parseArguments(const QString &command, const QStringList &args, QCommandLineParser &parser,
                        const QList<QCommandLineOption> &options, const QStringList &names,
                        QStringList &values, TConnection &connection);
    // Reads the password file; false (with a message) when a server database has none.
    bool readConnection(const QString &database, const QCommandLineParser &parser, TConnection &connection);

    // Seconds a server may take to answer a connection.
    static constexpr int ConnectTimeoutSeconds = 10;

    const QCommandLineOption m_userOption{QStringLiteral("user"), QString(), QStringLiteral("USER")};
    const QCommandLineOption m_passwordFileOption{QStringLiteral("password-file"), QString(),
                                                  QStringLiteral("FILE")};
    QTextStream &m_out;
    QTextStream &m_err;
    QTextStream &m_in;
};
