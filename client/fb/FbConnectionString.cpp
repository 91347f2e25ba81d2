#include "fb/FbConnectionString.h"

#include "fb/FbApi.h"

TFbConnectionString::TFbConnectionString(const QString &text) : m_text(text.trimmed())
{
    m_hostPart = hostOf(m_text);
    m_path = m_hostPart.isEmpty() ? m_text : m_text.mid(m_hostPart.size() + 1);
}

QString TFbConnectionString::hostOf(const QString &text)
{
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon <= 0)
        return {};
    if (colon + 1 < text.size() && text.at(colon + 1) == QLatin1Char('\\'))
        return {};
    return text.left(colon);
}

QString TFbConnectionString::hostName() const
{
    const qsizetype slash = m_hostPart.indexOf(QLatin1Char('/'));
    return slash < 0 ? m_hostPart : m_hostPart.left(slash);
}

int TFbConnectionString::port() const
{
    const qsizetype slash = m_hostPart.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return DefaultPort;
    bool ok = false;
    const int value = m_hostPart.mid(slash + 1).toInt(&ok);
    return ok && value > 0 && value < 65536 ? value : DefaultPort;
}
