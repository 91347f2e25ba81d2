#pragma once

#include "data/rtf/OvRtfSink.h"

namespace OvRtfInternal {

// Plain text as QTextDocument::toPlainText gives it.
class TOvRtfPlainSink : public TOvRtfSink
{
public:
    void paragraph(const std::vector<TOvRtfRun> &runs, const TOvRtfParaProps &, const TOvRtfListRef &,
                   const TOvRtfCharProps &) override;

    const QString &text() const { return m_text; }

private:
    QString m_text;
    bool m_first = true;
};

} // namespace OvRtfInternal
