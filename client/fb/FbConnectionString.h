#pragma once

#include <QString>

// A Firebird connection string: "host:/path/file.gdb", "host/3051:/path/file.gdb" or a path
// alone. A path alone names a local file opened with the embedded engine.
class TFbConnectionString
{
public:
    static constexpr int DefaultPort = 3050;

    explicit TFbConnectionString(const QString &text = {});

    const QString &text() const { return m_text; }
    // The host as written before the path, including a "/port" suffix; empty for a local file.
    const QString &hostPart() const { return m_hostPart; }
    // The host name without the port.
    QString hostName() const;
    // The TCP port: the number after "/" in the host part, DefaultPort when there is none.
    int port() const;
    // The file part: everything after the host's ":".
    const QString &path() const { return m_path; }
    bool isEmbedded() const { return m_hostPart.isEmpty(); }

    // The host part of a connection string. The text before the first ":" is a host unless the
    // ":" is followed by "\" (a drive letter such as "C:\db\x.gdb"); a text without ":" has none.
    static QString hostOf(const QString &text);

private:
    QString m_text;
    QString m_hostPart;
    QString m_path;
};
