#include "data/rtf/OvRtfParser.h"

#include <QRegularExpression>

#include <algorithm>
#include <climits>
#include <utility>

namespace OvRtfInternal {

namespace {

// Characters a document paragraph cannot hold become what the editors use for them.
void appendSanitised(QStringView text, QString &out)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\n' || u == '\r' || u == 0x0B || u == QChar::ParagraphSeparator)
            out += QChar(QChar::LineSeparator);
        else if ((u < 0x20 && u != '\t') || u == QChar::ObjectReplacementCharacter || u == 0xFEFF)
            continue;
        else
            out += c;
    }
}

// What the associated properties make of the ordinary ones for one class of characters.
TOvRtfCharProps withAssoc(const TOvRtfGroupState &st, TOvRtfCharClass cls)
{
    if (cls == TOvRtfCharClass::Latin)
        return st.chr;
    const TOvRtfAssocProps &a = cls == TOvRtfCharClass::EastAsian ? st.eastAsian : st.complex;
    TOvRtfCharProps c = st.chr;
    if (a.font != TOvRtfAssocProps::kNoFont)
        c.font = a.font;
    if (a.halfPoints > 0)
        c.halfPoints = a.halfPoints;
    if (a.bold >= 0)
        c.bold = a.bold != 0;
    if (a.italic >= 0)
        c.italic = a.italic != 0;
    return c;
}

// Which associated properties a character takes, as word processors decide it by script.
TOvRtfCharClass charClass(char16_t c)
{
    if (c < 0x0590)
        return TOvRtfCharClass::Latin;
    if (c < 0x1000 || (c >= 0x1780 && c < 0x1800) || (c >= 0xFB1D && c < 0xFE00) ||
        (c >= 0xFE70 && c < 0xFF00))
        return TOvRtfCharClass::Complex; // Hebrew, Arabic, Syriac, Thaana, Indic, Thai, Lao, Tibetan, Khmer
    if ((c >= 0x1100 && c < 0x1200) || (c >= 0x2E80 && c < 0xA4D0) || (c >= 0xA960 && c < 0xA980) ||
        (c >= 0xAC00 && c < 0xD800) || (c >= 0xD840 && c < 0xD8C0) || (c >= 0xF900 && c < 0xFB00) ||
        (c >= 0xFE30 && c < 0xFE50) || (c >= 0xFF00 && c < 0xFFF0))
        return TOvRtfCharClass::EastAsian; // Hangul, CJK, kana, Yi, ideographs of planes 2 and 3
    return TOvRtfCharClass::Latin;
}

} // namespace

// The steps of the token loop are defined inline, used only here: so the compiler folds them into
// run(), which the speed of reading depends on.

TOvRtfParser::TOvRtfParser(QByteArrayView data) : m_data(data)
{
    m_stack.reserve(64);
    m_stack.emplace_back();
    bool high = false;
    for (char c : data) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            high = true;
            break;
        }
    }
    // Raw bytes above 0x7F are no proper RTF, yet some programs write UTF-8 straight in.
    m_rawUtf8 = high && isValidUtf8(data);
}

void TOvRtfParser::run(TOvRtfSink &sink)
{
    m_sink = &sink;
    const char *const begin = m_data.data();
    const char *const end = begin + m_data.size();
    m_pos = begin;
    m_end = end;
    while (m_pos < m_end && !m_done) {
        const char c = *m_pos;
        switch (c) {
        case '{':
            ++m_pos;
            openGroup();
            break;
        case '}':
            ++m_pos;
            closeGroup();
            break;
        case '\\':
            ++m_pos;
            controlToken();
            break;
        case '\r':
        case '\n':
            ++m_pos;
            break;
        case '\t':
            ++m_pos;
            word(TOvRtfWordInfo{TOvRtfWord::Tab, 0}, false, 0);
            break;
        default:
            textRun();
            break;
        }
    }
    finish();
}

inline void TOvRtfParser::openGroup()
{
    flushBytes();
    m_star = false;
    m_ucSkip = 0;
    if (m_overflow > 0 || int(m_stack.size()) >= kMaxDepth) {
        ++m_overflow;
        return;
    }
    m_stack.push_back(m_stack.back());
    if (m_stack.back().dest == TOvRtfDest::StyleSheet && m_stack.size() == m_styleSheetDepth + 1) {
        // Each style of the sheet is a group of its own.
        commitStyle();
        m_stylePending = true;
        m_styleNumber = 0;
        m_styleOutline = -1;
        m_styleName.clear();
    }
}

