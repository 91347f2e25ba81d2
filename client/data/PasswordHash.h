#pragma once

#include <QByteArrayView>
#include <QString>

// Bob Jenkins' lookup2 hash (1996) of the bytes.
quint32 ovLookup2Hash(QByteArrayView bytes, quint32 initialValue = 0);

// The decimal text of the absolute value of a signed 32-bit hash. The smallest 32-bit integer has
// no positive counterpart and keeps its sign.
QString ovHashText(qint32 hash);

// The stored form of a password in RESOURCES.PSWD, also the key of per-user settings sections:
// the hash text of the lookup2 hash (initial value 0) of the text's UTF-8 bytes.
QString passwordHash(const QString &text);
