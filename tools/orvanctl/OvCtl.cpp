#include "tools/orvanctl/OvCtl.h"

#include "data/OvDbCreator.h"
#include "data/OvDialogs.h"
#include "data/PasswordHash.h"
#include "domain/settings/ApplicationPropertiesManager.h"
#include "exchange/ImportOCXML.h"
#include "fb/FbConnectionString.h"
#include "fb/FbDatabase.h"
#include "fb/FbQuery.h"
#include "fb/FbTransaction.h"
#include "shared/OvError.h"

#include <QCommandLineParser>
#include <QDomDocument>
#include <QFile>

namespace {
constexpr char DefaultUser[] = "SYSDBA";
// The administrator's password in a new database: the client's default of that setting.
QString defaultAdminPassword()
{
    return TOvAppPropertiesMng::definition(TOvSetting::InitialAdminPassword).defaultValue.toString();
}

// Prints the progress of long work to the terminal.
class TConsoleDialogs : public TOvSilentDialogs
{
public:
    explicit TConsoleDialogs(QTextStream &out) : m_out(out) {}
    void error(const QString &text) override { m_out << text << Qt::endl; }
    void updateBusy(const QString &text) override { m_out << text << Qt::endl; }

private:
    QTextStream &m_out;
};
} // namespace

QString TOvCtl::usage()
{
    return QStringLiteral(
        "Usage: orvanctl COMMAND [OPTIONS]\n"
        "\n"
        "Commands:\n"
        "  create DATABASE --name NAME [--user USER] [--password-file FILE]\n"
        "      Creates a new database. DATABASE is a connection string: host:/path/file.gdb,\n"
        "      host/port:/path/file.gdb, or a local path (opened with the embedded engine).\n"
        "      --admin-password-file FILE sets the administrator's initial password (default: admin).\n"
        "  info DATABASE [--user USER] [--password-file FILE]\n"
        "      Prints the schema version, page size and the numbers of tasks and resources.\n"
        "  import DATABASE FILE --as RESOURCE_ID [--user USER] [--password-file FILE]\n"
        "      Imports a checklist file (.ocxml) into the root folder in one transaction, owned by\n"
        "      the administrator RESOURCE_ID. Objects already imported (same GUID) are skipped.\n"
        "      Prints what was created and skipped; a file that is not imported writes nothing\n"
        "      and exits with 1 and the reason. Files of up to 128 MB are read; one import at a\n"
        "      time runs on a database (another one fails at once, writing nothing).\n"
        "  upgrade DATABASE [--user USER] [--password-file FILE]\n"
        "      Backs the database up beside its file, then brings it to this program's schema\n"
        "      version, one step after the other. Refuses while another attachment exists.\n"
        "  backup DATABASE FILE [--user USER] [--password-file FILE]\n"
        "      Backs the database up into FILE (a path on the database's machine, absolute for a\n"
        "      server) with the services manager; the backup restores with gbak -c. FILE must\n"
        "      not exist: nothing is ever written over a file.\n"
        "\n"
        "Passwords are never taken from the command line: --password-file reads the first line of\n"
        "FILE, or of standard input when FILE is '-'. A local database needs no password.\n"
        "The user defaults to SYSDBA.\n");
}

namespace {
QString readSecret(const QString &file, QTextStream &in)
{
    if (file == QLatin1String("-"))
        return in.readLine();
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw TOvError(QStringLiteral("Cannot read the password file '%1': %2").arg(file, f.errorString()));
    return QString::fromUtf8(f.readLine()).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
}
} // namespace

bool TOvCtl::readConnection(const QString &database, const QCommandLineParser &parser,
                            TConnection &connection)
{
    connection.database = database;
    connection.user =
        parser.isSet(m_userOption) ? parser.value(m_userOption) : QString::fromLatin1(DefaultUser);
    const bool hasPasswordFile = parser.isSet(m_passwordFileOption);
    if (hasPasswordFile)
        connection.password = readSecret(parser.value(m_passwordFileOption), m_in);
    if (!hasPasswordFile && !TFbConnectionString(database).isEmbedded()) {
        m_err << "A server database needs a password: give --password-file FILE (or - for standard input)."
              << Qt::endl;
        return false;
    }
    return true;
}