inline void TOvRtfParser::closeGroup()
{
    flushBytes();
    m_star = false;
    m_ucSkip = 0;
    if (m_overflow > 0) {
        --m_overflow;
        return;
    }
    if (m_stack.size() <= 1)
        return; // a stray brace outside the document
    if (m_stack.size() == 2) {
        // The document's own group closes: whatever follows is not part of it.
        finish();
        m_done = true;
        return;
    }
    const TOvRtfGroupState &child = m_stack.back();
    TOvRtfGroupState &parent = m_stack[m_stack.size() - 2];
    if (child.inPn && !parent.inPn && parent.dest == TOvRtfDest::Text) {
        // \pn describes the paragraph it stands in, although it is a group of its own.
        parent.para.list.pnKind = child.para.list.pnKind;
        parent.para.list.pnNumbering = child.para.list.pnNumbering;
        parent.para.list.pnLevel = child.para.list.pnLevel;
    }
    const TOvRtfDest dest = child.dest;
    const TOvRtfDest parentDest = parent.dest;
    m_stack.pop_back();
    if (dest == TOvRtfDest::FontTable)
        commitFont();
    else if (dest == TOvRtfDest::LevelText && parentDest != TOvRtfDest::LevelText)
        commitLevelText();
    else if (dest == TOvRtfDest::StyleSheet && m_stack.size() <= m_styleSheetDepth)
        commitStyle();
}

inline void TOvRtfParser::textRun()
{
    m_star = false;
    const TOvRtfDest dest = m_overflow > 0 ? TOvRtfDest::Skip : state().dest;
    while (m_pos < m_end) {
        const char c = *m_pos;
        if (c == '{' || c == '}' || c == '\\' || c == '\r' || c == '\n' || c == '\t')
            return;
        ++m_pos;
        const auto b = static_cast<unsigned char>(c);
        if (m_ucSkip > 0) {
            --m_ucSkip;
            continue;
        }
        switch (dest) {
        case TOvRtfDest::Text:
            if (b >= 0x20)
                appendByte(c, b >= 0x80 && m_rawUtf8);
            break;
        case TOvRtfDest::FontTable:
            if (c == ';') {
                flushBytes();
                commitFont();
            } else if (b >= 0x20) {
                appendByte(c, b >= 0x80 && m_rawUtf8);
            }
            break;
        case TOvRtfDest::StyleSheet:
            if (c == ';') {
                flushBytes();
                commitStyle();
            } else if (b >= 0x20) {
                appendByte(c, b >= 0x80 && m_rawUtf8);
            }
            break;
        case TOvRtfDest::LevelText:
            appendByte(c, b >= 0x80 && m_rawUtf8);
            break;
        case TOvRtfDest::ColorTable:
            if (c == ';')
                commitColour();
            break;
        default:
            break;
        }
    }
}

inline void TOvRtfParser::appendByte(char c, bool utf8)
{
    if (!m_bytes.isEmpty() && utf8 != m_bytesUtf8 && static_cast<unsigned char>(c) >= 0x80)
        flushBytes();
    if (m_bytes.isEmpty())
        m_bytesUtf8 = utf8;
    m_bytes += c;
}

inline void TOvRtfParser::controlToken()
{
    if (m_pos >= m_end)
        return;
    const char c = *m_pos;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
        const char *nameBegin = m_pos;
        while (m_pos < m_end && ((*m_pos >= 'a' && *m_pos <= 'z') || (*m_pos >= 'A' && *m_pos <= 'Z')))
            ++m_pos;
        const std::string_view name(nameBegin, std::size_t(m_pos - nameBegin));
        bool hasParam = false;
        bool negative = false;
        qint64 value = 0;
        if (m_pos + 1 == m_end && *m_pos == '-') {
            m_pos = m_end; // "\fi-" cut off before its digits
            return;
        }
        if (m_pos < m_end && *m_pos == '-' && m_pos + 1 < m_end && m_pos[1] >= '0' && m_pos[1] <= '9') {
            negative = true;
            ++m_pos;
        }
        while (m_pos < m_end && *m_pos >= '0' && *m_pos <= '9') {
            hasParam = true;
            if (value < 1'000'000'000)
                value = value * 10 + (*m_pos - '0');
            ++m_pos;
        }
        if (m_pos >= m_end)
            return; // cut off by the end of the data: "\u83" of "\u8364" must not become 'S'
        if (*m_pos == ' ')
            ++m_pos;
        const int param = int(std::clamp<qint64>(negative ? -value : value, -INT_MAX, INT_MAX));
        // Words longer than the format allows are nobody's: skip them as unknown.
        const TOvRtfWordInfo info = name.size() <= 32 ? lookupWord(name) : TOvRtfWordInfo{};
        word(info, hasParam, param);
        return;
    }
    ++m_pos;
    controlSymbol(c);
}

inline int TOvRtfParser::hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

