#pragma once

#include <QStringList>
#include <QTextStream>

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
    // Reads --user and --password-file; false (with a message) when they are unusable.
    bool readConnection(const QString &database, QStringList &args, TConnection &connection);
    // Takes the positional arguments named in `names` (DATABASE first) and the connection
    // options, after the command's own options were taken; prints the usage error and returns
    // false when one is missing or something is left over.
    bool takeArguments(const QString &command, QStringList &args, const QStringList &names,
                       QStringList &values, TConnection &connection);
    QString takeOption(QStringList &args, const QString &name, bool *present = nullptr);

    QTextStream &m_out;
    QTextStream &m_err;
    QTextStream &m_in;
};
