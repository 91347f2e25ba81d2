#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

// Rich text of notes and comments is stored as RTF. The reader understands what our editors
// write and what other word processors produce (font and colour tables, code pages, \uN
// escapes, nested bullet and numbered lists, headings, tables, East Asian and right-to-left
// character properties); everything else is skipped, never fatal. The writer produces 7-bit
// RTF that those word processors read back with the same structure.

class TOvRtfReader
{
public:
    // True when the bytes start (after blanks or a UTF-8 byte order mark) with "{\rtf".
    static bool isRtf(const QByteArray &data);

    // Replaces the content of doc. Bytes without an RTF header are taken as plain text (UTF-8,
    // or Windows-1252 when they are no valid UTF-8). Damaged RTF loads as far as it can.
    static void read(const QByteArray &data, QTextDocument &doc);

    // The text of the RTF as QTextDocument::toPlainText would give it after read(): paragraphs,
    // and each table cell's paragraphs, separated by "\n", without list markers or hidden text.
    // Needs no QTextDocument.
    static QString plainText(const QByteArray &data);
};

class TOvRtfWriter
{
public:
    // The document as RTF: fonts, sizes, bold, italic, underline, strike-out, super- and
    // subscript, raised and lowered text, text and highlight colours, alignment, indents,
    // paragraph spacing, headings, bullet and numbered lists with their levels, and tables with
    // merged cells, borders, alignment and shading. Properties a fragment leaves unset take the
    // document's default font.
    static QByteArray write(const QTextDocument &doc);

    // Plain text as RTF, one paragraph per line, in the given font.
    static QByteArray fromPlainText(const QString &text, const QString &fontFamily = QStringLiteral("Tahoma"),
                                    double pointSize = 8);
};

// Short forms for the callers that only move between RTF bytes and plain text.
QString rtfToPlainText(const QByteArray &rtf);
QByteArray plainTextToRtf(const QString &text);