bool TOvCtl::parseArguments(const QString &command, const QStringList &args, QCommandLineParser &parser,
                            const QList<QCommandLineOption> &options, const QStringList &names,
                            QStringList &values, TConnection &connection)
{
    parser.addOptions(options);
    parser.addOption(m_userOption);
    parser.addOption(m_passwordFileOption);
    // The parser takes the program's name first.
    if (!parser.parse(QStringList{QStringLiteral("orvanctl")} + args)) {
        m_err << command << ": " << parser.errorText() << "\n\n" << usage();
        return false;
    }
    values = parser.positionalArguments();
    if (values.size() < names.size()) {
        m_err << command << ": " << names.join(QStringLiteral(" and ")) << (names.size() > 1 ? " are" : " is")
              << " required.\n\n"
              << usage();
        return false;
    }
    if (values.size() > names.size()) {
        m_err << command << ": unexpected argument '" << values.at(names.size()) << "'.\n\n" << usage();
        return false;
    }
    return readConnection(values.first(), parser, connection);
}

int TOvCtl::run(const QStringList &arguments)
{
    if (arguments.isEmpty() || arguments.first() == QLatin1String("--help") ||
        arguments.first() == QLatin1String("-h") || arguments.first() == QLatin1String("help")) {
        (arguments.isEmpty() ? m_err : m_out) << usage();
        return arguments.isEmpty() ? ExitUsage : ExitOk;
    }
    const QString command = arguments.first();
    const QStringList rest = arguments.mid(1);
    TFbDatabase::setConnectTimeout(ConnectTimeoutSeconds);
    try {
        if (command == QLatin1String("create"))
            return create(rest);
        if (command == QLatin1String("info"))
            return info(rest);
        if (command == QLatin1String("import"))
            return importFile(rest);
        if (command == QLatin1String("upgrade"))
            return upgrade(rest);
        if (command == QLatin1String("backup"))
            return backup(rest);
    } catch (const TOvError &error) {
        m_err << "orvanctl " << command << ": " << error.message() << Qt::endl;
        return ExitFailure;
    }
    m_err << "Unknown command '" << command << "'.\n\n" << usage();
    return ExitUsage;
}

int TOvCtl::create(const QStringList &arguments)
{
    const QCommandLineOption nameOption(QStringLiteral("name"), QString(), QStringLiteral("NAME"));
    const QCommandLineOption adminFileOption(QStringLiteral("admin-password-file"), QString(),
                                             QStringLiteral("FILE"));
    QCommandLineParser parser;
    QStringList values;
    TConnection connection;
    if (!parseArguments(QStringLiteral("create"), arguments, parser, {nameOption, adminFileOption},
                        {QStringLiteral("DATABASE")}, values, connection))
        return ExitUsage;
    const QString database = values.first();
    const QString name = parser.value(nameOption);
    const bool hasAdminFile = parser.isSet(adminFileOption);
    const QString adminFile = parser.value(adminFileOption);
    if (name.trimmed().isEmpty()) {
        m_err << "create: --name NAME is required (it becomes the name of the root folder)." << Qt::endl;
        return ExitUsage;
    }
    const QString adminPassword = hasAdminFile ? readSecret(adminFile, m_in) : defaultAdminPassword();
    if (adminPassword.isEmpty()) {
        m_err << "create: the administrator's password must not be empty." << Qt::endl;
        return ExitUsage;
    }

    // On a server, look first: creating does not take a connect time-out, and a database found
    // there is named by its path.
    if (!TFbConnectionString(database).isEmbedded() &&
        TFbDatabase::probeFile(database, connection.user, connection.password) !=
            TFbDatabase::TFileProbe::Missing) {
        m_err << "Error while creating database:\n"
              << TOvDbCreator::alreadyExistsMessage(database) << Qt::endl;
        return ExitFailure;
    }

    TConsoleDialogs dialogs(m_out);
    TOvDbCreator creator(dialogs);
    TOvDbCreator::TParams params{database, connection.user, connection.password, name,
                                 passwordHash(adminPassword)};
    if (!creator.createDatabase(params, false)) {
        // The administrator named a file here, so the message names the file.
        m_err << "Error while creating database:\n"
              << (creator.alreadyExists() ? TOvDbCreator::alreadyExistsMessage(database)
                                          : creator.lastError())
              << Qt::endl;
        return ExitFailure;
    }
    m_out << "Created database " << database << " (" << name << ")." << Qt::endl;
    return ExitOk;
}

