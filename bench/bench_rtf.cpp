// Reading and writing a 1 MB RTF note beside QTextDocument's own HTML import and export of the
// same content, and plain-text extraction beside loading the document and asking it for its text;
// the same for a note of tables, whose cells cost QTextDocument most.
#include "bench/OvBenchRatio.h"
#include "data/rtf/OvRtf.h"

#include <QColor>
#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

// A note as the editors make it: paragraphs of mixed formatting, accented and non-Latin text,
// bullet and numbered lists, grown until its RTF reaches 1 MB.
struct TSample
{
    QByteArray rtf;
    QString html;
};

void fillDocument(QTextDocument &doc, int paragraphs)
{
    QTextCursor c(&doc);
    QTextCharFormat plain;
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat italicRed;
    italicRed.setFontItalic(true);
    italicRed.setForeground(QColor(200, 0, 0));
    QTextCharFormat big;
    big.setFontPointSize(14);
    big.setFontFamilies({QStringLiteral("Arial")});
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    QTextListFormat numbers;
    numbers.setStyle(QTextListFormat::ListDecimal);
    for (int i = 0; i < paragraphs; ++i) {
        if (i > 0)
            c.insertBlock(QTextBlockFormat());
        if (i % 10 == 0) {
            QTextBlockFormat centre;
            centre.setAlignment(Qt::AlignHCenter);
            c.setBlockFormat(centre);
            c.insertText(QStringLiteral("Section %1").arg(i / 10), big);
            continue;
        }
        if (i % 10 >= 7)
            c.createList(i % 10 == 9 ? numbers : bullets);
        c.insertText(QStringLiteral("Task %1: ").arg(i), bold);
        c.insertText(QStringLiteral("check the caf\u00e9 order, the na\u00efve estimate of 5 \u20ac and "),
                     plain);
        c.insertText(QStringLiteral("the deadline"), italicRed);
        c.insertText(QStringLiteral(" for \u041c\u043e\u0441\u043a\u0432\u0430 and \u6771\u4eac before "
                                    "the review {notes} \\ backslash.\tDone."),
                     plain);
    }
}

// A note of tables as word processors make them: a header row, borders, a merged cell.
void fillTables(QTextDocument &doc, int tables)
{
    QTextCursor c(&doc);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    QTextTableFormat format;
    format.setHeaderRowCount(1);
    format.setCellPadding(4);
    for (int t = 0; t < tables; ++t) {
        c.insertText(QStringLiteral("Table %1").arg(t), bold);
        QTextTable *table = c.insertTable(6, 4, format);
        table->mergeCells(5, 0, 1, 2);
        for (int r = 0; r < 6; ++r) {
            for (int col = 0; col < 4; ++col) {
                const QTextTableCell cell = table->cellAt(r, col);
                if (cell.row() != r || cell.column() != col)
                    continue;
                cell.firstCursorPosition().insertText(
                    r == 0 ? QStringLiteral("Column %1").arg(col)
                           : QStringLiteral("Cell %1.%2, caf\u00e9 \u6771\u4eac").arg(r).arg(col),
                    r == 0 ? bold : QTextCharFormat());
            }
        }
        c.movePosition(QTextCursor::End);
    }
}

// Grows the document until its RTF reaches 1 MB.
TSample grow(void (*fill)(QTextDocument &, int), int count)
{
    TSample out;
    for (;;) {
        QTextDocument doc;
        fill(doc, count);
        out.rtf = TOvRtfWriter::write(doc);
        if (out.rtf.size() >= 1024 * 1024) {
            out.html = doc.toHtml();
            return out;
        }
        count = int(count * (1024.0 * 1024 / out.rtf.size())) + 10;
    }
}

const TSample &tableSample()
{
    static const TSample s = grow(fillTables, 200);
    return s;
}

const TSample &sample()
{
    static const TSample s = [] {
        TSample out;
        int paragraphs = 1000;
        for (;;) {
            QTextDocument doc;
            fillDocument(doc, paragraphs);
            out.rtf = TOvRtfWriter::write(doc);
            if (out.rtf.size() >= 1024 * 1024) {
                out.html = doc.toHtml();
                break;
            }
            paragraphs = int(paragraphs * (1024.0 * 1024 / out.rtf.size())) + 50;
        }
        return out;
    }();
    return s;
}

