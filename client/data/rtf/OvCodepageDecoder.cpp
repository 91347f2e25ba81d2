#include "data/rtf/OvCodepageDecoder.h"

#include <QList>
#include <QStringDecoder>

#include <array>

namespace OvRtfInternal {

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F; its five holes map to the C1 controls
// as Windows itself does, so no byte is lost.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QList<QByteArray> codepageNames(int cp)
{
    switch (cp) {
    case 65001:
        return {"UTF-8"};
    case 20127:
        return {"US-ASCII"};
    case 10000:
        return {"macintosh"};
    case 20866:
        return {"KOI8-R"};
    case 21866:
        return {"KOI8-U"};
    case 932:
        return {"windows-31j", "Shift_JIS"};
    case 936:
        return {"windows-936", "GBK"};
    case 949:
        return {"windows-949", "EUC-KR"};
    case 950:
        return {"windows-950", "Big5"};
    default:
        break;
    }
    if (cp >= 28591 && cp <= 28605)
        return {"ISO-8859-" + QByteArray::number(cp - 28590)};
    const QByteArray n = QByteArray::number(cp);
    return {"windows-" + n, "cp" + n, "IBM" + n};
}

} // namespace

void appendCp1252(QByteArrayView bytes, QString &out)
{
    out.reserve(out.size() + bytes.size());
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        out += QChar(b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char16_t(b));
    }
}

int codepageForCharset(int charset)
{
    switch (charset) {
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 130:
        return 1361;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 254:
        return 437;
    case 255:
        return 850;
    default:
        return 0; // ANSI, default, symbol and unknown sets use the document's code page
    }
}

bool isValidUtf8(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *const end = p + bytes.size();
    while (p < end) {
        const unsigned char b = *p++;
        if (b < 0x80)
            continue;
        int more = 0;
        char32_t min = 0;
        char32_t cp = 0;
        if ((b & 0xE0) == 0xC0) {
            more = 1;
            min = 0x80;
            cp = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            more = 2;
            min = 0x800;
            cp = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            more = 3;
            min = 0x10000;
            cp = b & 0x07;
        } else {
            return false;
        }
        if (end - p < more)
            return false;
        for (int i = 0; i < more; ++i, ++p) {
            if ((*p & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (*p & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
    }
    return true;
}

QString decodePlainText(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    QString text;
    if (isValidUtf8(bytes))
        text = QString::fromUtf8(bytes);
    else
        appendCp1252(bytes, text);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

TOvCodepageDecoder::TOvCodepageDecoder(int cp)
{
    if (cp == 1252 || cp <= 0)
        return;
    for (const QByteArray &name : codepageNames(cp)) {
        auto decoder = std::make_unique<QStringDecoder>(name.constData());
        if (decoder->isValid()) {
            m_decoder = std::move(decoder);
            return;
        }
    }
}

TOvCodepageDecoder::~TOvCodepageDecoder() = default;

void TOvCodepageDecoder::decode(QByteArrayView bytes, QString &out)
{
    if (!m_decoder) {
        appendCp1252(bytes, out);
        return;
    }
    out += m_decoder->decode(bytes);
    m_decoder->resetState(); // a lead byte left dangling must not pair with later text
}

} // namespace OvRtfInternal
