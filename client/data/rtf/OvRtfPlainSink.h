#pragma once

#include "data/rtf/OvRtfSink.h"

namespace OvRtfInternal {

// Plain text as QTextDocument::toPlainText gives it after the document sink: every block of the
// document, table cells included, on a line of its own.
class TOvRtfPlainSink : public TOvRtfSink
{
public:
    void paragraph(const TOvRtfParagraph &paragraph) override;
    void table(const TOvRtfTable &table) override;

    const QString &text() const { return m_text; }

private:
    void newBlock();
    void appendText(const TOvRtfParagraph &paragraph);

    QString m_text;
    bool m_first = true;
    // The document sink leaves the block it stands in unused until text comes: at the start
    // and after each table.
    bool m_blockUnused = true;
};

} // namespace OvRtfInternal
