#pragma once

#include "data/rtf/OvRtfSink.h"

#include <QHash>
#include <QTextCharFormat>
#include <QTextCursor>

class QTextDocument;
class QTextList;

namespace OvRtfInternal {

struct TOvRtfCellDef;

// Builds a QTextDocument from the paragraphs and tables the parser finds.
class TOvRtfDocumentSink : public TOvRtfSink
{
public:
    TOvRtfDocumentSink(QTextDocument &doc, const TOvRtfTables &tables);
    ~TOvRtfDocumentSink() override { m_cursor.endEditBlock(); }

    void paragraph(const TOvRtfParagraph &paragraph) override;
    void table(const TOvRtfTable &table) override;

private:
    struct TOpenList
    {
        QTextList *list = nullptr;
        TOvListType type = TOvListType::None;
    };

    enum TPlace
    {
        First,       // into the cursor's unused block
        FirstInCell, // into a cell's first block, whose character format the cell keeps
        Next         // into a new block after the cursor's
    };
    void insertParagraph(QTextCursor &cursor, const TOvRtfParagraph &paragraph, TPlace place);
    void addToList(QTextCursor &cursor, const TOvRtfListRef &ref);
    static void addToLevels(std::vector<TOpenList> &levels, QTextCursor &cursor, const TOvRtfListRef &ref);
    QTextBlockFormat blockFormat(const TOvRtfParagraph &paragraph) const;
    QTextCharFormat charFormat(const TOvRtfCharProps &p);
    QTextTableCellFormat cellFormat(const TOvRtfCellDef &def) const;

    QTextCursor m_cursor;
    const TOvRtfTables &m_tables;
    bool m_first = true;            // the cursor's block is still unused: at the start and after a table
    std::vector<TOpenList> m_lists; // the open old-style list of each level
    QHash<int, std::vector<TOpenList>> m_tableLists; // list-table lists by \ls: each level's list
    TOvRtfCharProps m_lastProps;
    QTextCharFormat m_lastFormat;
    bool m_hasLastFormat = false;
};

} // namespace OvRtfInternal
