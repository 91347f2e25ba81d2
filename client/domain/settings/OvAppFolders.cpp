#include "domain/settings/OvAppFolders.h"

#include "domain/settings/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString withSlash(const QString &folder)
{
    if (folder.isEmpty())
        return folder;
    const QString clean = QDir::cleanPath(folder);
    return clean.endsWith(u'/') ? clean : clean + u'/';
}

} // namespace

TOvAppFolders::TOvAppFolders(TEnvironment environment) : m_env(std::move(environment))
{
    const QFileInfo program(m_env.programFile);
    m_programFolder = withSlash(program.absolutePath());
    m_programName = program.fileName();
    m_shareFolder = withSlash(m_env.shareFolder);

    const TSettings pathIni(m_programFolder + QStringLiteral("ov_path.ini"));
    const bool useProgramFolder =
        pathIni.readInteger(QStringLiteral("main"), QStringLiteral("use_app_path"), 0) != 0;
    if (useProgramFolder || m_env.debuggerAttached)
        m_settingsFolder = m_programFolder;
    else
        m_settingsFolder = withSlash(m_env.dataHome) + QLatin1String(ProductFolderName) + u'/';
}

TOvAppFolders::TEnvironment TOvAppFolders::processEnvironment()
{
    TEnvironment env;
    env.programFile = QCoreApplication::applicationFilePath();
    env.dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    env.configHome = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // Installed as <prefix>/bin/orvanplan with its data in <prefix>/share/orvanplan.
    env.shareFolder =
        QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/orvanplan"));
    env.debuggerAttached = debuggerAttached();
    return env;
}

bool TOvAppFolders::debuggerAttached()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    while (!status.atEnd()) {
        const QByteArray line = status.readLine();
        if (line.startsWith("TracerPid:"))
            return line.mid(10).trimmed().toLongLong() != 0;
    }
    return false;
}

QString TOvAppFolders::programFileWithEnding(const QString &ending) const
{
    return QFileInfo(m_programName).completeBaseName() + ending;
}

QString TOvAppFolders::settingsFile() const
{
    return m_settingsFolder + programFileWithEnding(QStringLiteral(".ini"));
}

QString TOvAppFolders::dskFolder() const
{
    return m_settingsFolder + QStringLiteral("Dsk/");
}

QString TOvAppFolders::dskFile(const QString &fileName) const
{
    return dskFolder() + fileName;
}

QString TOvAppFolders::toolbarsLayoutFile() const
{
    return dskFile(programFileWithEnding(QStringLiteral("_toolbars_pro.dsk")));
}

QString TOvAppFolders::panelsLayoutFile() const
{
    return dskFile(programFileWithEnding(QStringLiteral("_panels_pro.dsk")));
}

QString TOvAppFolders::layoutVersionFile() const
{
    return dskFile(programFileWithEnding(QStringLiteral("_dskversion_pro.dsk")));
}

QString TOvAppFolders::hotKeyFile() const
{
    return dskFile(programFileWithEnding(QStringLiteral("_hotkey_pro.dsk")));
}

QString TOvAppFolders::printPreviewFile() const
{
    return dskFile(programFileWithEnding(QStringLiteral("_printpreview_pro.dsk")));
}

QString TOvAppFolders::mainFormLayoutFile() const
{
    return dskFile(QStringLiteral("FrmMain.dsk"));
}

QString TOvAppFolders::backupFolder() const
{
    return m_settingsFolder + QStringLiteral("Backup/");
}

QString TOvAppFolders::soundFolder() const
{
    return m_settingsFolder + QStringLiteral("Sound/");
}

QString TOvAppFolders::installedSoundFolder() const
{
    return m_shareFolder + QStringLiteral("Sound/");
}

QString TOvAppFolders::soundFile(const QString &fileName) const
{
    const QString own = soundFolder() + fileName;
    if (QFileInfo::exists(own) || m_shareFolder.isEmpty())
        return own;
    return installedSoundFolder() + fileName;
}

QString TOvAppFolders::helpFile() const
{
    return m_shareFolder + QStringLiteral("Help/") + programFileWithEnding(QStringLiteral(".html"));
}

QString TOvAppFolders::sqlErrorLogFile() const
{
    return m_settingsFolder + QStringLiteral("sql_error.log");
}

QString TOvAppFolders::sqlLogFile() const
{
    return m_settingsFolder + QStringLiteral("sql.log");
}

QString TOvAppFolders::defaultDatabaseFile() const
{
    return m_settingsFolder + QStringLiteral("DataBase/db.gdb");
}

QString TOvAppFolders::autoStartFile() const
{
    return withSlash(m_env.configHome) + QStringLiteral("autostart/orvanplan.desktop");
}

bool TOvAppFolders::createFolders() const
{
    bool ok = true;
    const QDir root;
    if (!QFileInfo::exists(m_settingsFolder)) {
        ok = root.mkpath(m_settingsFolder) &&
             QFile::setPermissions(m_settingsFolder,
                                   QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    for (const QString &folder : {dskFolder(), backupFolder(), soundFolder()})
        ok = root.mkpath(folder) && ok;
    return ok;
}
