#pragma once

#include <QList>
#include <QString>

#include <exception>

// The one exception type of the project: a message the user may see, and, for database
// failures, the Firebird status codes (the first is the primary error code).
class TOvError : public std::exception
{
public:
    explicit TOvError(QString message, QList<qint64> codes = {}, int sqlCode = 0)
        : m_message(std::move(message)), m_utf8(m_message.toUtf8()), m_codes(std::move(codes)),
          m_sqlCode(sqlCode)
    {
    }

    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

    // Firebird status codes in the order the server reported them; empty for other failures.
    const QList<qint64> &codes() const { return m_codes; }
    qint64 code() const { return m_codes.isEmpty() ? 0 : m_codes.first(); }
    bool hasCode(qint64 code) const { return m_codes.contains(code); }
    int sqlCode() const { return m_sqlCode; }

private:
    QString m_message;
    QByteArray m_utf8;
    QList<qint64> m_codes;
    int m_sqlCode;
};
