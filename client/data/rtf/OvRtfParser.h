#pragma once

#include "data/rtf/OvCodepageDecoder.h"
#include "data/rtf/OvRtfSink.h"
#include "data/rtf/OvRtfTable.h"
#include "data/rtf/OvRtfWord.h"

#include <QByteArray>
#include <QByteArrayView>

#include <memory>
#include <unordered_map>

namespace OvRtfInternal {

enum class TOvRtfDest : quint8
{
    Text,
    FontTable,
    ColorTable,
    StyleSheet,
    ListTable,
    LevelText,
    ListOverrideTable,
    Pn,
    Skip
};

// What the associated words (\ab, \ai, \afs, \af) set for one class of characters: the font
// of East Asian text, all four for right-to-left text. Unset properties follow the ordinary ones.
struct TOvRtfAssocProps
{
    static constexpr int kNoFont = -2;
    int font = kNoFont;
    int halfPoints = 0; // 0: unset
    qint8 bold = -1;    // -1: unset
    qint8 italic = -1;
    bool any() const { return font != kNoFont || halfPoints != 0 || bold >= 0 || italic >= 0; }
};

enum class TOvRtfCharClass : quint8
{
    Latin,
    EastAsian, // \dbch text: Chinese, Japanese, Korean
    Complex    // \rtlch text: right-to-left and other complex scripts
};

struct TOvRtfGroupState
{
    TOvRtfCharProps chr;
    TOvRtfAssocProps eastAsian;
    TOvRtfAssocProps complex;
    TOvRtfParaProps para;
    TOvRtfDest dest = TOvRtfDest::Text;
    TOvRtfDest uprDest = TOvRtfDest::Text;               // where the Unicode half of an \upr group goes
    TOvRtfCharClass assocClass = TOvRtfCharClass::Latin; // what \ab and friends describe
    quint8 uc = 1;
    bool inUpr = false;
    bool inPn = false; // inside a {\*\pn} group, whatever its destination became
};

// One level of a list-table list as read.
struct TOvRtfListLevel
{
    int nfc = -1;        // \levelnfcN, -1 when not given
    char16_t bullet = 0; // the character of \leveltext
};

// A token loop over the bytes with an explicit group stack, so that neither nesting nor length
// can exhaust the call stack; memory grows with the text read, and the group stack stops growing
// at kMaxDepth (deeper content is dropped).
class TOvRtfParser
{
public:
    static constexpr int kMaxDepth = 10000;
    // Grid cells all tables of one document may have; rows beyond it are read as paragraphs, so
    // that a few bytes repeating a wide row cannot make a table of millions of cells.
    static constexpr int kMaxTableCells = 100000;

    explicit TOvRtfParser(QByteArrayView data);

    const TOvRtfTables &tables() const { return m_tables; }

    // The sink may read tables() while it receives paragraphs: a table always precedes the text
    // that refers to it.
    void run(TOvRtfSink &sink);

private:
    TOvRtfGroupState &state() { return m_stack.back(); }

    void openGroup();
    void closeGroup();
    void textRun();
    void appendByte(char c, bool utf8);
    void controlToken();
    static int hexValue(char c);
    void controlSymbol(char c);
    void skipBinary(int count);
    void word(TOvRtfWordInfo info, bool hasParam, int param);

    static bool flagOn(bool hasParam, int param) { return !hasParam || param != 0; }

    void textWord(TOvRtfGroupState &st, TOvRtfWordInfo info, bool hasParam, int param);
    void assocWord(TOvRtfGroupState &st, TOvRtfWordInfo info, bool hasParam, int param);
    void tableWord(TOvRtfWordInfo info, bool hasParam, int param);

    static int clampTwips(int twips) { return qBound(-31680, twips, 31680); }

    void pnWord(TOvRtfGroupState &st, TOvRtfWordInfo info, int param);
    void fontTableWord(TOvRtfWordInfo info, bool hasParam, int param);
    int pendingFontCodepage() const;
    void commitFont();
    void colourTableWord(TOvRtfWordInfo info, int param);
    void commitColour();
    void styleSheetWord(TOvRtfWordInfo info, bool hasParam, int param);
    void commitStyle();
    void listTableWord(TOvRtfWordInfo info, bool hasParam, int param);
    void commitLevelText();
    void listOverrideWord(TOvRtfWordInfo info, int param);
    int currentCodepage() const;
    TOvCodepageDecoder &decoder(int cp);
    void flushBytes();

    // \uN is a signed 16-bit number; some writers put whole code points beyond 0xFFFF there.
    void emitUnicode(int value);
    void emitChar(char16_t c);
    void emitText(QStringView text);
    void appendRun(QStringView text, const TOvRtfCharProps &props);
    TOvRtfListRef resolveList(const TOvRtfParaProps &p) const;
    int headingLevel(const TOvRtfParaProps &p) const;
    void closeParagraph(const TOvRtfGroupState &st);
    void endParagraph(const TOvRtfGroupState &st);
    void endCell(const TOvRtfGroupState &st);
    void endRow(const TOvRtfGroupState &st);
    void addRow(TOvRtfRow row);
    void flushRows();
    void flushTable();
    void finish();

    QByteArrayView m_data;
    TOvRtfSink *m_sink = nullptr;
    const char *m_pos = nullptr;
    const char *m_end = nullptr;
    std::vector<TOvRtfGroupState> m_stack;
    int m_overflow = 0; // groups opened beyond kMaxDepth
    bool m_done = false;
    bool m_finished = false;
    bool m_star = false;
    int m_ucSkip = 0;
    bool m_rawUtf8 = false;
    int m_docCodepage = 1252;

    QByteArray m_bytes; // text bytes not yet decoded
    bool m_bytesUtf8 = false;
    QString m_decoded;
    std::unordered_map<int, std::unique_ptr<TOvCodepageDecoder>> m_decoders;

    TOvRtfParagraph m_paragraph; // the paragraph being read
    TOvRtfTables m_tables;

    bool m_fontPending = false;
    int m_fontNumber = 0;
    int m_fontCharset = 0;
    int m_fontCodepage = 0;
    QString m_fontName;

    QColor m_colour;
    bool m_colourSet = false;

    std::size_t m_styleSheetDepth = 0; // the group stack's size inside {\stylesheet}
    bool m_stylePending = false;
    int m_styleNumber = 0;
    int m_styleOutline = -1;
    QString m_styleName;
    QHash<int, int> m_styleOutlines; // paragraph style -> outline level

    QList<TOvRtfListLevel> m_listLevels;
    int m_listId = 0;
    QString m_levelText;
    int m_overrideListId = 0;
    QHash<int, QList<TOvRtfListLevel>> m_listDefs;
    QHash<int, int> m_lsToList;

    // Tables: the row definition in force, the paragraphs of the cell being read, the cells of
    // the row being read, and the rows of the table being read.
    TOvRtfRowDef m_rowDef;
    TOvRtfCellDef m_cellDef;
    int m_borderSide = -1; // the cell side border words describe, -1 for none
    std::vector<TOvRtfParagraph> m_cellParagraphs;
    std::vector<std::vector<TOvRtfParagraph>> m_rowCells;
    std::vector<TOvRtfRow> m_tableRows;
    std::vector<int> m_tableEdges; // the distinct cell edges of m_tableRows, up to kMaxColumns
    int m_tableCellsLeft = kMaxTableCells;
};

} // namespace OvRtfInternal