int TOvCtl::info(const QStringList &arguments)
{
    QCommandLineParser parser;
    QStringList values;
    TConnection connection;
    if (!parseArguments(QStringLiteral("info"), arguments, parser, {}, {QStringLiteral("DATABASE")}, values,
                        connection))
        return ExitUsage;
    const QString database = values.first();
    TFbDatabase db;
    db.attach(connection.database, connection.user, connection.password);
    TFbTransaction tr(db, TFbTransaction::readParams());
    tr.start();
    const QVariant version =
        TFbQuery::scalar(tr, QStringLiteral("select data from db_prop where name='meta_version'"));
    const qint64 tasks = TFbQuery::scalar(tr, QStringLiteral("select count(*) from tasks")).toLongLong();
    const qint64 resources =
        TFbQuery::scalar(tr, QStringLiteral("select count(*) from resources")).toLongLong();
    m_out << "Database:        " << database << '\n'
          << "File:            " << db.databaseFileName() << '\n'
          << "Schema version:  " << (version.isValid() ? version.toString() : QStringLiteral("(none)"))
          << '\n'
          << "Page size:       " << db.pageSize() << '\n'
          << "Tasks:           " << tasks << '\n'
          << "Resources:       " << resources << Qt::endl;
    return ExitOk;
}

int TOvCtl::importFile(const QStringList &arguments)
{
    const QCommandLineOption asOption(QStringLiteral("as"), QString(), QStringLiteral("RESOURCE_ID"));
    QCommandLineParser parser;
    QStringList values;
    TConnection connection;
    if (!parseArguments(QStringLiteral("import"), arguments, parser, {asOption},
                        {QStringLiteral("DATABASE"), QStringLiteral("FILE")}, values, connection))
        return ExitUsage;
    const QString database = values.at(0);
    const QString fileName = values.at(1);
    const QString as = parser.value(asOption);
    if (!parser.isSet(asOption)) {
        m_err << "import: --as RESOURCE_ID is required (the administrator who owns the imported items)."
              << Qt::endl;
        return ExitUsage;
    }
    bool ok = false;
    const qint64 userId = as.toLongLong(&ok);
    if (!ok || userId <= 0) {
        m_err << "import: --as needs the id of a resource, not '" << as << "'." << Qt::endl;
        return ExitUsage;
    }

    TFbDatabase db;
    db.attach(connection.database, connection.user, connection.password);
    qint64 rootId = 0;
    {
        TFbTransaction tr(db, TFbTransaction::readParams());
        tr.start();
        TFbQuery query(tr);
        query.execute(QStringLiteral("select name, is_admin, is_delete from resources where id=:id"),
                      {{"id", userId}});
        if (!query.next()) {
            m_err << "orvanctl import: there is no resource " << userId << '.' << Qt::endl;
            return ExitFailure;
        }
        const QString name = query.value(0).toString();
        if (query.value(2).toInt() != 0) {
            m_err << "orvanctl import: resource " << userId << " (" << name << ") is deleted." << Qt::endl;
            return ExitFailure;
        }
        if (query.value(1).toInt() != 1) {
            m_err << "orvanctl import: resource " << userId << " (" << name
                  << ") is not an administrator; only administrators import checklist files." << Qt::endl;
            return ExitFailure;
        }
        query.close();
        rootId = TFbQuery::scalar(tr, QStringLiteral("select id_root from GET_ROOTTASK_ID")).toLongLong();
    }

    TFbTransaction write(db, TFbTransaction::writeParams());
    TFbQuery sp(write);
    TFbQuery query(write);
    QDomDocument document;
    TImportOCXML importer;
    importer.setXMLDoc(&document);
    importer.setSPWrite(&sp);
    importer.setQueryWrite(&query);
    importer.setCurrentUserID(userId);
    const TImportOCXMLResult result = importer.import(fileName, rootId);
    if (!result.imported) {
        m_err << "orvanctl import: The file was not imported. " << result.reason << Qt::endl;
        return ExitFailure;
    }
    auto line = [this](const char *what, const TImportOCXMLResult::TCount &count) {
        m_out << "  " << QString::fromLatin1(what).leftJustified(13) << "created " << count.created
              << ", skipped " << count.skipped;
    };
    m_out << "Imported " << fileName << " into " << database << ":\n";
    line("categories", result.categories);
    m_out << '\n';
    line("tasks", result.tasks);
    m_out << " (" << result.links << " with a link)\n";
    line("resources", result.resources);
    m_out << '\n';
    line("assignments", result.assignments);
    m_out << Qt::endl;
    return ExitOk;
}
