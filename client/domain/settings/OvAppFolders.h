#pragma once

#include <QString>

// Where the client keeps its files. Every folder path ends in "/".
//
// The settings folder is the per-user data folder ($XDG_DATA_HOME, else ~/.local/share) plus
// "Orvan Planner Professional/", or the program folder when "ov_path.ini" beside the program has
// a non-zero use_app_path in section main, or while a debugger is attached. The program folder of
// an installed client is not writable for its users, so the backup and sound folders, and the SQL
// logs, live in the settings folder; the files installed with the program (default sounds, help)
// are read from its share folder.
class TOvAppFolders
{
public:
    struct TEnvironment
    {
        QString programFile; // full path of the running program
        QString dataHome;    // per-user data folder
        QString configHome;  // per-user configuration folder (holds autostart/)
        QString shareFolder; // read-only files installed with the program
        bool debuggerAttached = false;
    };

    static constexpr const char *ProductFolderName = "Orvan Planner Professional";
    static constexpr int CurrentLayoutVersion = 29;

    explicit TOvAppFolders(TEnvironment environment);

    // The folders of the running process.
    static TEnvironment processEnvironment();
    // True while a debugger (or any other tracer) is attached to this process.
    static bool debuggerAttached();

    const TEnvironment &environment() const { return m_env; }

    QString programFile() const { return m_env.programFile; }
    QString programFolder() const { return m_programFolder; }
    // File name of the program ("orvanplan").
    QString programName() const { return m_programName; }
    QString shareFolder() const { return m_shareFolder; }

    QString settingsFolder() const { return m_settingsFolder; }
    QString settingsFile() const;
    QString dskFolder() const;
    // A file of the layout folder, such as "FrmMain.dsk" or a dialog's placement file.
    QString dskFile(const QString &fileName) const;
    QString toolbarsLayoutFile() const;
    QString panelsLayoutFile() const;
    QString layoutVersionFile() const;
    QString hotKeyFile() const;
    QString printPreviewFile() const;
    QString mainFormLayoutFile() const;

    QString backupFolder() const;
    QString soundFolder() const;
    QString installedSoundFolder() const;
    // A sound from the user's sound folder, else the one installed with the program.
    QString soundFile(const QString &fileName) const;
    QString helpFile() const;
    QString sqlErrorLogFile() const;
    QString sqlLogFile() const;
    QString defaultDatabaseFile() const;
    QString autoStartFile() const;

    // Creates the settings, layout, backup and sound folders that are missing; false when one
    // could not be created. A settings folder made here is private to the user.
    bool createFolders() const;

private:
    QString programFileWithEnding(const QString &ending) const;

    TEnvironment m_env;
    QString m_programFolder;
    QString m_programName;
    QString m_shareFolder;
    QString m_settingsFolder;
};
