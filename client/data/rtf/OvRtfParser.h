#pragma once

#include "data/rtf/OvCodepageDecoder.h"
#include "data/rtf/OvRtfSink.h"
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
    ListTable,
    ListOverrideTable,
    Pn,
    Skip
};

struct TOvRtfGroupState
{
    TOvRtfCharProps chr;
    TOvRtfParaProps para;
    TOvRtfDest dest = TOvRtfDest::Text;
    TOvRtfDest uprDest = TOvRtfDest::Text; // where the Unicode half of an \upr group goes
    quint8 uc = 1;
    bool inUpr = false;
    bool inPn = false; // inside a {\*\pn} group, whatever its destination became
};

// A token loop over the bytes with an explicit group stack, so that neither nesting nor length
// can exhaust the call stack; memory grows with the text read, and the group stack stops growing
// at kMaxDepth (deeper content is dropped).
class TOvRtfParser
{
public:
    static constexpr int kMaxDepth = 10000;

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

    static int clampTwips(int twips) { return qBound(-31680, twips, 31680); }

    void pnWord(TOvRtfGroupState &st, TOvRtfWordInfo info, int param);
    void fontTableWord(TOvRtfWordInfo info, bool hasParam, int param);
    int pendingFontCodepage() const;
    void commitFont();
    void colourTableWord(TOvRtfWordInfo info, int param);
    void commitColour();
    void listTableWord(TOvRtfWordInfo info, bool hasParam, int param);
    void listOverrideWord(TOvRtfWordInfo info, int param);
    int currentCodepage() const;
    TOvCodepageDecoder &decoder(int cp);
    void flushBytes();

    // \uN is a signed 16-bit number; some writers put whole code points beyond 0xFFFF there.
    void emitUnicode(int value);
    void emitChar(char16_t c);
    void emitText(QStringView text);
    TOvRtfListRef resolveList(const TOvRtfParaProps &p) const;
    void endParagraph(const TOvRtfGroupState &st);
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

    std::vector<TOvRtfRun> m_runs; // the paragraph being read
    TOvRtfTables m_tables;

    bool m_fontPending = false;
    int m_fontNumber = 0;
    int m_fontCharset = 0;
    int m_fontCodepage = 0;
    QString m_fontName;

    QColor m_colour;
    bool m_colourSet = false;

    QList<TOvListType> m_listLevels;
    int m_listId = 0;
    int m_overrideListId = 0;
    QHash<int, QList<TOvListType>> m_listDefs;
    QHash<int, int> m_lsToList;
};

} // namespace OvRtfInternal
