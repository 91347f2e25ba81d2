#include "OvAppFolders.h"

#include "Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString WithSlash(const QString &folder)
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
    m_programFolder = WithSlash(program.absolutePath());
    m_programName = program.fileName();
    m_shareFolder = WithSlash(m_env.shareFolder);

    const TSettings pathIni(m_programFolder + QStringLiteral("ov_path.ini"));
    const bool useProgramFolder =
        pathIni.ReadInteger(QStringLiteral("main"), QStringLiteral("use_app_path"), 0) != 0;
    if (useProgramFolder || m_env.debuggerAttached)
        m_settingsFolder = m_programFolder;
    else
        m_settingsFolder = WithSlash(m_env.dataHome) + QLatin1String(ProductFolderName) + u'/';
}

TOvAppFolders::TEnvironment TOvAppFolders::ProcessEnvironment()
{
    TEnvironment env;
    env.programFile = QCoreApplication::applicationFilePath();
    env.dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    env.configHome = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // Installed as <prefix>/bin/orvanplan with its data in <prefix>/share/orvanplan.
    env.shareFolder =
        QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/orvanplan"));
    env.debuggerAttached = DebuggerAttached();
    return env;
}

bool TOvAppFolders::DebuggerAttached()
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

QString TOvAppFolders::ProgramFileWithEnding(const QString &ending) const
{
    return QFileInfo(m_programName).completeBaseName() + ending;
}

QString TOvAppFolders::SettingsFile() const
{
    return m_settingsFolder + ProgramFileWithEnding(QStringLiteral(".ini"));
}

QString TOvAppFolders::DskFolder() const
{
    return m_settingsFolder + QStringLiteral("Dsk/");
}

QString TOvAppFolders::DskFile(const QString &fileName) const
{
    return DskFolder() + fileName;
}

QString TOvAppFolders::ToolbarsLayoutFile() const
{
    return DskFile(ProgramFileWithEnding(QStringLiteral("_toolbars_pro.dsk")));
}

QString TOvAppFolders::PanelsLayoutFile() const
{
    return DskFile(ProgramFileWithEnding(QStringLiteral("_panels_pro.dsk")));
}

QString TOvAppFolders::LayoutVersionFile() const
{
    return DskFile(ProgramFileWithEnding(QStringLiteral("_dskversion_pro.dsk")));
}

QString TOvAppFolders::HotKeyFile() const
{
    return DskFile(ProgramFileWithEnding(QStringLiteral("_hotkey_pro.dsk")));
}

QString TOvAppFolders::PrintPreviewFile() const
{
    return DskFile(ProgramFileWithEnding(QStringLiteral("_printpreview_pro.dsk")));
}

QString TOvAppFolders::MainFormLayoutFile() const
{
    return DskFile(QStringLiteral("FrmMain.dsk"));
}

QString TOvAppFolders::BackupFolder() const
{
    return m_settingsFolder + QStringLiteral("Backup/");
}

QString TOvAppFolders::SoundFolder() const
{
    return m_settingsFolder + QStringLiteral("Sound/");
}

QString TOvAppFolders::InstalledSoundFolder() const
{
    return m_shareFolder + QStringLiteral("Sound/");
}

QString TOvAppFolders::SoundFile(const QString &fileName) const
{
    const QString own = SoundFolder() + fileName;
    if (QFileInfo::exists(own) || m_shareFolder.isEmpty())
        return own;
    return InstalledSoundFolder() + fileName;
}

QString TOvAppFolders::HelpFile() const
{
    return m_shareFolder + QStringLiteral("Help/") + ProgramFileWithEnding(QStringLiteral(".html"));
}

QString TOvAppFolders::SqlErrorLogFile() const
{
    return m_settingsFolder + QStringLiteral("sql_error.log");
}

QString TOvAppFolders::SqlLogFile() const
{
    return m_settingsFolder + QStringLiteral("sql.log");
}

QString TOvAppFolders::DefaultDatabaseFile() const
{
    return m_settingsFolder + QStringLiteral("DataBase/db.gdb");
}

QString TOvAppFolders::AutoStartFile() const
{
    return WithSlash(m_env.configHome) + QStringLiteral("autostart/orvanplan.desktop");
}

bool TOvAppFolders::CreateFolders() const
{
    bool ok = true;
    const QDir root;
    if (!QFileInfo::exists(m_settingsFolder)) {
        ok = root.mkpath(m_settingsFolder) &&
             QFile::setPermissions(m_settingsFolder,
                                   QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    for (const QString &folder : {DskFolder(), BackupFolder(), SoundFolder()})
        ok = root.mkpath(folder) && ok;
    return ok;
}
