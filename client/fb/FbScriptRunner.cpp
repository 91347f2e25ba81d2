#include "fb/FbScriptRunner.h"

#include "fb/FbApi.h"

#include "fb/FbCommon.h"
#include "fb/FbDatabase.h"
#include "fb/FbQuery.h"
#include "fb/FbSqlText.h"
#include "fb/FbTransaction.h"

#include <QRegularExpression>

namespace {
const QRegularExpression &setTermPattern()
{
    static const QRegularExpression re(QStringLiteral(R"(^SET\s+TERM\s+(\S+)$)"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

QString quotedStatement(const QString &statement)
{
    return QLatin1Char('\'') + TFbScriptRunner::maskPasswords(statement) + QLatin1Char('\'');
}

// Reads the quoted string that starts at pos; moves pos past it.
QString readQuoted(const QString &text, qsizetype &pos)
{
    const QChar quote = text.at(pos);
    QString value;
    qsizetype i = pos + 1;
    for (; i < text.size(); ++i) {
        if (text.at(i) == quote) {
            if (i + 1 < text.size() && text.at(i + 1) == quote) {
                value += quote;
                ++i;
                continue;
            }
            break;
        }
        value += text.at(i);
    }
    if (i >= text.size())
        throw TOvError(QStringLiteral("Unterminated string"));
    pos = i + 1;
    return value;
}

bool isDdl(const QString &statement)
{
    static const QRegularExpression re(
        QStringLiteral(R"(^(CREATE|ALTER|RECREATE|DROP|DECLARE|GRANT|REVOKE|COMMENT)\b)"),
        QRegularExpression::CaseInsensitiveOption);
    return re.match(statement).hasMatch();
}
} // namespace

TFbScriptRunner::TFbScriptRunner() = default;

TFbScriptRunner::~TFbScriptRunner()
{
    if (m_transaction)
        m_transaction->forceRollback();
}

QString TFbScriptRunner::maskPasswords(const QString &statement)
{
    static const QRegularExpression re(QStringLiteral(R"((PASSWORD\s*)'(?:[^']|'')*')"),
                                       QRegularExpression::CaseInsensitiveOption);
    QString masked = statement;
    masked.replace(re, QStringLiteral("\\1'****'"));
    return masked;
}

QString TFbScriptRunner::connectStatement(const QString &database, const QString &user,
                                          const QString &password)
{
    return QStringLiteral("CONNECT '%1' USER '%2' PASSWORD '%3';")
        .arg(fbEscapeString(database), fbEscapeString(user), fbEscapeString(password));
}

QStringList TFbScriptRunner::split(const QString &script)
{
    QStringList statements;
    QString terminator = QStringLiteral(";");
    QString current;
    bool hasCode = false;
    const qsizetype n = script.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = script.at(i);
        if (c == QLatin1Char('/') && i + 1 < n && script.at(i + 1) == QLatin1Char('*')) {
            qsizetype end = script.indexOf(QLatin1String("*/"), i + 2);
            if (end < 0) {
                if (hasCode)
                    throw TOvError(QStringLiteral("Unterminated comment in statement '%1'")
                                       .arg(maskPasswords(current.trimmed())));
                break; // a trailing unterminated comment holds no statement
            }
            end += 2;
            if (hasCode)
                current += script.mid(i, end - i);
            i = end;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && script.at(i + 1) == QLatin1Char('-')) {
            qsizetype end = script.indexOf(QLatin1Char('\n'), i);
            if (end < 0)
                end = n;
            if (hasCode)
                current += script.mid(i, end - i);
            i = end;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype end = i;
            try {
                readQuoted(script, end);
            } catch (const TOvError &) {
                throw TOvError(QStringLiteral("Unterminated string in statement '%1'")
                                   .arg(maskPasswords(QString(current + script.mid(i, 200)).trimmed())));
            }
            current += script.mid(i, end - i);
            hasCode = true;
            i = end;
            continue;
        }
        if (script.mid(i, terminator.size()) == terminator) {
            i += terminator.size();
            const QString statement = current.trimmed();
            if (hasCode) {
                const QRegularExpressionMatch term = setTermPattern().match(statement);
                if (term.hasMatch())
                    terminator = term.captured(1);
                statements.append(statement);
            }
            current.clear();
            hasCode = false;
            continue;
        }
        if (!c.isSpace())
            hasCode = true;
        current += c;
        ++i;
    }
    if (hasCode)
        throw TOvError(QStringLiteral("The script ends inside a statement (missing terminator): '%1'")
                           .arg(maskPasswords(current.trimmed())));
    return statements;
}

TFbDatabase &TFbScriptRunner::database()
{
    if (m_own && m_own->isConnected())
        return *m_own;
    if (m_external && m_external->isConnected())
        return *m_external;
    throw TOvError(QStringLiteral("The script runs a statement before it connects to a database"));
}

TFbTransaction &TFbScriptRunner::transaction()
{
    TFbDatabase &db = database();
    if (!m_transaction || &m_transaction->database() != &db)
        m_transaction = std::make_unique<TFbTransaction>(db, m_transactionParams);
    if (!m_transaction->isActive())
        m_transaction->start();
    return *m_transaction;
}

void TFbScriptRunner::commit()
{
    if (m_transaction && m_transaction->isActive()) {
        if (m_onCommit)
            m_onCommit(*m_transaction, m_number);
        m_transaction->commit();
    }
}

void TFbScriptRunner::connect(const QString &statement)
{
    // CONNECT '<database>' [USER '<user>'] [PASSWORD '<password>']
    QString database;
    QString user;
    QString password;
    qsizetype pos = statement.indexOf(QLatin1Char('\''));
    if (pos < 0)
        throw TOvError(QStringLiteral("CONNECT needs a database in single quotes"));
    database = readQuoted(statement, pos);
    static const QRegularExpression option(QStringLiteral(R"(\G\s*(USER|PASSWORD|ROLE)\s*)"),
                                           QRegularExpression::CaseInsensitiveOption);
    while (pos < statement.size()) {
        const QRegularExpressionMatch match = option.match(statement, pos);
        if (!match.hasMatch()) {
            if (statement.mid(pos).trimmed().isEmpty())
                break;
            throw TOvError(QStringLiteral("CONNECT has an option the script runner does not know"));
        }
        pos = match.capturedEnd();
        if (pos >= statement.size() ||
            (statement.at(pos) != QLatin1Char('\'') && statement.at(pos) != QLatin1Char('"')))
            throw TOvError(
                QStringLiteral("CONNECT option %1 needs a value in quotes").arg(match.captured(1)));
        const QString value = readQuoted(statement, pos);
        const QString key = match.captured(1).toUpper();
        if (key == QLatin1String("USER"))
            user = value;
        else if (key == QLatin1String("PASSWORD"))
            password = value;
    }
    commit();
    m_transaction.reset();
    m_own = std::make_unique<TFbDatabase>();
    m_own->attach(database, user, password);
}

bool TFbScriptRunner::runCommand(const QString &statement)
{
    static const QRegularExpression words(QStringLiteral(R"(\s+)"));
    const QStringList tokens = statement.split(words, Qt::SkipEmptyParts);
    const QString first = tokens.value(0).toUpper();
    const QString second = tokens.value(1).toUpper();

    if (first == QLatin1String("CONNECT")) {
        connect(statement);
        return true;
    }
    if (first == QLatin1String("RECONNECT") && tokens.size() == 1) {
        if (!m_own || m_own->connectionString().isEmpty())
            throw TOvError(QStringLiteral("RECONNECT without an earlier CONNECT"));
        commit();
        m_transaction.reset();
        // The attachment remembers what CONNECT gave it.
        const QString database = m_own->connectionString();
        const QString user = m_own->user();
        const QString password = m_own->password();
        m_own->detach();
        m_own->attach(database, user, password);
        return true;
    }
    if ((first == QLatin1String("COMMIT") || first == QLatin1String("ROLLBACK")) &&
        (tokens.size() == 1 || (tokens.size() == 2 && second == QLatin1String("WORK")))) {
        if (first == QLatin1String("COMMIT"))
            commit();
        else if (m_transaction && m_transaction->isActive())
            m_transaction->rollback();
        return true;
    }
    if (first != QLatin1String("SET"))
        return false;
    if (second == QLatin1String("TERM"))
        return true; // the splitter already switched the terminator
    if (second == QLatin1String("SQL") && tokens.value(2).toUpper() == QLatin1String("DIALECT")) {
        if (tokens.value(3) != QLatin1String("3") || tokens.size() != 4)
            throw TOvError(QStringLiteral("Only SQL dialect 3 is supported"));
        return true;
    }
    if (second == QLatin1String("NAMES") && tokens.size() == 3)
        return true; // the client always talks UTF-8 to a database of character set NONE
    if (second == QLatin1String("AUTODDL") && tokens.size() == 3) {
        const QString value = tokens.value(2).toUpper();
        if (value != QLatin1String("ON") && value != QLatin1String("OFF"))
            throw TOvError(QStringLiteral("SET AUTODDL takes ON or OFF"));
        m_autoDdl = value == QLatin1String("ON");
        return true;
    }
    if (second == QLatin1String("GENERATOR") || second == QLatin1String("STATISTICS"))
        return false; // the server runs these itself
    throw TOvError(QStringLiteral("Unknown SET command"));
}

void TFbScriptRunner::execute(const QString &statement)
{
    if (runCommand(statement))
        return;
    if (m_number <= m_resumeAfter)
        return;
    TFbQuery query(transaction());
    query.setNamedParams(false);
    query.prepare(statement);
    query.execute();
    if (m_autoDdl && isDdl(statement))
        commit();
}

void TFbScriptRunner::run(const QString &script)
{
    const QStringList statements = split(script);
    m_number = 0;
    for (const QString &statement : statements) {
        const int number = ++m_number;
        if (m_onStatement)
            m_onStatement(number, statement);
        try {
            execute(statement);
        } catch (const TOvError &error) {
            if (m_transaction)
                m_transaction->forceRollback();
            throw TOvError(error.message() + QLatin1Char('\n') + quotedStatement(statement), error.codes(),
                           error.sqlCode());
        }
    }
    commit();
    m_transaction.reset();
    if (m_own)
        m_own->detach();
}
