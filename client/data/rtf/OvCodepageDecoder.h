#pragma once

#include <QByteArrayView>
#include <QString>

#include <memory>

class QStringDecoder;

// The code pages of RTF text and of notes stored as plain text; private to the RTF reader.

namespace OvRtfInternal {

// Appends Windows-1252 bytes to out.
void appendCp1252(QByteArrayView bytes, QString &out);

// The code page a font's \fcharset implies; 0 for "the document's code page".
int codepageForCharset(int charset);

// Strict UTF-8: no overlong forms, surrogates or truncated sequences.
bool isValidUtf8(QByteArrayView bytes);

// Text files that are no RTF: UTF-8 where valid, else the usual Windows code page.
QString decodePlainText(QByteArrayView bytes);

// Decodes the bytes of one code page; Windows-1252 (and anything Qt cannot decode) is built in.
class TOvCodepageDecoder
{
public:
    explicit TOvCodepageDecoder(int cp);
    ~TOvCodepageDecoder();

    void decode(QByteArrayView bytes, QString &out);

private:
    std::unique_ptr<QStringDecoder> m_decoder;
};

} // namespace OvRtfInternal