inline void TOvRtfParser::controlSymbol(char c)
{
    if (c == '\'') {
        m_star = false;
        int value = 0;
        int digits = 0;
        while (digits < 2 && m_pos < m_end && hexValue(*m_pos) >= 0) {
            value = value * 16 + hexValue(*m_pos);
            ++m_pos;
            ++digits;
        }
        if (digits == 0)
            return;
        if (m_ucSkip > 0) {
            --m_ucSkip;
            return;
        }
        if (m_overflow > 0)
            return;
        const TOvRtfDest dest = state().dest;
        if (dest == TOvRtfDest::Text || dest == TOvRtfDest::FontTable || dest == TOvRtfDest::StyleSheet ||
            dest == TOvRtfDest::LevelText) {
            if (!m_bytes.isEmpty() && m_bytesUtf8)
                flushBytes();
            m_bytesUtf8 = false;
            m_bytes += char(value);
        }
        return;
    }
    if (c == '*') {
        m_star = true;
        return;
    }
    m_star = false;
    if (m_ucSkip > 0) {
        --m_ucSkip;
        return;
    }
    switch (c) {
    case '\\':
    case '{':
    case '}':
        if (m_overflow == 0 && (state().dest == TOvRtfDest::Text || state().dest == TOvRtfDest::FontTable ||
                                state().dest == TOvRtfDest::StyleSheet))
            appendByte(c, false);
        break;
    case '~':
        emitChar(0x00A0);
        break;
    case '-':
        emitChar(0x00AD);
        break;
    case '_':
        emitChar(0x2011);
        break;
    case '\n':
    case '\r':
        word(TOvRtfWordInfo{TOvRtfWord::Par, 0}, false, 0);
        break;
    default:
        break; // \: \| and others carry no text
    }
}

void TOvRtfParser::skipBinary(int count)
{
    const qint64 left = m_end - m_pos;
    m_pos += std::clamp<qint64>(count, 0, left);
}

inline void TOvRtfParser::word(TOvRtfWordInfo info, bool hasParam, int param)
{
    using W = TOvRtfWord;
    const bool star = std::exchange(m_star, false);
    if (info.word == W::Bin) {
        flushBytes();
        if (m_ucSkip > 0)
            --m_ucSkip;
        skipBinary(hasParam ? param : 0); // binary data is never text
        return;
    }
    if (m_ucSkip > 0) {
        --m_ucSkip; // a word in the fallback of \uN counts as one character
        return;
    }
    if (m_overflow > 0)
        return;
    flushBytes();
    TOvRtfGroupState &st = state();
    if (st.dest == TOvRtfDest::Skip) {
        if (info.word == W::Ud && st.inUpr)
            st.dest = st.uprDest;
        return;
    }
    switch (info.word) {
    case W::SkipDest:
        st.dest = TOvRtfDest::Skip;
        return;
    case W::FontTable:
        st.dest = TOvRtfDest::FontTable;
        return;
    case W::ColorTable:
        st.dest = TOvRtfDest::ColorTable;
        m_colourSet = false;
        m_colour = QColor(0, 0, 0);
        return;
    case W::ListTable:
        st.dest = TOvRtfDest::ListTable;
        return;
    case W::ListOverrideTable:
        st.dest = TOvRtfDest::ListOverrideTable;
        return;
    case W::StyleSheet:
        st.dest = TOvRtfDest::StyleSheet;
        m_styleSheetDepth = m_stack.size();
        m_stylePending = false;
        return;
    case W::LevelText:
        if (st.dest == TOvRtfDest::ListTable) {
            st.dest = TOvRtfDest::LevelText;
            m_levelText.clear();
        } else {
            st.dest = TOvRtfDest::Skip;
        }
        return;
    case W::Pn:
        if (st.dest == TOvRtfDest::Text) {
            st.dest = TOvRtfDest::Pn;
            st.inPn = true;
            st.para.list.pnKind = 0;
            st.para.list.pnNumbering = TOvListType::Decimal;
            st.para.list.pnLevel = 0;
        } else {
            st.dest = TOvRtfDest::Skip;
        }
        return;
    case W::Upr:
        st.uprDest = st.dest;
        st.inUpr = true;
        st.dest = TOvRtfDest::Skip; // the ANSI half; the \ud half is read instead
        return;
    case W::Ud:
        return; // outside \upr: its content is ordinary text
    default:
        break;
    }
    if (star) {
        // An unknown starred destination: skip it whole.
        st.dest = TOvRtfDest::Skip;
        return;
    }
    switch (info.word) {
    case W::Ansi:
        m_docCodepage = 1252;
        return;
    case W::Mac:
        m_docCodepage = 10000;
        return;
    case W::Pc:
        m_docCodepage = 437;
        return;
    case W::Pca:
        m_docCodepage = 850;
        return;
    case W::Ansicpg:
        if (hasParam && param > 0)
            m_docCodepage = param;
        return;
    case W::Deff:
        if (hasParam)
            m_tables.defaultFont = param;
        return;
    case W::Uc:
        if (hasParam)
            st.uc = quint8(qBound(0, param, 255));
        return;
    default:
        break;
    }
    switch (st.dest) {
    case TOvRtfDest::Text:
        textWord(st, info, hasParam, param);
        break;
    case TOvRtfDest::FontTable:
        fontTableWord(info, hasParam, param);
        break;
    case TOvRtfDest::ColorTable:
        colourTableWord(info, param);
        break;
    case TOvRtfDest::StyleSheet:
        styleSheetWord(info, hasParam, param);
        break;
    case TOvRtfDest::ListTable:
        listTableWord(info, hasParam, param);
        break;
    case TOvRtfDest::LevelText:
        if (info.word == W::U && hasParam) {
            emitUnicode(param);
            m_ucSkip = st.uc;
        }
        break;
    case TOvRtfDest::ListOverrideTable:
        listOverrideWord(info, param);
        break;
    case TOvRtfDest::Pn:
        pnWord(st, info, param);
        break;
    case TOvRtfDest::Skip:
        break;
    }
}

