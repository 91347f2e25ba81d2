#pragma once

#include "data/rtf/OvRtfSink.h"

#include <QTextCharFormat>
#include <QTextCursor>

class QTextDocument;
class QTextList;

namespace OvRtfInternal {

// Builds a QTextDocument from the paragraphs the parser finds.
class TOvRtfDocumentSink : public TOvRtfSink
{
public:
    TOvRtfDocumentSink(QTextDocument &doc, const TOvRtfTables &tables);
    ~TOvRtfDocumentSink() override { m_cursor.endEditBlock(); }

    void paragraph(const std::vector<TOvRtfRun> &runs, const TOvRtfParaProps &para, const TOvRtfListRef &list,
                   const TOvRtfCharProps &endProps) override;

private:
    struct TOpenList
    {
        QTextList *list = nullptr;
        TOvListType type = TOvListType::None;
        int key = 0;
    };

    void addToList(const TOvRtfListRef &ref);
    QTextBlockFormat blockFormat(const TOvRtfParaProps &p, bool inList) const;
    QTextCharFormat charFormat(const TOvRtfCharProps &p);

    QTextCursor m_cursor;
    const TOvRtfTables &m_tables;
    bool m_first = true;
    std::vector<TOpenList> m_lists; // the open list of each level
    TOvRtfCharProps m_lastProps;
    QTextCharFormat m_lastFormat;
    bool m_hasLastFormat = false;
};

} // namespace OvRtfInternal
