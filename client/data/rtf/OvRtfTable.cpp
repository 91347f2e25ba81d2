#include "data/rtf/OvRtfTable.h"

#include <algorithm>
#include <cstdlib>

namespace OvRtfInternal {

namespace {

constexpr int kDefaultCellWidth = 1440;
// Edges of different rows this close are one column edge; word processors leave such slips.
constexpr int kEdgeTolerance = 30;

struct TPlacedCell
{
    TOvRtfCellDef def;
    std::vector<TOvRtfParagraph> paragraphs;
};

// The grid's column edges from every row's edges, or empty when a row has two cells between
// one pair of them.
std::vector<int> gridEdges(const std::vector<std::vector<TPlacedCell>> &rows, int left, int tolerance)
{
    std::vector<int> all;
    for (const auto &row : rows)
        for (const TPlacedCell &cell : row)
            all.push_back(cell.def.right);
    std::sort(all.begin(), all.end());
    std::vector<int> edges{left};
    for (int edge : all) {
        if (edge - edges.back() > tolerance)
            edges.push_back(edge);
    }
    // Each cell needs an edge of its own.
    for (const auto &row : rows) {
        std::size_t from = 1;
        for (const TPlacedCell &cell : row) {
            auto it = std::lower_bound(edges.begin() + std::ptrdiff_t(from), edges.end(),
                                       cell.def.right - tolerance);
            if (it == edges.end())
                return {};
            from = std::size_t(it - edges.begin()) + 1;
        }
    }
    return edges;
}

// The index of the grid edge a cell ends at: the first at or after its own edge (within the
// tolerance), and after the edge it starts at.
int edgeIndex(const std::vector<int> &edges, int right, int start, int tolerance)
{
    const auto it = std::lower_bound(edges.begin() + start + 1, edges.end(), right - tolerance);
    return it == edges.end() ? int(edges.size()) - 1 : int(it - edges.begin());
}

} // namespace

std::vector<int> TOvRtfTable::rowEdges(const TOvRtfRow &row, int left)
{
    const std::size_t count = std::max(row.def.cells.size(), row.cells.size());
    std::vector<int> edges{left};
    edges.reserve(count + 1);
    for (std::size_t i = 0; i < count; ++i) {
        const int wanted =
            i < row.def.cells.size() ? row.def.cells[i].right : edges.back() + kDefaultCellWidth;
        edges.push_back(std::max(wanted, edges.back() + 1));
    }
    return edges;
}

TOvRtfTable TOvRtfTable::layout(std::vector<TOvRtfRow> rows)
{
    TOvRtfTable table;
    rows.erase(
        std::remove_if(rows.begin(), rows.end(), [](const TOvRtfRow &row) { return row.cells.empty(); }),
        rows.end());
    if (rows.empty())
        return table;
    const TOvRtfRowDef &first = rows.front().def;
    table.m_gap = first.gap;
    table.m_align = first.align;
    while (table.m_headerRows < int(rows.size()) && rows[std::size_t(table.m_headerRows)].def.header)
        ++table.m_headerRows;
    const int left = first.left;

    // Each row's cells with rising edges; a cell merged into the one before widens it.
    std::vector<std::vector<TPlacedCell>> placed(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        TOvRtfRow &row = rows[r];
        const std::vector<int> edges = rowEdges(row, left);
        for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
            TOvRtfCellDef def = i < row.def.cells.size() ? row.def.cells[i] : TOvRtfCellDef();
            def.right = edges[i + 1];
            std::vector<TOvRtfParagraph> paragraphs;
            if (i < row.cells.size())
                paragraphs = std::move(row.cells[i]);
            std::vector<TPlacedCell> &cells = placed[r];
            if (!cells.empty() && (def.horizontalMerge == 2 || int(cells.size()) == kMaxColumns)) {
                cells.back().def.right = def.right;
                if (def.horizontalMerge != 2) {
                    for (TOvRtfParagraph &p : paragraphs)
                        cells.back().paragraphs.push_back(std::move(p));
                }
                continue;
            }
            cells.push_back(TPlacedCell{def, std::move(paragraphs)});
        }
    }

    int tolerance = kEdgeTolerance;
    std::vector<int> edges = gridEdges(placed, left, tolerance);
    if (edges.empty()) {
        tolerance = 0;
        edges = gridEdges(placed, left, 0);
    }
    const bool byIndex = edges.size() > std::size_t(kMaxColumns) + 1;
    if (byIndex) {
        // Too irregular for one grid: cell i of every row is column i, the widest row gives edges.
        const auto widest = std::max_element(
            placed.begin(), placed.end(), [](const auto &a, const auto &b) { return a.size() < b.size(); });
        edges = {left};
        for (const TPlacedCell &cell : *widest)
            edges.push_back(cell.def.right);
    }

    table.m_rows = int(placed.size());
    table.m_columns = int(edges.size()) - 1;
    table.m_edges = edges;
    table.m_grid.assign(std::size_t(table.m_rows) * std::size_t(table.m_columns), -1);
    std::vector<int> merging(std::size_t(table.m_columns), -1); // the cell a \clvmrg below lengthens
    for (int r = 0; r < table.m_rows; ++r) {
        int start = 0;
        for (TPlacedCell &p : placed[std::size_t(r)]) {
            if (start >= table.m_columns)
                break;
            const int end = byIndex ? start + 1 : edgeIndex(edges, p.def.right, start, tolerance);
            const int span = end - start;
            const int above = merging[std::size_t(start)];
            int index = -1;
            if (p.def.verticalMerge == 2 && above >= 0 &&
                table.m_cells[std::size_t(above)].row + table.m_cells[std::size_t(above)].rowSpan == r &&
                table.m_cells[std::size_t(above)].columnSpan == span) {
                index = above;
                ++table.m_cells[std::size_t(above)].rowSpan;
            } else {
                index = int(table.m_cells.size());
                table.m_cells.push_back(TCell{r, start, 1, span, p.def, std::move(p.paragraphs)});
                merging[std::size_t(start)] = p.def.verticalMerge != 0 ? index : -1;
            }
            for (int c = start; c < end; ++c) {
                table.m_grid[std::size_t(r * table.m_columns + c)] = index;
                if (c > start)
                    merging[std::size_t(c)] = -1;
            }
            start = end;
        }
    }
    return table;
}

} // namespace OvRtfInternal
