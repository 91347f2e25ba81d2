#pragma once

#include "data/rtf/OvRtfSink.h"

#include <array>
#include <vector>

// A table as RTF describes it row by row, and laid out on one grid of columns as QTextTable
// holds it; private to the reader.

namespace OvRtfInternal {

enum class TOvRtfBorderStyle : quint8
{
    None,
    Single,
    Double,
    Dotted,
    Dashed,
    DotDash,
    DotDotDash
};

struct TOvRtfBorder
{
    TOvRtfBorderStyle style = TOvRtfBorderStyle::None;
    int width = 0;  // twips
    int colour = 0; // colour table index, 0 = automatic
    bool operator==(const TOvRtfBorder &) const = default;
};

enum TOvRtfSide : quint8
{
    SideTop,
    SideLeft,
    SideBottom,
    SideRight
};

struct TOvRtfCellDef
{
    int right = 0;                       // \cellxN: the right edge, twips from the left margin
    std::array<TOvRtfBorder, 4> borders; // by TOvRtfSide
    int background = 0;                  // \clcbpatN
    quint8 verticalAlign = 0;            // 0 top, 1 centre, 2 bottom
    quint8 horizontalMerge = 0;          // 1 \clmgf, 2 \clmrg
    quint8 verticalMerge = 0;            // 1 \clvmgf, 2 \clvmrg
};

struct TOvRtfRowDef
{
    int left = 0;     // \trleft
    int gap = 0;      // \trgaph: half the space between two cells' text
    quint8 align = 0; // 0 left, 1 centre, 2 right
    bool header = false;
    std::vector<TOvRtfCellDef> cells;
};

// One row as read: its definition and the paragraphs of each cell.
struct TOvRtfRow
{
    TOvRtfRowDef def;
    std::vector<std::vector<TOvRtfParagraph>> cells;
};

class TOvRtfTable
{
public:
    // Word processors allow no more columns than this; wider rows fold into their last cell.
    static constexpr int kMaxColumns = 63;

    struct TCell
    {
        int row = 0;
        int column = 0;
        int rowSpan = 1;
        int columnSpan = 1;
        TOvRtfCellDef def;
        std::vector<TOvRtfParagraph> paragraphs; // empty for a cell without text
    };

    // Puts the rows on a grid made of every cell edge they have; a cell spans the columns between
    // its edges. Cells merged into another by \clmrg or \clvmrg widen or lengthen that cell and
    // lose their own text, as in a word processor.
    static TOvRtfTable layout(std::vector<TOvRtfRow> rows);

    // The left edge and the right edge of each cell of the row, rising: cells without \cellx are
    // an inch wide, edges out of order move right of the one before.
    static std::vector<int> rowEdges(const TOvRtfRow &row, int left);

    int rowCount() const { return m_rows; }
    int columnCount() const { return m_columns; }
    // Column edges in twips: columnCount() + 1 of them, rising.
    const std::vector<int> &edges() const { return m_edges; }
    // The cells that hold text, by row and then column.
    const std::vector<TCell> &cells() const { return m_cells; }
    // The cell covering a grid position, or -1 where no cell of the RTF reaches.
    int cellAt(int row, int column) const { return m_grid[std::size_t(row * m_columns + column)]; }
    int gap() const { return m_gap; }
    quint8 align() const { return m_align; }
    int headerRows() const { return m_headerRows; }

private:
    int m_rows = 0;
    int m_columns = 0;
    std::vector<int> m_edges;
    std::vector<TCell> m_cells;
    std::vector<int> m_grid;
    int m_gap = 0;
    quint8 m_align = 0;
    int m_headerRows = 0;
};

} // namespace OvRtfInternal
