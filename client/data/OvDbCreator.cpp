#include "data/OvDbCreator.h"

#include "data/DbScripts.h"
#include "data/OvDialogs.h"
#include "fb/FbCommon.h"
#include "fb/FbConnectionString.h"
#include "fb/FbDatabase.h"
#include "fb/FbScriptRunner.h"
#include "fb/FbSqlText.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {
const QString CreatingText = QStringLiteral("Creating Database...");
const QString ExecutingText = QStringLiteral("Executing command... (%1)");
const QString CreateErrorText = QStringLiteral("Error while creating database:\n");
const QString AlreadyExistsText = QStringLiteral("Database '%1' already exists");
constexpr int ConnectLineIndex = 9;

// Closes the busy window however the creation ends.
class TBusyGuard
{
public:
    TBusyGuard(TOvDialogs &dialogs, const QString &text) : m_dialogs(dialogs) { m_dialogs.showBusy(text); }
    ~TBusyGuard() { m_dialogs.hideBusy(false); }

private:
    TOvDialogs &m_dialogs;
};
} // namespace

QString TOvDbCreator::prepareScript(const QStringList &scriptLines, const TParams &params)
{
    QStringList lines = scriptLines;
    lines.insert(std::min<qsizetype>(ConnectLineIndex, lines.size()),
                 TFbScriptRunner::connectStatement(params.path, params.user, params.password));
    const QString text = lines.join(QLatin1Char('\n'));

    // One pass over the text, so a name that itself holds a placeholder stays as typed.
    static const QRegularExpression placeholder(QStringLiteral("%%(DBNAME|ADMIN_PSWD)%%"));
    QString result;
    result.reserve(text.size());
    qsizetype last = 0;
    for (auto it = placeholder.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        result += QStringView(text).mid(last, match.capturedStart() - last);
        result += fbEscapeString(match.captured(1) == QLatin1String("DBNAME") ? params.databaseName
                                                                              : params.adminPasswordHash);
        last = match.capturedEnd();
    }
    result += QStringView(text).mid(last);
    return result;
}

bool TOvDbCreator::createDatabase(const TParams &params, bool showErrors)
{
    QStringList lines;
    DbScripts::loadScript(0, lines);
    return createDatabaseFromScript(params, lines, showErrors);
}

bool TOvDbCreator::createDatabaseFromScript(const TParams &params, const QStringList &lines, bool showErrors)
{
    m_lastError.clear();
    TFbDatabase database;
    try {
        database.create(params.path, params.user, params.password);
        database.detach();
    } catch (const TOvError &error) {
        // The user knows the database by the name entered for it (the file itself for a custom one).
        // Other I/O errors, such as a missing folder, keep the server's own words.
        const bool exists =
            error.hasCode(FbCode::IoError) && error.message().contains(QLatin1String("File exists"));
        m_lastError = exists ? AlreadyExistsText.arg(params.databaseName) : error.message();
        if (showErrors)
            m_dialogs.error(CreateErrorText + m_lastError);
        return false;
    }

    try {
        if (lines.join(QString()).trimmed().isEmpty())
            throw TOvError(QStringLiteral("The schema script is missing from the program"));
        TBusyGuard busy(m_dialogs, CreatingText);
        TFbScriptRunner runner;
        runner.setStatementHandler([this](int number, const QString &) {
            if (number % 10 == 0)
                m_dialogs.updateBusy(ExecutingText.arg(number));
        });
        // Each DDL statement commits; without forced writes while the schema is built that costs
        // no disk flush. The database is switched back before anyone else uses it.
        TFbDatabase::setForcedWrites(params.path, params.user, params.password, false);
        runner.run(prepareScript(lines, params));
        TFbDatabase::setForcedWrites(params.path, params.user, params.password, true);
    } catch (const TOvError &error) {
        m_lastError = error.message();
        try {
            TFbDatabase halfBuilt;
            halfBuilt.attach(params.path, params.user, params.password);
            halfBuilt.drop();
        } catch (const TOvError &) {
            // The script's own error is the one worth showing.
        }
        if (showErrors)
            m_dialogs.error(CreateErrorText + m_lastError);
        return false;
    }
    return true;
}
