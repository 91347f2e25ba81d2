#pragma once

#include <QByteArray>
#include <QString>

// Builds the tagged byte blocks of the Firebird API (database, transaction and service
// parameter blocks).
class TFbParameterBlock
{
public:
    explicit TFbParameterBlock(char version = 0)
    {
        if (version)
            m_bytes.append(version);
    }

    void addTag(char tag) { m_bytes.append(tag); }
    void addByte(char tag, char value)
    {
        m_bytes.append(tag);
        m_bytes.append(char(1));
        m_bytes.append(value);
    }
    // A tag followed by a one-byte length and the text (at most 255 bytes).
    void addString(char tag, const QString &text) { addBytes(tag, text.toUtf8()); }
    void addBytes(char tag, const QByteArray &bytes)
    {
        const QByteArray value = bytes.left(255);
        m_bytes.append(tag);
        m_bytes.append(char(value.size()));
        m_bytes.append(value);
    }
    // Service blocks use a two-byte length for strings.
    void addServiceString(char tag, const QString &text)
    {
        const QByteArray value = text.toUtf8().left(65535);
        m_bytes.append(tag);
        m_bytes.append(char(value.size() & 0xff));
        m_bytes.append(char((value.size() >> 8) & 0xff));
        m_bytes.append(value);
    }
    void addInt32(char tag, qint32 value)
    {
        m_bytes.append(tag);
        m_bytes.append(char(4));
        appendInt32(value);
    }
    void addServiceInt32(char tag, qint32 value)
    {
        m_bytes.append(tag);
        appendInt32(value);
    }

    const char *data() const { return m_bytes.constData(); }
    short size() const { return static_cast<short>(m_bytes.size()); }
    bool isEmpty() const { return m_bytes.isEmpty(); }

private:
    void appendInt32(qint32 value)
    {
        for (int i = 0; i < 4; ++i)
            m_bytes.append(char((value >> (8 * i)) & 0xff));
    }

    QByteArray m_bytes;
};
