#pragma once

#include <QString>

// Appends database errors to "sql_error.log" in the settings folder.
class TOvSqlErrorLog
{
public:
    explicit TOvSqlErrorLog(QString filePath = {}) : m_filePath(std::move(filePath)) {}

    void setFilePath(const QString &filePath) { m_filePath = filePath; }
    const QString &filePath() const { return m_filePath; }

    // The entry text: "-=SQL-Error=-", the failing object's class, its SQL (passwords
    // masked) and the error message, on separate lines.
    static QString entryText(const QString &className, const QString &sql, const QString &message);
    // One write of the time stamp, a blank and the text, ended by a line break.
    // Throws TOvError when the file cannot be written.
    void append(const QString &className, const QString &sql, const QString &message) const;

private:
    QString m_filePath;
};
