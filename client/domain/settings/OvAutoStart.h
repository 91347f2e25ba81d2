#pragma once

#include <QString>

// Starting the client with the user's session: an XDG autostart entry named
// "Orvan Planner Professional" that runs the program by its full path.
class TOvAutoStart
{
public:
    static constexpr const char *EntryName = "Orvan Planner Professional";

    // entryFile: the autostart file ($XDG_CONFIG_HOME/autostart/orvanplan.desktop).
    TOvAutoStart(QString entryFile, QString programFile);

    // Writes the entry when enabled (unless it already reads so), else removes it when it exists.
    // Throws TOvError when the file cannot be written or removed.
    void apply(bool enabled) const;
    bool isRegistered() const;

    // The text of the entry file.
    QString entryText() const;
    // The program path as an Exec value: quoted, with the characters that are special inside the
    // quotes, the field-code sign and the string escapes of desktop files escaped.
    static QString execValue(const QString &programFile);

private:
    QString m_entryFile;
    QString m_programFile;
};
