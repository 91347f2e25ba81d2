#include "data/rtf/OvRtf.h"

#include "data/rtf/OvCodepageDecoder.h"
#include "data/rtf/OvRtfDocumentSink.h"
#include "data/rtf/OvRtfParser.h"
#include "data/rtf/OvRtfPlainSink.h"

#include <QTextDocument>

using namespace OvRtfInternal;

namespace {

// Where "{\rtf" starts, or -1.
qsizetype rtfStart(const QByteArray &data)
{
    qsizetype i = data.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (i < data.size() && (data[i] == ' ' || data[i] == '\t' || data[i] == '\r' || data[i] == '\n'))
        ++i;
    return QByteArrayView(data).sliced(i).startsWith("{\\rtf") ? i : -1;
}

} // namespace

// -------------------------------------------------------------------------------------------------

bool TOvRtfReader::isRtf(const QByteArray &data)
{
    return rtfStart(data) >= 0;
}

void TOvRtfReader::read(const QByteArray &data, QTextDocument &doc)
{
    const bool undo = doc.isUndoRedoEnabled();
    doc.setUndoRedoEnabled(false);
    doc.clear();
    const qsizetype start = rtfStart(data);
    if (start < 0) {
        doc.setPlainText(decodePlainText(data));
    } else {
        TOvRtfParser parser(QByteArrayView(data).sliced(start));
        TOvRtfDocumentSink sink(doc, parser.tables());
        parser.run(sink);
    }
    doc.setUndoRedoEnabled(undo);
    doc.setModified(false);
}

QString TOvRtfReader::plainText(const QByteArray &data)
{
    const qsizetype start = rtfStart(data);
    if (start < 0)
        return decodePlainText(data);
    TOvRtfParser parser(QByteArrayView(data).sliced(start));
    TOvRtfPlainSink sink;
    parser.run(sink);
    return sink.text();
}

QString rtfToPlainText(const QByteArray &rtf)
{
    return TOvRtfReader::plainText(rtf);
}
