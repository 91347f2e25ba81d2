#pragma once

#include <QByteArray>
#include <QString>

// The small icon of a file's type, as stored with a file attachment: 16 x 16 in icon-file
// (.ico) format. The type comes from the file's name and content (the shared MIME database),
// the picture from the desktop's icon theme. Gives nothing without a GUI application or when
// the theme has no icon for the type; the database module stores NULL then.
class TOvFileIcon
{
public:
    static constexpr int Size = 16;

    static QByteArray iconBytes(const QString &filePath);
    // The theme icon name for the file's type ("application-pdf", ...), with the generic
    // names as fallback; needs no GUI.
    static QStringList iconNames(const QString &filePath);
};
