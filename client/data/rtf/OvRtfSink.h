#pragma once

#include "data/rtf/OvRtfCommon.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>

#include <vector>

// What the RTF parser hands to its sinks; private to the reader.

namespace OvRtfInternal {

class TOvRtfTable;

struct TOvRtfCharProps
{
    int font = -1; // -1: the default font (\deff)
    int halfPoints = 24;
    int foreground = 0; // colour table index, 0 = automatic
    int background = 0;
    int raise = 0;            // \upN (positive) and \dnN (negative), half-points
    quint8 verticalAlign = 0; // 1 superscript, 2 subscript
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hidden = false;
    bool operator==(const TOvRtfCharProps &) const = default;
};

struct TOvRtfListProps
{
    quint8 pnKind = 0; // 0 none, 1 bullet (\pnlvlblt), 2 numbered (\pnlvlbody, \pnlvlN)
    TOvListType pnNumbering = TOvListType::Decimal;
    quint8 pnLevel = 0; // \pnlvlN, 0 when not given
    int ls = 0;         // \lsN of the list table, 0 when none
    int ilvl = 0;
};

struct TOvRtfParaProps
{
    quint8 align = 0;   // 0 left, 1 centre, 2 right, 3 justified
    int leftIndent = 0; // twips
    int rightIndent = 0;
    int firstIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    int style = 0;           // \sN
    qint8 outlineLevel = -1; // \outlinelevelN: 0 .. 8 headings, 9 body text; -1 when not given
    bool inTable = false;    // \intbl
    TOvRtfListProps list;
};

struct TOvRtfRun
{
    QString text;
    TOvRtfCharProps props;
};

// The list a paragraph belongs to, resolved from \pn or \ls properties.
struct TOvRtfListRef
{
    TOvListType type = TOvListType::None;
    int level = 0;
    int key = 0; // \ls of the list table; 0 for old-style \pn lists
};

struct TOvRtfParagraph
{
    std::vector<TOvRtfRun> runs;
    TOvRtfParaProps para;
    TOvRtfListRef list;
    TOvRtfCharProps endProps; // what the paragraph mark carries
    int headingLevel = 0;     // 1 for the top outline level; 0 for body text
};

struct TOvRtfFont
{
    QString name;
    int codepage = 0;
};

struct TOvRtfTables
{
    QHash<int, TOvRtfFont> fonts;
    QList<QColor> colours;
    int defaultFont = 0;

    const TOvRtfFont *font(int index) const
    {
        const auto it = fonts.constFind(index < 0 ? defaultFont : index);
        return it == fonts.constEnd() ? nullptr : &it.value();
    }
    QColor colour(int index) const { return index > 0 && index < colours.size() ? colours[index] : QColor(); }
};

// Receives the paragraphs and tables the parser finds, in document order.
class TOvRtfSink
{
public:
    virtual ~TOvRtfSink() = default;
    virtual void paragraph(const TOvRtfParagraph &paragraph) = 0;
    virtual void table(const TOvRtfTable &table) = 0;
};

} // namespace OvRtfInternal