inline void TOvRtfParser::textWord(TOvRtfGroupState &st, TOvRtfWordInfo info, bool hasParam, int param)
{
    using W = TOvRtfWord;
    TOvRtfCharProps &c = st.chr;
    TOvRtfParaProps &p = st.para;
    switch (info.word) {
    case W::Par:
        endParagraph(st);
        break;
    case W::Line:
        emitChar(QChar::LineSeparator);
        break;
    case W::Tab:
        emitChar('\t');
        break;
    case W::Cell:
        endCell(st);
        break;
    case W::Row:
        endRow(st);
        break;
    case W::Symbol:
        emitChar(info.extra);
        break;
    case W::U:
        if (hasParam) {
            emitUnicode(param);
            m_ucSkip = st.uc;
        }
        break;
    case W::Plain:
        c = TOvRtfCharProps();
        st.eastAsian = TOvRtfAssocProps();
        st.complex = TOvRtfAssocProps();
        st.assocClass = TOvRtfCharClass::Latin;
        break;
    case W::Font:
        c.font = hasParam ? param : -1;
        break;
    case W::FontSize:
        c.halfPoints = hasParam && param > 0 ? qMin(param, 3276) : 24;
        break;
    case W::Bold:
        c.bold = flagOn(hasParam, param);
        break;
    case W::Italic:
        c.italic = flagOn(hasParam, param);
        break;
    case W::Underline:
        c.underline = flagOn(hasParam, param);
        break;
    case W::UnderlineNone:
        c.underline = false;
        break;
    case W::Strike:
        c.strike = flagOn(hasParam, param);
        break;
    case W::Foreground:
        c.foreground = hasParam ? param : 0;
        break;
    case W::Background:
        c.background = hasParam ? param : 0;
        break;
    case W::Super:
        c.verticalAlign = flagOn(hasParam, param) ? 1 : 0;
        break;
    case W::Sub:
        c.verticalAlign = flagOn(hasParam, param) ? 2 : 0;
        break;
    case W::NoSuperSub:
        c.verticalAlign = 0;
        break;
    case W::Hidden:
        c.hidden = flagOn(hasParam, param);
        break;
    case W::Up:
        c.raise = hasParam ? qBound(0, param, 3276) : 6;
        break;
    case W::Down:
        c.raise = -(hasParam ? qBound(0, param, 3276) : 6);
        break;
    case W::CharClass:
    case W::AssocBold:
    case W::AssocItalic:
    case W::AssocFontSize:
    case W::AssocFont:
        assocWord(st, info, hasParam, param);
        break;
    case W::Pard:
        p = TOvRtfParaProps();
        break;
    case W::AlignLeft:
        p.align = 0;
        break;
    case W::AlignCenter:
        p.align = 1;
        break;
    case W::AlignRight:
        p.align = 2;
        break;
    case W::AlignJustify:
        p.align = 3;
        break;
    case W::LeftIndent:
        p.leftIndent = clampTwips(param);
        break;
    case W::RightIndent:
        p.rightIndent = clampTwips(param);
        break;
    case W::FirstIndent:
        p.firstIndent = clampTwips(param);
        break;
    case W::SpaceBefore:
        p.spaceBefore = clampTwips(param);
        break;
    case W::SpaceAfter:
        p.spaceAfter = clampTwips(param);
        break;
    case W::Ls:
        p.list.ls = hasParam ? param : 0;
        break;
    case W::Ilvl:
        p.list.ilvl = qBound(0, param, kListLevels - 1);
        break;
    case W::Style:
        p.style = hasParam ? param : 0;
        break;
    case W::OutlineLevel:
        // 9 is body text, which a paragraph of a heading style may ask for.
        p.outlineLevel = qint8(hasParam && param >= 0 ? qMin(param, 9) : -1);
        break;
    case W::InTable:
        p.inTable = true;
        break;
    case W::TableDepth:
        p.inTable = hasParam && param > 0;
        break;
    case W::RowDefaults:
    case W::RowGap:
    case W::RowLeft:
    case W::RowAlign:
    case W::RowHeader:
    case W::CellRight:
    case W::CellBorder:
    case W::OtherBorder:
    case W::BorderStyle:
    case W::BorderWidth:
    case W::BorderColour:
    case W::CellVerticalAlign:
    case W::CellBackground:
    case W::CellMerge:
        tableWord(info, hasParam, param);
        break;
    case W::PnBullet:
    case W::PnBody:
    case W::PnCont:
    case W::PnLevel:
    case W::PnNumbering:
        pnWord(st, info, param);
        break;
    default:
        break; // unknown or irrelevant words change nothing
    }
}

