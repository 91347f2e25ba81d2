#include "data/OvSqlErrorLog.h"

#include "fb/FbScriptRunner.h"
#include "shared/OvError.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

QString TOvSqlErrorLog::entryText(const QString &className, const QString &sql, const QString &message)
{
    return QStringLiteral("-=SQL-Error=-\nSender.ClassName - %1\nSQL: %2\nError Message: %3")
        .arg(className, TFbScriptRunner::maskPasswords(sql), message);
}

void TOvSqlErrorLog::append(const QString &className, const QString &sql, const QString &message) const
{
    if (m_filePath.isEmpty())
        return;
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    QFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        throw TOvError(QStringLiteral("I/O error: cannot write %1: %2").arg(m_filePath, file.errorString()));
    const QString entry = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                          QLatin1Char(' ') + entryText(className, sql, message) + QLatin1Char('\n');
    const QByteArray bytes = entry.toUtf8();
    if (file.write(bytes) != bytes.size())
        throw TOvError(QStringLiteral("I/O error: cannot write %1: %2").arg(m_filePath, file.errorString()));
}