void BM_RtfRead(benchmark::State &state)
{
    const TSample &s = sample();
    for (auto _ : state) {
        QTextDocument doc;
        TOvRtfReader::read(s.rtf, doc);
        benchmark::DoNotOptimize(doc.blockCount());
    }
    state.SetBytesProcessed(state.iterations() * s.rtf.size());
}
BENCHMARK(BM_RtfRead)->Unit(benchmark::kMillisecond);

void BM_HtmlSet(benchmark::State &state)
{
    const TSample &s = sample();
    for (auto _ : state) {
        QTextDocument doc;
        doc.setHtml(s.html);
        benchmark::DoNotOptimize(doc.blockCount());
    }
    state.SetBytesProcessed(state.iterations() * s.html.size() * 2);
}
BENCHMARK(BM_HtmlSet)->Unit(benchmark::kMillisecond);

void BM_RtfWrite(benchmark::State &state)
{
    QTextDocument doc;
    TOvRtfReader::read(sample().rtf, doc);
    for (auto _ : state)
        benchmark::DoNotOptimize(TOvRtfWriter::write(doc));
}
BENCHMARK(BM_RtfWrite)->Unit(benchmark::kMillisecond);

void BM_HtmlGet(benchmark::State &state)
{
    QTextDocument doc;
    TOvRtfReader::read(sample().rtf, doc);
    for (auto _ : state)
        benchmark::DoNotOptimize(doc.toHtml());
}
BENCHMARK(BM_HtmlGet)->Unit(benchmark::kMillisecond);

void BM_RtfPlainText(benchmark::State &state)
{
    const TSample &s = sample();
    for (auto _ : state)
        benchmark::DoNotOptimize(rtfToPlainText(s.rtf));
    state.SetBytesProcessed(state.iterations() * s.rtf.size());
}
BENCHMARK(BM_RtfPlainText)->Unit(benchmark::kMillisecond);

void BM_RtfReadThenPlainText(benchmark::State &state)
{
    const TSample &s = sample();
    for (auto _ : state) {
        QTextDocument doc;
        TOvRtfReader::read(s.rtf, doc);
        benchmark::DoNotOptimize(doc.toPlainText());
    }
}
BENCHMARK(BM_RtfReadThenPlainText)->Unit(benchmark::kMillisecond);

void BM_RtfReadTables(benchmark::State &state)
{
    const TSample &s = tableSample();
    for (auto _ : state) {
        QTextDocument doc;
        TOvRtfReader::read(s.rtf, doc);
        benchmark::DoNotOptimize(doc.blockCount());
    }
    state.SetBytesProcessed(state.iterations() * s.rtf.size());
}
BENCHMARK(BM_RtfReadTables)->Unit(benchmark::kMillisecond);

void BM_HtmlSetTables(benchmark::State &state)
{
    const TSample &s = tableSample();
    for (auto _ : state) {
        QTextDocument doc;
        doc.setHtml(s.html);
        benchmark::DoNotOptimize(doc.blockCount());
    }
    state.SetBytesProcessed(state.iterations() * s.html.size() * 2);
}
BENCHMARK(BM_HtmlSetTables)->Unit(benchmark::kMillisecond);

void BM_RtfWriteTables(benchmark::State &state)
{
    QTextDocument doc;
    TOvRtfReader::read(tableSample().rtf, doc);
    for (auto _ : state)
        benchmark::DoNotOptimize(TOvRtfWriter::write(doc));
}
BENCHMARK(BM_RtfWriteTables)->Unit(benchmark::kMillisecond);

void BM_HtmlGetTables(benchmark::State &state)
{
    QTextDocument doc;
    TOvRtfReader::read(tableSample().rtf, doc);
    for (auto _ : state)
        benchmark::DoNotOptimize(doc.toHtml());
}
BENCHMARK(BM_HtmlGetTables)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TOvRatioReporter reporter(
        {{"BM_RtfRead", "BM_HtmlSet", "read RTF / setHtml"},
         {"BM_RtfWrite", "BM_HtmlGet", "write RTF / toHtml"},
         {"BM_RtfPlainText", "BM_RtfReadThenPlainText", "rtfToPlainText / read + toPlainText"},
         {"BM_RtfReadTables", "BM_HtmlSetTables", "tables: read RTF / setHtml"},
         {"BM_RtfWriteTables", "BM_HtmlGetTables", "tables: write RTF / toHtml"}});
    return OvRunBenchmarks(argc, argv, reporter);
}