void TOvRtfParser::assocWord(TOvRtfGroupState &st, TOvRtfWordInfo info, bool hasParam, int param)
{
    if (info.word == TOvRtfWord::CharClass) {
        st.assocClass = TOvRtfCharClass(info.extra);
        return;
    }
    // As word processors read them: after \rtlch the associated words describe right-to-left
    // text; elsewhere \ab, \ai and \afs are the ordinary bold, italic and size (East Asian text
    // marked \dbch takes them so), while \af names the East Asian font after \dbch and is a
    // hint without effect after \loch and \hich.
    const bool complex = st.assocClass == TOvRtfCharClass::Complex;
    TOvRtfCharProps &c = st.chr;
    switch (info.word) {
    case TOvRtfWord::AssocBold:
        if (complex)
            st.complex.bold = flagOn(hasParam, param) ? 1 : 0;
        else
            c.bold = flagOn(hasParam, param);
        break;
    case TOvRtfWord::AssocItalic:
        if (complex)
            st.complex.italic = flagOn(hasParam, param) ? 1 : 0;
        else
            c.italic = flagOn(hasParam, param);
        break;
    case TOvRtfWord::AssocFontSize: {
        const int halfPoints = hasParam && param > 0 ? qMin(param, 3276) : 0;
        if (complex)
            st.complex.halfPoints = halfPoints;
        else
            c.halfPoints = halfPoints > 0 ? halfPoints : 24;
        break;
    }
    case TOvRtfWord::AssocFont:
        if (complex)
            st.complex.font = hasParam ? param : TOvRtfAssocProps::kNoFont;
        else if (st.assocClass == TOvRtfCharClass::EastAsian)
            st.eastAsian.font = hasParam ? param : TOvRtfAssocProps::kNoFont;
        break;
    default:
        break;
    }
}

void TOvRtfParser::tableWord(TOvRtfWordInfo info, bool hasParam, int param)
{
    using W = TOvRtfWord;
    // Cells beyond this are folded into the last one anyway; the bound keeps a damaged row small.
    constexpr std::size_t kMaxCellDefs = 4 * TOvRtfTable::kMaxColumns;
    switch (info.word) {
    case W::RowDefaults:
        m_rowDef = TOvRtfRowDef();
        m_cellDef = TOvRtfCellDef();
        m_borderSide = -1;
        break;
    case W::RowGap:
        m_rowDef.gap = qBound(0, param, 31680);
        break;
    case W::RowLeft:
        m_rowDef.left = clampTwips(param);
        break;
    case W::RowAlign:
        m_rowDef.align = quint8(info.extra);
        break;
    case W::RowHeader:
        m_rowDef.header = flagOn(hasParam, param);
        break;
    case W::CellRight:
        m_cellDef.right = qBound(-31680, param, 2 * 31680);
        if (m_rowDef.cells.size() < kMaxCellDefs)
            m_rowDef.cells.push_back(m_cellDef);
        m_cellDef = TOvRtfCellDef();
        m_borderSide = -1;
        break;
    case W::CellBorder:
        m_borderSide = info.extra;
        m_cellDef.borders[info.extra] = TOvRtfBorder();
        break;
    case W::OtherBorder:
        m_borderSide = -1;
        break;
    case W::BorderStyle:
        if (m_borderSide >= 0)
            m_cellDef.borders[std::size_t(m_borderSide)].style = TOvRtfBorderStyle(info.extra);
        break;
    case W::BorderWidth:
        if (m_borderSide >= 0)
            m_cellDef.borders[std::size_t(m_borderSide)].width = qBound(0, param, 255);
        break;
    case W::BorderColour:
        if (m_borderSide >= 0)
            m_cellDef.borders[std::size_t(m_borderSide)].colour = qMax(0, param);
        break;
    case W::CellVerticalAlign:
        m_cellDef.verticalAlign = quint8(info.extra);
        break;
    case W::CellBackground:
        m_cellDef.background = qMax(0, param);
        break;
    case W::CellMerge:
        if (info.extra <= 2)
            m_cellDef.horizontalMerge = quint8(info.extra);
        else
            m_cellDef.verticalMerge = quint8(info.extra - 2);
        break;
    default:
        break;
    }
}

