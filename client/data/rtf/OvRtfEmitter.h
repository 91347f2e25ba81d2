#pragma once

#include "data/rtf/OvRtfCommon.h"

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

// Writes RTF text; private to the RTF writer.

namespace OvRtfInternal {

struct TOvRtfOutChar
{
    int font = 0;
    int halfPoints = 24;
    int foreground = 0;
    int background = 0;
    int verticalAlign = 0;
    int raise = 0; // half-points up (positive) or down
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool operator==(const TOvRtfOutChar &) const = default;
};

struct TOvRtfOutPara
{
    int align = 0;
    int leftIndent = 0;
    int rightIndent = 0;
    int firstIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    int headingLevel = 0; // 1 .. 9, 0 for body text
    bool inTable = false;
    TOvListType listType = TOvListType::None;
    int listLevel = 0;
    int listOverride = 0; // \ls of the list table
    QString listItemText; // "1." etc. for numbered items
};

struct TOvRtfOutBorder
{
    const char *style = nullptr; // the RTF word of the style; none when null
    int width = 0;               // twips
    int colour = 0;              // colour table index, 0 = automatic
};

struct TOvRtfOutCell
{
    int right = 0;                          // twips
    std::array<TOvRtfOutBorder, 4> borders; // top, left, bottom, right
    int background = 0;
    int verticalAlign = 0; // 0 top, 1 centre, 2 bottom
    int verticalMerge = 0; // 1 first of merged cells, 2 merged into the one above
};

struct TOvRtfOutRow
{
    int gap = 0;
    int align = 0; // 0 left, 1 centre, 2 right
    bool header = false;
    std::vector<TOvRtfOutCell> cells;
};

class TOvRtfEmitter
{
public:
    int fontIndex(const QString &family);
    int colourIndex(const QColor &colour);
    void beginParagraph(const TOvRtfOutPara &p);
    void setChar(const TOvRtfOutChar &c);
    void endParagraph();
    // Ends the paragraph and with it a table cell.
    void endCell();
    // The row definition that precedes a row's cells, and the end of the row.
    void beginRow(const TOvRtfOutRow &row);
    void endRow();

    // A new list of the list table; returns its \ls number.
    int addList();
    void setListLevel(int listOverride, int level, TOvListType type);

    void text(QStringView s) { escape(s, m_body, false); }

    QByteArray finish();

private:
    void word(const char *name);
    void word(const char *name, int value);
    void writeListMarker(const TOvRtfOutPara &p);
    void writeStyleSheet(QByteArray &out) const;
    void writeListTables(QByteArray &out) const;
    // Per character of the text: defined here so that they are inlined.
    void literal(QByteArray &out, char c)
    {
        if (m_needDelimiter)
            out += ' ';
        m_needDelimiter = false;
        out += c;
    }
    void symbol(QByteArray &out, const char *s)
    {
        out += s;
        m_needDelimiter = false;
    }
    void escape(QStringView s, QByteArray &out, bool inTable);

    QStringList m_fonts;
    QHash<QString, int> m_fontIndex;
    QList<QRgb> m_colours;
    QHash<QRgb, int> m_colourIndex;
    int m_symbolFont = -1;
    std::vector<std::array<TOvListType, kListLevels>> m_lists; // by \ls - 1
    quint16 m_headingLevels = 0;                               // bit n: level n + 1 is used
    QByteArray m_body;
    TOvRtfOutChar m_char; // what a reader has in effect at the end of m_body
    bool m_needDelimiter = false;
};

} // namespace OvRtfInternal
