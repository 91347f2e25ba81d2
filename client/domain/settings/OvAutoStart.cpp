#include "domain/settings/OvAutoStart.h"

#include "shared/OvError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

TOvAutoStart::TOvAutoStart(QString entryFile, QString programFile)
    : m_entryFile(std::move(entryFile)), m_programFile(std::move(programFile))
{
}

QString TOvAutoStart::execValue(const QString &programFile)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : programFile) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    quoted += u'"';
    // Then the escapes every string value of a desktop file has.
    QString value;
    for (const QChar c : std::as_const(quoted)) {
        if (c == u'\\')
            value += QStringLiteral("\\\\");
        else if (c == u'\n')
            value += QStringLiteral("\\n");
        else if (c == u'\r')
            value += QStringLiteral("\\r");
        else if (c == u'\t')
            value += QStringLiteral("\\t");
        else
            value += c;
    }
    return value;
}

QString TOvAutoStart::entryText() const
{
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=") +
           QLatin1String(EntryName) + QStringLiteral("\nExec=") + execValue(m_programFile) +
           QStringLiteral("\nTerminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n");
}

bool TOvAutoStart::isRegistered() const
{
    return QFileInfo::exists(m_entryFile);
}

void TOvAutoStart::apply(bool enabled) const
{
    if (!enabled) {
        if (QFileInfo::exists(m_entryFile) && !QFile::remove(m_entryFile))
            throw TOvError(QStringLiteral("Cannot remove the file \"%1\".").arg(m_entryFile));
        return;
    }
    const QByteArray text = entryText().toUtf8();
    QFile current(m_entryFile);
    if (current.open(QIODevice::ReadOnly) && current.read(text.size() + 1) == text)
        return;
    current.close();
    const QString folder = QFileInfo(m_entryFile).absolutePath();
    if (!QDir().mkpath(folder))
        throw TOvError(QStringLiteral("Cannot create the folder \"%1\".").arg(folder));
    QSaveFile file(m_entryFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        throw TOvError(
            QStringLiteral("Cannot write the file \"%1\": %2").arg(m_entryFile, file.errorString()));
}