void TOvRtfParser::pnWord(TOvRtfGroupState &st, TOvRtfWordInfo info, int param)
{
    TOvRtfListProps &l = st.para.list;
    switch (info.word) {
    case TOvRtfWord::PnBullet:
        l.pnKind = 1;
        break;
    case TOvRtfWord::PnBody:
        l.pnKind = 2;
        break;
    case TOvRtfWord::PnCont:
        l.pnKind = 0;
        break;
    case TOvRtfWord::PnLevel:
        l.pnKind = 2;
        l.pnLevel = quint8(qBound(0, param, 9));
        break;
    case TOvRtfWord::PnNumbering:
        l.pnNumbering = TOvListType(info.extra);
        break;
    default:
        break;
    }
}

void TOvRtfParser::fontTableWord(TOvRtfWordInfo info, bool hasParam, int param)
{
    switch (info.word) {
    case TOvRtfWord::Font:
        commitFont();
        m_fontPending = true;
        m_fontNumber = hasParam ? param : 0;
        m_fontCharset = 0;
        m_fontCodepage = 0;
        m_fontName.clear();
        break;
    case TOvRtfWord::FontCharset:
        m_fontCharset = param;
        break;
    case TOvRtfWord::FontCodepage:
        m_fontCodepage = param;
        break;
    case TOvRtfWord::U:
        if (hasParam) {
            emitUnicode(param);
            m_ucSkip = state().uc;
        }
        break;
    default:
        break;
    }
}

int TOvRtfParser::pendingFontCodepage() const
{
    return m_fontCodepage > 0 ? m_fontCodepage : codepageForCharset(m_fontCharset);
}

void TOvRtfParser::commitFont()
{
    if (!m_fontPending)
        return;
    m_fontPending = false;
    m_tables.fonts.insert(m_fontNumber, TOvRtfFont{m_fontName.trimmed(), pendingFontCodepage()});
    m_fontName.clear();
}

void TOvRtfParser::colourTableWord(TOvRtfWordInfo info, int param)
{
    const int v = qBound(0, param, 255);
    switch (info.word) {
    case TOvRtfWord::Red:
        m_colour.setRed(v);
        m_colourSet = true;
        break;
    case TOvRtfWord::Green:
        m_colour.setGreen(v);
        m_colourSet = true;
        break;
    case TOvRtfWord::Blue:
        m_colour.setBlue(v);
        m_colourSet = true;
        break;
    default:
        break;
    }
}

void TOvRtfParser::commitColour()
{
    m_tables.colours.append(m_colourSet ? m_colour : QColor());
    m_colourSet = false;
    m_colour = QColor(0, 0, 0);
}

void TOvRtfParser::styleSheetWord(TOvRtfWordInfo info, bool hasParam, int param)
{
    switch (info.word) {
    case TOvRtfWord::Style:
        m_styleNumber = hasParam ? param : 0;
        break;
    case TOvRtfWord::OutlineLevel:
        m_styleOutline = hasParam && param >= 0 ? qMin(param, 9) : -1;
        break;
    case TOvRtfWord::U:
        if (hasParam) {
            emitUnicode(param);
            m_ucSkip = state().uc;
        }
        break;
    default:
        break;
    }
}

