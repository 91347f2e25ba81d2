#include "data/PasswordHash.h"

#include <limits>

namespace {
inline void mix(quint32 &a, quint32 &b, quint32 &c)
{
    a -= b;
    a -= c;
    a ^= (c >> 13);
    b -= c;
    b -= a;
    b ^= (a << 8);
    c -= a;
    c -= b;
    c ^= (b >> 13);
    a -= b;
    a -= c;
    a ^= (c >> 12);
    b -= c;
    b -= a;
    b ^= (a << 16);
    c -= a;
    c -= b;
    c ^= (b >> 5);
    a -= b;
    a -= c;
    a ^= (c >> 3);
    b -= c;
    b -= a;
    b ^= (a << 10);
    c -= a;
    c -= b;
    c ^= (b >> 15);
}

inline quint32 word(const unsigned char *k)
{
    return quint32(k[0]) | (quint32(k[1]) << 8) | (quint32(k[2]) << 16) | (quint32(k[3]) << 24);
}
} // namespace

quint32 ovLookup2Hash(QByteArrayView bytes, quint32 initialValue)
{
    const auto *k = reinterpret_cast<const unsigned char *>(bytes.data());
    const quint32 length = quint32(bytes.size());
    quint32 a = 0x9e3779b9u; // the golden ratio, an arbitrary value
    quint32 b = a;
    quint32 c = initialValue;
    quint32 len = length;

    while (len >= 12) {
        a += word(k);
        b += word(k + 4);
        c += word(k + 8);
        mix(a, b, c);
        k += 12;
        len -= 12;
    }

    c += length;
    // The last 11 bytes; the lowest byte of c is taken by the length.
    switch (len) {
    case 11:
        c += quint32(k[10]) << 24;
        [[fallthrough]];
    case 10:
        c += quint32(k[9]) << 16;
        [[fallthrough]];
    case 9:
        c += quint32(k[8]) << 8;
        [[fallthrough]];
    case 8:
        b += quint32(k[7]) << 24;
        [[fallthrough]];
    case 7:
        b += quint32(k[6]) << 16;
        [[fallthrough]];
    case 6:
        b += quint32(k[5]) << 8;
        [[fallthrough]];
    case 5:
        b += k[4];
        [[fallthrough]];
    case 4:
        a += quint32(k[3]) << 24;
        [[fallthrough]];
    case 3:
        a += quint32(k[2]) << 16;
        [[fallthrough]];
    case 2:
        a += quint32(k[1]) << 8;
        [[fallthrough]];
    case 1:
        a += k[0];
        break;
    default:
        break;
    }
    mix(a, b, c);
    return c;
}

QString ovHashText(qint32 hash)
{
    // Negating the smallest value overflows; like a 32-bit absolute value it stays negative.
    if (hash == std::numeric_limits<qint32>::min())
        return QString::number(hash);
    return QString::number(hash < 0 ? -hash : hash);
}

QString passwordHash(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    return ovHashText(qint32(ovLookup2Hash(bytes, 0)));
}
