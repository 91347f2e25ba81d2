// The commands upgrade and backup of orvanctl.

#include "tools/orvanctl/OvCtl.h"

#include "data/OvDbUpgrader.h"
#include "data/OvDialogs.h"
#include "data/OvSession.h"
#include "data/dm_dm_u.h"
#include "fb/FbConnectionString.h"
#include "fb/FbDatabase.h"
#include "fb/FbService.h"
#include "shared/OvError.h"

#include <QFileInfo>

namespace {
// The command line is the administrator's consent: nothing is asked. Another attachment is not
// waited for (Abort), and what the upgrade reports goes to the terminal.
class TUpgradeConsole : public TOvDialogs, public TOvProgress
{
public:
    TUpgradeConsole(QTextStream &out, QTextStream &err) : m_out(out), m_err(err) {}

    void error(const QString &text) override { m_err << text << Qt::endl; }
    void information(const QString &text) override { m_out << text << Qt::endl; }
    bool confirm(const QString &) override { return true; }
    TRetryAnswer retry(const QString &) override { return TRetryAnswer::Abort; }
    void showBusy(const QString &text) override { m_out << text << Qt::endl; }
    void updateBusy(const QString &text) override { m_out << text << Qt::endl; }
    void hideBusy(bool) override {}

    void start(const QString &, const QString &text, int maximum) override
    {
        m_out << "  " << text << " (" << maximum << " notes and comments)" << Qt::endl;
    }
    void step() override {}
    void finish() override {}

private:
    QTextStream &m_out;
    QTextStream &m_err;
};
} // namespace

int TOvCtl::upgrade(const QStringList &arguments)
{
    QStringList args = arguments;
    QStringList values;
    TConnection connection;
    if (!takeArguments(QStringLiteral("upgrade"), args, {QStringLiteral("DATABASE")}, values, connection))
        return ExitUsage;

    TUpgradeConsole console(m_out, m_err);
    TOvSession session;
    Tdm_db dm(console, session);
    dm.connect(connection.database, connection.user, connection.password);
    TOvDbUpgrader upgrader(dm, console, &console);
    const int version = upgrader.databaseVersion(); // throws for a missing or unreadable version
    constexpr int client = TOvDbUpgrader::ClientVersion;
    if (version == client) {
        m_out << "The database is at schema version " << client
              << ", the version of this program: nothing to do." << Qt::endl;
        return ExitOk;
    }
    if (version > client) {
        m_err << "orvanctl upgrade: the database has schema version " << version
              << ", newer than this program's " << client << ". Use a newer program." << Qt::endl;
        return ExitFailure;
    }
    m_out << "Upgrading " << connection.database << " from schema version " << version << " to " << client
          << '.' << Qt::endl;
    if (version > 1)
        dm.postEvent(
            QStringLiteral("db_update")); // the clients' signal; the procedure exists from version 2 on
    upgrader.setBeforeStepHook([this](int step) { m_out << "  Step to version " << step << Qt::endl; });
    if (!upgrader.upgrade(version)) {
        // The reason went to the error stream already, except for the refusal of other attachments.
        if (upgrader.lastBackupFile().isEmpty() &&
            !upgrader.lastError().startsWith(QLatin1String("Error while")))
            m_err << "orvanctl upgrade: " << upgrader.lastError() << Qt::endl;
        if (!upgrader.lastBackupFile().isEmpty()) {
            m_err << "The database stays at schema version " << upgrader.databaseVersion()
                  << "; the next upgrade carries on from there.\n"
                  << "The backup of the state before the upgrade is " << upgrader.lastBackupFile() << '.'
                  << Qt::endl;
        }
        return ExitFailure;
    }
    m_out << "Backup before the upgrade: " << upgrader.lastBackupFile() << '\n'
          << "The database is at schema version " << upgrader.databaseVersion() << '.' << Qt::endl;
    return ExitOk;
}

int TOvCtl::backup(const QStringList &arguments)
{
    QStringList args = arguments;
    QStringList values;
    TConnection connection;
    if (!takeArguments(QStringLiteral("backup"), args, {QStringLiteral("DATABASE"), QStringLiteral("FILE")},
                       values, connection))
        return ExitUsage;
    const QString database = values.at(0);
    const QString file = values.at(1);
    const QString host = TFbConnectionString::hostOf(connection.database);
    // A local backup never replaces a file; on a server the services manager decides.
    if (host.isEmpty() && QFileInfo::exists(file)) {
        m_err << "orvanctl backup: " << file << " exists already; give the name of a new file." << Qt::endl;
        return ExitFailure;
    }
    // The file name as the server knows it, so that aliases and relative paths back up the right file.
    TFbDatabase db;
    db.attach(connection.database, connection.user, connection.password);
    const QString databaseFile = db.databaseFileName();
    db.detach();
    TFbService service(host, connection.user, connection.password);
    service.backup(databaseFile, file);
    m_out << "Backed up " << database << " to " << file << '.' << Qt::endl;
    return ExitOk;
}
