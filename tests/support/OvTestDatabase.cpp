#include "tests/support/OvTestDatabase.h"

#include "data/DbScripts.h"
#include "data/OvDbCreator.h"
#include "data/OvDialogs.h"
#include "fb/FbQuery.h"
#include "shared/OvError.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLockFile>

QString TOvTestDatabase::templateFor(const QString &prefix, const QStringList &script)
{
    const QByteArray text = script.join(QLatin1Char('\n')).toUtf8();
    const QString dir = QDir::tempPath() + QStringLiteral("/orvan-test-templates");
    QDir().mkpath(dir);
    const QString file =
        dir + QLatin1Char('/') + prefix +
        QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha1).toHex().left(16)) +
        QStringLiteral(".gdb");
    QLockFile lock(file + QStringLiteral(".lock"));
    lock.setStaleLockTime(0);
    if (!lock.lock())
        throw TOvError(QStringLiteral("Cannot lock the test template %1").arg(file));
    if (!QFile::exists(file)) {
        const QString building = file + QStringLiteral(".building");
        QFile::remove(building);
        TOvSilentDialogs dialogs;
        TOvDbCreator creator(dialogs);
        const TOvDbCreator::TParams params{building, QString::fromLatin1(User), QString::fromLatin1(Password),
                                           QString::fromLatin1(DatabaseName),
                                           QString::fromLatin1(AdminPasswordHash)};
        if (!creator.createDatabaseFromScript(params, script, false))
            throw TOvError(
                QStringLiteral("Cannot build the test template %1: %2").arg(file, creator.lastError()));
        if (!QFile::rename(building, file))
            throw TOvError(QStringLiteral("Cannot move the test template into place"));
    }
    return file;
}

QString TOvTestDatabase::copyOf(const QString &templateFile, const QString &dir, const QString &fileName)
{
    const QString target = dir + QLatin1Char('/') + fileName;
    QFile::remove(target);
    if (!QFile::copy(templateFile, target))
        throw TOvError(QStringLiteral("Cannot copy the test template to %1").arg(target));
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                      QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther);
    return target;
}

QString TOvTestDatabase::templatePath()
{
    static const QString path = [] {
        QStringList script;
        DbScripts::loadScript(0, script);
        return templateFor(QStringLiteral("template-"), script);
    }();
    return path;
}

QString TOvTestDatabase::copyTemplate(const QString &dir, const QString &fileName)
{
    return copyOf(templatePath(), dir, fileName);
}

TOvTestDatabase::TOvTestDatabase()
{
    if (!m_dir.isValid())
        throw TOvError(QStringLiteral("Cannot make a temporary folder for the test database"));
    m_path = copyTemplate(m_dir.path());
    reattach();
}

TOvTestDatabase::~TOvTestDatabase()
{
    detach();
}

void TOvTestDatabase::detach()
{
    m_read.reset();
    m_write.reset();
    if (m_db)
        m_db->forceDetach();
}

void TOvTestDatabase::reattach()
{
    detach();
    m_db = std::make_unique<TFbDatabase>();
    m_db->attach(m_path, QString::fromLatin1(User), QString::fromLatin1(Password));
}

TFbTransaction &TOvTestDatabase::read()
{
    if (!m_read)
        m_read = std::make_unique<TFbTransaction>(*m_db, TFbTransaction::readParams());
    m_read->start();
    return *m_read;
}

TFbTransaction &TOvTestDatabase::write()
{
    if (!m_write)
        m_write = std::make_unique<TFbTransaction>(*m_db, TFbTransaction::writeParams());
    m_write->start();
    return *m_write;
}

bool TOvTestServer::available()
{
    return !qEnvironmentVariableIsEmpty("ORVAN_TEST_SERVER_PASSWORD_FILE") && !password().isEmpty();
}

QString TOvTestServer::host()
{
    const QString host = qEnvironmentVariable("ORVAN_TEST_SERVER_HOST");
    return host.isEmpty() ? QStringLiteral("127.0.0.1") : host;
}

QString TOvTestServer::password()
{
    QFile file(qEnvironmentVariable("ORVAN_TEST_SERVER_PASSWORD_FILE"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).trimmed();
}

void TOvTestDatabase::execWrite(TFbTransaction &transaction, const QString &sql, const QVariantMap &params)
{
    transaction.start();
    TFbQuery query(transaction);
    query.execute(sql, params);
}

void TOvTestServer::shareFolder(const QString &dir)
{
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                   QFile::WriteOther | QFile::ExeOther);
}

QString TOvTestServer::sharedTemplateCopy(const QString &dir, const QString &fileName)
{
    shareFolder(dir);
    const QString file = TOvTestDatabase::copyTemplate(dir, fileName);
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther);
    return file;
}
