#pragma once

#include "data/rtf/OvRtfCommon.h"

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// Writes RTF text; private to the RTF writer.

namespace OvRtfInternal {

struct TOvRtfOutChar
{
    int font = 0;
    int halfPoints = 24;
    int foreground = 0;
    int background = 0;
    int verticalAlign = 0;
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
    TOvListType listType = TOvListType::None;
    int listLevel = 0;
    QString listItemText; // "1." etc. for numbered items
};

class TOvRtfEmitter
{
public:
    int fontIndex(const QString &family);
    int colourIndex(const QColor &colour);
    void beginParagraph(const TOvRtfOutPara &p);
    void setChar(const TOvRtfOutChar &c);
    void endParagraph();

    void text(QStringView s) { escape(s, m_body, false); }

    QByteArray finish();

private:
    void word(const char *name);
    void word(const char *name, int value);
    void writeListMarker(const TOvRtfOutPara &p);
    void literal(QByteArray &out, char c);
    void symbol(QByteArray &out, const char *s);
    void escape(QStringView s, QByteArray &out, bool inTable);

    QStringList m_fonts;
    QHash<QString, int> m_fontIndex;
    QList<QRgb> m_colours;
    QHash<QRgb, int> m_colourIndex;
    int m_symbolFont = -1;
    QByteArray m_body;
    TOvRtfOutChar m_char; // what a reader has in effect at the end of m_body
    bool m_needDelimiter = false;
};

} // namespace OvRtfInternal
