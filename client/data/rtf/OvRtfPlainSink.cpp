#include "data/rtf/OvRtfPlainSink.h"

#include "data/rtf/OvRtfTable.h"

namespace OvRtfInternal {

void TOvRtfPlainSink::newBlock()
{
    if (!m_first)
        m_text += QLatin1Char('\n');
    m_first = false;
}

void TOvRtfPlainSink::appendText(const TOvRtfParagraph &paragraph)
{
    for (const TOvRtfRun &run : paragraph.runs) {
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

void TOvRtfPlainSink::paragraph(const TOvRtfParagraph &paragraph)
{
    if (m_blockUnused)
        m_first = false; // the unused block takes the text; its line has begun already
    else
        newBlock();
    m_blockUnused = false;
    appendText(paragraph);
}

void TOvRtfPlainSink::table(const TOvRtfTable &table)
{
    // The block the table follows stays, empty if it was unused.
    m_first = false;
    m_blockUnused = false;
    for (int r = 0; r < table.rowCount(); ++r) {
        for (int c = 0; c < table.columnCount(); ++c) {
            const int index = table.cellAt(r, c);
            if (index < 0) {
                newBlock(); // a grid position no cell reaches: one empty block
                continue;
            }
            const TOvRtfTable::TCell &cell = table.cells()[std::size_t(index)];
            if (cell.row != r || cell.column != c)
                continue; // covered by a merged cell
            newBlock();
            for (std::size_t i = 0; i < cell.paragraphs.size(); ++i) {
                if (i > 0)
                    newBlock();
                appendText(cell.paragraphs[i]);
            }
        }
    }
    newBlock(); // the block after the table, unused until text comes
    m_blockUnused = true;
}

} // namespace OvRtfInternal