void TOvRtfParser::commitStyle()
{
    if (!m_stylePending)
        return;
    m_stylePending = false;
    int level = m_styleOutline;
    if (level < 0) {
        // Writers that give no outline level still name their headings in English.
        static const QRegularExpression heading(QStringLiteral("^heading ([1-9])$"),
                                                QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch match = heading.match(m_styleName.trimmed());
        if (match.hasMatch())
            level = match.captured(1).toInt() - 1;
    }
    if (level >= 0)
        m_styleOutlines.insert(m_styleNumber, level);
    m_styleName.clear();
}

void TOvRtfParser::listTableWord(TOvRtfWordInfo info, bool hasParam, int param)
{
    switch (info.word) {
    case TOvRtfWord::List:
        m_listLevels.clear();
        m_listId = 0;
        break;
    case TOvRtfWord::ListLevel:
        m_listLevels.append(TOvRtfListLevel());
        break;
    case TOvRtfWord::LevelNfc:
        if (!m_listLevels.isEmpty() && hasParam)
            m_listLevels.last().nfc = param;
        break;
    case TOvRtfWord::ListId:
        m_listId = param;
        break;
    default:
        return;
    }
    if (m_listId != 0)
        m_listDefs.insert(m_listId, m_listLevels);
}

void TOvRtfParser::commitLevelText()
{
    // The first character is the length of the level's text; a bullet level's text is its bullet.
    if (!m_listLevels.isEmpty() && m_levelText.size() >= 2) {
        m_listLevels.last().bullet = m_levelText.at(1).unicode();
        if (m_listId != 0)
            m_listDefs.insert(m_listId, m_listLevels);
    }
    m_levelText.clear();
}

void TOvRtfParser::listOverrideWord(TOvRtfWordInfo info, int param)
{
    switch (info.word) {
    case TOvRtfWord::ListOverride:
        m_overrideListId = 0;
        break;
    case TOvRtfWord::ListId:
        m_overrideListId = param;
        break;
    case TOvRtfWord::Ls:
        m_lsToList.insert(param, m_overrideListId);
        break;
    default:
        break;
    }
}

inline int TOvRtfParser::currentCodepage() const
{
    const TOvRtfGroupState &st = m_stack.back();
    int cp = 0;
    if (st.dest == TOvRtfDest::FontTable) {
        cp = pendingFontCodepage();
    } else if (const TOvRtfFont *font = m_tables.font(st.chr.font)) {
        cp = font->codepage;
    }
    return cp > 0 ? cp : m_docCodepage;
}

inline TOvCodepageDecoder &TOvRtfParser::decoder(int cp)
{
    auto &slot = m_decoders[cp];
    if (!slot)
        slot = std::make_unique<TOvCodepageDecoder>(cp);
    return *slot;
}

inline void TOvRtfParser::flushBytes()
{
    if (m_bytes.isEmpty())
        return;
    m_decoded.clear();
    if (m_bytesUtf8)
        m_decoded = QString::fromUtf8(m_bytes);
    else
        decoder(currentCodepage()).decode(m_bytes, m_decoded);
    m_bytes.clear();
    emitText(m_decoded);
}

void TOvRtfParser::emitUnicode(int value)
{
    if (value < 0)
        value += 65536;
    if (value < 0 || value > 0x10FFFF)
        return;
    if (value <= 0xFFFF) {
        emitChar(char16_t(value));
        return;
    }
    if (m_overflow > 0)
        return;
    flushBytes();
    const char32_t cp = char32_t(value);
    const QChar pair[2] = {QChar::highSurrogate(cp), QChar::lowSurrogate(cp)};
    emitText(QStringView(pair, 2));
}

inline void TOvRtfParser::emitChar(char16_t c)
{
    if (m_overflow > 0)
        return;
    flushBytes();
    const QChar ch(c);
    emitText(QStringView(&ch, 1));
}

inline void TOvRtfParser::emitText(QStringView text)
{
    TOvRtfGroupState &st = state();
    switch (st.dest) {
    case TOvRtfDest::Text:
        break;
    case TOvRtfDest::FontTable:
        if (m_fontPending)
            m_fontName += text;
        return;
    case TOvRtfDest::StyleSheet:
        if (m_stylePending)
            m_styleName += text;
        return;
    case TOvRtfDest::LevelText:
        m_levelText += text;
        return;
    default:
        return;
    }
    if (st.chr.hidden)
        return;
    if (!st.eastAsian.any() && !st.complex.any()) {
        appendRun(text, st.chr);
        return;
    }
    // East Asian and complex-script characters take the associated properties that are set.
    qsizetype start = 0;
    TOvRtfCharClass current = TOvRtfCharClass::Latin;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const TOvRtfCharClass cls =
            i > 0 && text[i].isLowSurrogate() ? current : charClass(text[i].unicode());
        if (i > start && cls != current) {
            appendRun(text.sliced(start, i - start), withAssoc(st, current));
            start = i;
        }
        current = cls;
    }
    appendRun(text.sliced(start), withAssoc(st, current));
}

inline void TOvRtfParser::appendRun(QStringView text, const TOvRtfCharProps &props)
{
    std::vector<TOvRtfRun> &runs = m_paragraph.runs;
    if (runs.empty() || !(runs.back().props == props))
        runs.push_back(TOvRtfRun{QString(), props});
    appendSanitised(text, runs.back().text);
}

TOvRtfListRef TOvRtfParser::resolveList(const TOvRtfParaProps &p) const
{
    TOvRtfListRef ref;
    if (p.list.ls > 0) {
        ref.level = p.list.ilvl;
        ref.key = p.list.ls;
        ref.type = TOvListType::Bullet;
        const auto list = m_listDefs.constFind(m_lsToList.value(p.list.ls));
        if (list != m_listDefs.constEnd() && ref.level < list->size()) {
            const TOvRtfListLevel &level = list->at(ref.level);
            ref.type = listTypeForLevel(level.nfc, level.bullet);
        }
    } else if (p.list.pnKind == 1 || p.list.pnKind == 2) {
        ref.type = p.list.pnKind == 1 ? TOvListType::Bullet : p.list.pnNumbering;
        // Old-style lists carry their depth only in the indent (720 twips a level).
        ref.level = p.list.pnLevel > 0 ? p.list.pnLevel - 1 : qMax(0, (p.leftIndent + 360) / 720 - 1);
        ref.level = qBound(0, ref.level, kListLevels - 1);
    }
    return ref;
}

