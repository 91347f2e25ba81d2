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
        "      and exits with 1 and the reason.\n"
        "  upgrade DATABASE [--user USER] [--password-file FILE]\n"
        "      Backs the database up beside its file, then brings it to this program's schema\n"
        "      version, one step after the other. Refuses while another attachment exists.\n"
        "  backup DATABASE FILE [--user USER] [--password-file FILE]\n"
        "      Backs the database up into FILE (a path on the database's machine) with the\n"
        "      services manager; the backup restores with gbak -c.\n"
        "\n"
        "Passwords are never taken from the command line: --password-file reads the first line of\n"
        "FILE, or of standard input when FILE is '-'. A local database needs no password.\n"
        "The user defaults to SYSDBA.\n");
}

QString TOvCtl::takeOption(QStringList &args, const QString &name, bool *present)
{
    const qsizetype at = args.indexOf(name);
    if (present)
        *present = at >= 0;
    if (at < 0)
        return {};
    if (at + 1 >= args.size())
        throw TOvError(QStringLiteral("%1 needs a value").arg(name));
    const QString value = args.at(at + 1);
    args.remove(at, 2);
    return value;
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

bool TOvCtl::readConnection(const QString &database, QStringList &args, TConnection &connection)
{
    connection.database = database;
    bool hasUser = false;
    connection.user = takeOption(args, QStringLiteral("--user"), &hasUser);
    if (!hasUser)
        connection.user = QString::fromLatin1(DefaultUser);
    bool hasPasswordFile = false;
    const QString passwordFile = takeOption(args, QStringLiteral("--password-file"), &hasPasswordFile);
    if (hasPasswordFile)
        connection.password = readSecret(passwordFile, m_in);
    if (!hasPasswordFile && !TFbConnectionString(database).isEmbedded()) {
        m_err << "A server database needs a password: give --password-file FILE (or - for standard input)."
              << Qt::endl;
        return false;
    }
    return true;
}

bool TOvCtl::takeArguments(const QString &command, QStringList &args, const QStringList &names,
                           QStringList &values, TConnection &connection)
{
    values.clear();
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (args.isEmpty() || args.first().startsWith(QLatin1String("--"))) {
            m_err << command << ": " << names.join(QStringLiteral(" and "))
                  << (names.size() > 1 ? " are" : " is") << " required.\n\n"
                  << usage();
            return false;
        }
        values.append(args.takeFirst());
    }
    if (!readConnection(values.first(), args, connection))
        return false;
    if (!args.isEmpty()) {
        m_err << command << ": unexpected argument '" << args.first() << "'.\n\n" << usage();
        return false;
    }
    return true;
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
    QStringList args = arguments;
    bool hasName = false;
    const QString name = takeOption(args, QStringLiteral("--name"), &hasName);
    bool hasAdminFile = false;
    const QString adminFile = takeOption(args, QStringLiteral("--admin-password-file"), &hasAdminFile);
    QStringList values;
    TConnection connection;
    if (!takeArguments(QStringLiteral("create"), args, {QStringLiteral("DATABASE")}, values, connection))
        return ExitUsage;
    const QString database = values.first();
    if (!hasName || name.trimmed().isEmpty()) {
        m_err << "create: --name NAME is required (it becomes the name of the root folder)." << Qt::endl;
        return ExitUsage;
    }
    const QString adminPassword = hasAdminFile ? readSecret(adminFile, m_in) : defaultAdminPassword();
    if (adminPassword.isEmpty()) {
        m_err << "create: the administrator's password must not be empty." << Qt::endl;
        return ExitUsage;
    }

    TConsoleDialogs dialogs(m_out);
    TOvDbCreator creator(dialogs);
    TOvDbCreator::TParams params{database, connection.user, connection.password, name,
                                 passwordHash(adminPassword)};
    if (!creator.createDatabase(params, false)) {
        m_err << "Error while creating database:\n" << creator.lastError() << Qt::endl;
        return ExitFailure;
    }
    m_out << "Created database " << database << " (" << name << ")." << Qt::endl;
    return ExitOk;
}

int TOvCtl::info(const QStringList &arguments)
{
    QStringList args = arguments;
    QStringList values;
    TConnection connection;
    if (!takeArguments(QStringLiteral("info"), args, {QStringLiteral("DATABASE")}, values, connection))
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
    QStringList args = arguments;
    bool hasAs = false;
    const QString as = takeOption(args, QStringLiteral("--as"), &hasAs);
    QStringList values;
    TConnection connection;
    if (!takeArguments(QStringLiteral("import"), args, {QStringLiteral("DATABASE"), QStringLiteral("FILE")},
                       values, connection))
        return ExitUsage;
    const QString database = values.at(0);
    const QString fileName = values.at(1);
    if (!hasAs) {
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
