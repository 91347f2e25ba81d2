#include "data/rtf/OvRtfPlainSink.h"

namespace OvRtfInternal {

void TOvRtfPlainSink::paragraph(const std::vector<TOvRtfRun> &runs, const TOvRtfParaProps &,
                                const TOvRtfListRef &, const TOvRtfCharProps &)
{
    if (!m_first)
        m_text += QLatin1Char('\n');
    m_first = false;
    for (const TOvRtfRun &run : runs) {
        for (QChar c : run.text) {
            if (c == QChar::LineSeparator)
                m_text += QLatin1Char('\n');
            else if (c == QChar::Nbsp)
                m_text += QLatin1Char(' ');
            else
                m_text += c;
        }
    }
}

} // namespace OvRtfInternal