int TOvRtfParser::headingLevel(const TOvRtfParaProps &p) const
{
    const int level = p.outlineLevel >= 0 ? p.outlineLevel : m_styleOutlines.value(p.style, -1);
    return level >= 0 && level < kListLevels ? level + 1 : 0;
}

void TOvRtfParser::closeParagraph(const TOvRtfGroupState &st)
{
    m_paragraph.para = st.para;
    m_paragraph.list = resolveList(st.para);
    m_paragraph.endProps = st.chr;
    m_paragraph.headingLevel = headingLevel(st.para);
}

void TOvRtfParser::endParagraph(const TOvRtfGroupState &st)
{
    closeParagraph(st);
    if (st.para.inTable) {
        m_cellParagraphs.push_back(std::move(m_paragraph));
        m_paragraph = TOvRtfParagraph();
        return;
    }
    flushTable();
    m_sink->paragraph(m_paragraph);
    m_paragraph.runs.clear();
}

void TOvRtfParser::endCell(const TOvRtfGroupState &st)
{
    // \cell ends the cell's last paragraph, even an empty one.
    closeParagraph(st);
    m_cellParagraphs.push_back(std::move(m_paragraph));
    m_paragraph = TOvRtfParagraph();
    m_rowCells.push_back(std::move(m_cellParagraphs));
    m_cellParagraphs.clear();
}

void TOvRtfParser::endRow(const TOvRtfGroupState &st)
{
    const bool text = std::any_of(m_paragraph.runs.begin(), m_paragraph.runs.end(), [](const TOvRtfRun &run) {
        return std::any_of(run.text.begin(), run.text.end(), [](QChar c) { return !c.isSpace(); });
    });
    if (text || !m_cellParagraphs.empty())
        endCell(st); // text that no \cell closed is the row's last cell
    else
        m_paragraph.runs.clear();
    if (m_rowCells.empty())
        return; // a row without cells adds nothing
    TOvRtfRow row{m_rowDef, std::move(m_rowCells)};
    m_rowCells.clear();
    addRow(std::move(row));
}

void TOvRtfParser::addRow(TOvRtfRow row)
{
    const auto grow = [this](const TOvRtfRow &r) {
        for (int edge : TOvRtfTable::rowEdges(r, r.def.left)) {
            if (m_tableEdges.size() > std::size_t(TOvRtfTable::kMaxColumns))
                break;
            const auto it = std::lower_bound(m_tableEdges.begin(), m_tableEdges.end(), edge);
            if (it == m_tableEdges.end() || *it != edge)
                m_tableEdges.insert(it, edge);
        }
    };
    const auto cellsWith = [this](std::size_t rows) {
        return qint64(rows) *
               qMin<qint64>(TOvRtfTable::kMaxColumns, qMax<qint64>(1, qint64(m_tableEdges.size()) - 1));
    };
    const std::vector<int> edges = m_tableEdges;
    grow(row);
    if (cellsWith(m_tableRows.size() + 1) > m_tableCellsLeft && !m_tableRows.empty()) {
        // The table so far fills what is left; this row starts the next one.
        m_tableEdges = edges;
        flushRows();
        grow(row);
    }
    if (cellsWith(1) > m_tableCellsLeft) {
        // No room for tables any more: the row's text goes on as paragraphs.
        m_tableEdges.clear();
        for (const auto &cell : row.cells)
            for (const TOvRtfParagraph &paragraph : cell)
                m_sink->paragraph(paragraph);
        return;
    }
    m_tableRows.push_back(std::move(row));
}

void TOvRtfParser::flushRows()
{
    if (m_tableRows.empty())
        return;
    const TOvRtfTable table = TOvRtfTable::layout(std::move(m_tableRows));
    m_tableRows.clear();
    m_tableEdges.clear();
    m_tableCellsLeft = qMax(0, m_tableCellsLeft - table.rowCount() * table.columnCount());
    m_sink->table(table);
}

void TOvRtfParser::flushTable()
{
    if (!m_rowCells.empty()) {
        // Cells that no \row closed still make a row.
        TOvRtfRow row{m_rowDef, std::move(m_rowCells)};
        m_rowCells.clear();
        addRow(std::move(row));
    }
    flushRows();
    // Paragraphs in a table that no \cell closed are ordinary paragraphs.
    for (const TOvRtfParagraph &paragraph : m_cellParagraphs)
        m_sink->paragraph(paragraph);
    m_cellParagraphs.clear();
}

void TOvRtfParser::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    flushBytes();
    commitFont();
    if (!m_paragraph.runs.empty()) {
        // Text after the last \par is a paragraph of its own.
        const TOvRtfGroupState st = m_stack.back();
        endParagraph(st);
    }
    flushTable();
}

} // namespace OvRtfInternal
