#pragma once

// Readable gtest output for Qt values: include in tests that compare them.
#include <QString>
#include <QVariant>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QByteArray &bytes, std::ostream *os)
{
    *os << "QByteArray(" << bytes.size() << ": " << bytes.left(64).toHex().toStdString() << ")";
}

inline void PrintTo(const QVariant &value, std::ostream *os)
{
    *os << "QVariant(" << value.typeName() << ": " << value.toString().toStdString() << ")";
}
