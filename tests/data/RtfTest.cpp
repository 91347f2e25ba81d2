#include "data/rtf/OvRtf.h"

#include <QFont>
#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <random>

namespace {

// ---------------------------------------------------------------------------------------------
// Fixtures written the way other word processors write their files.

// WordPad: font and colour tables, a generator, a picture, \pn bullets, \u with fallback.
const QByteArray kWordPad = QByteArrayLiteral(
    R"rtf({\rtf1\ansi\ansicpg1252\deff0\nouicompat\deflang1033{\fonttbl{\f0\fnil\fcharset0 Calibri;}{\f1\fnil\fcharset2 Symbol;}{\f2\froman\fprq2\fcharset0 Times New Roman;}}
{\colortbl ;\red255\green0\blue0;\red0\green77\blue187;}
{\*\generator Riched20 10.0.19041}\viewkind4\uc1 
\pard\qc\b\f0\fs32 Meeting notes\b0\par
\pard\sa200\sl276\slmult1\fs22 Caf\'e9 costs 5 \u8364? per cup,\tab\i see list\i0  below.\par
{\pict{\*\picprop}\wmetafile8\picw265\pich265\picwgoal150\pichgoal150 
0100090000035000000000002700000000000400000003010800050000000b0200000000050000
000c0202000200030000001e00040000002701ffff030000000000
}\par
\pard{\pntext\f1\'B7\tab}{\*\pn\pnlvlblt\pnf1\pnindent0{\pntxtb\'B7}}\fi-360\li720\sa200\sl276\slmult1\ul Underlined item\ulnone\par
{\pntext\f1\'B7\tab}\cf1 Red item\cf0\par
{\pntext\f1\'B7\tab}\f2 Roman item\f0\par
\pard\sa200\sl276\slmult1\qr\cf2 Right aligned\cf0\par
}
)rtf");

const QString kWordPadText =
    QStringLiteral("Meeting notes\nCaf\u00e9 costs 5 \u20ac per cup,\tsee list below.\n\n"
                   "Underlined item\nRed item\nRoman item\nRight aligned");

// LibreOffice: style sheet, info, user properties, page styles, a list table with \ls
// references, {\listtext} markers, a hyperlink field and direct formatting in groups.
const QByteArray kLibreOffice = QByteArrayLiteral(
    R"rtf({\rtf1\ansi\deff3\adeflang1025
{\fonttbl{\f0\froman\fprq2\fcharset0 Times New Roman;}{\f1\froman\fprq2\fcharset2 Symbol;}{\f2\fswiss\fprq2\fcharset0 Arial;}{\f3\froman\fprq2\fcharset0 Liberation Serif{\*\falt Times New Roman};}{\f4\fswiss\fprq2\fcharset0 Liberation Sans{\*\falt Arial};}{\f5\fnil\fprq2\fcharset0 OpenSymbol{\*\falt Arial Unicode MS};}}
{\colortbl;\red0\green0\blue0;\red0\green0\blue255;\red255\green255\blue0;}
{\stylesheet{\s0\snext0\dbch\af7\langfe2052\dbch\af8\afs24\alang1081\loch\f3\hich\af3\fs24\lang1033 Normal;}
{\s15\sbasedon0\snext16\sb240\sa120\keepn\dbch\af7\dbch\af8\afs28\loch\f4\fs28 Heading;}
{\s16\sbasedon0\snext16\sl276\slmult1\sb0\sa140 Text Body;}
}{\*\listtable{\list\listtemplateid1
{\listlevel\levelnfc23\leveljc0\levelstartat1\levelfollow0{\leveltext \'01\u8226 ?;}{\levelnumbers;}\f5\fi-360\li720}
{\listlevel\levelnfc23\leveljc0\levelstartat1\levelfollow0{\leveltext \'01\u9702 ?;}{\levelnumbers;}\f5\fi-360\li1440}\listid1}
{\list\listtemplateid2
{\listlevel\levelnfc0\leveljc0\levelstartat1\levelfollow0{\leveltext \'02\'00.;}{\levelnumbers\'01;}\fi-360\li720}\listid2}
}{\*\listoverridetable{\listoverride\listid1\listoverridecount0\ls1}{\listoverride\listid2\listoverridecount0\ls2}}
{\*\generator LibreOffice/7.4.7.2$Linux_X86_64 LibreOffice_project/40$Build-2}
{\info{\title Status report}{\author Jane Roe}{\creatim\yr2024\mo3\dy5\hr10\min0}{\revtim\yr2024\mo3\dy5\hr11\min30}{\printim\yr0\mo0\dy0\hr0\min0}}
{\*\userprops{\propname Project}\proptype30{\staticval Orvan}}
\deftab709
\hyphauto1\viewscale100
{\*\pgdsctbl
{\pgdsc0\pgdscuse451\pgwsxn11906\pghsxn16838\marglsxn1134\margrsxn1134\margtsxn1134\margbsxn1134\pgdscnxt0 Default Page Style;}}
\formshade\paperh16838\paperw11906\margl1134\margr1134\margt1134\margb1134\sectd\sbknone\pgndec\sftnnar\saftnnrlc\sectunlocked1\pgwsxn11906\pghsxn16838\ftnbj\ftnstart1\ftnrstcont\ftnnar\aenddoc\aftnrstcont\aftnstart1\aftnnrlc
{\*\ftnsep\chftnsep}\pgndec\pard\plain \s15\rtlch\af8\afs28 \ltrch\hich\af4\loch\sb240\sa120\keepn\f4\fs28\dbch\af7{\rtlch \ltrch\loch
Status report}
\par \pard\plain \s16\sl276\slmult1\sb0\sa140\rtlch\af8\afs24 \ltrch\hich\af3\loch\f3\fs24{\rtlch \ltrch\loch
The build is }{\b\rtlch \ltrch\loch
green}{\rtlch \ltrch\loch
 and the na\u239\'efve tests pass; see }{\field{\*\fldinst HYPERLINK "https://example.org/ci" }{\fldrslt {\cf2\ul\ulc0\rtlch \ltrch\loch
the CI page}}}{\rtlch \ltrch\loch
.}
\par \pard\plain \s16\ls1\ilvl0\fi-360\li720\sl276\slmult1\sb0\sa0{\listtext\pard\plain \rtlch \ltrch\loch \u8226\'95\tab}\rtlch\af8\afs24 \ltrch\hich\af3\loch\f3\fs24{\rtlch \ltrch\loch
First point}
\par \pard\plain \s16\ls1\ilvl1\fi-360\li1440\sl276\slmult1\sb0\sa0{\listtext\pard\plain \rtlch \ltrch\loch \u9702\'95\tab}\rtlch\af8\afs24 \ltrch\hich\af3\loch\f3\fs24{\rtlch \ltrch\loch
Sub point}
\par \pard\plain \s16\ls2\ilvl0\fi-360\li720\sl276\slmult1\sb0\sa140{\listtext\pard\plain \rtlch \ltrch\loch 1.\tab}\rtlch\af8\afs24 \ltrch\hich\af3\loch\f3\fs24{\highlight3\rtlch \ltrch\loch
Numbered step}
\par }
)rtf");

const QString kLibreOfficeText =
    QStringLiteral("Status report\nThe build is green and the na\u00efve tests pass; see the CI page.\n"
                   "First point\nSub point\nNumbered step");

// ---------------------------------------------------------------------------------------------
// Helpers

struct TFragment
{
    QString text;
    QTextCharFormat format;
};

std::vector<TFragment> fragments(const QTextBlock &block)
{
    std::vector<TFragment> out;
    for (auto it = block.begin(); !it.atEnd(); ++it)
        out.push_back({it.fragment().text(), it.fragment().charFormat()});
    return out;
}

QTextBlock blockAt(const QTextDocument &doc, int number)
{
    return doc.findBlockByNumber(number);
}

// The format of the fragment holding the text; fails the test when there is none.
QTextCharFormat formatOf(const QTextDocument &doc, const QString &text)
{
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (const TFragment &f : fragments(b))
            if (f.text.contains(text))
                return f.format;
    ADD_FAILURE() << "no fragment holds " << text.toStdString();
    return {};
}

QString family(const QTextCharFormat &f)
{
    const QStringList l = f.property(QTextFormat::FontFamilies).toStringList();
    return l.isEmpty() ? QString() : l.first();
}

// What a reader sees of a document: every block and fragment with the properties the editors
// set, the character properties resolved against the document's default font.
QString describe(const QTextDocument &doc)
{
    QString out;
    QHash<const QTextList *, int> listIds;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextBlockFormat bf = b.blockFormat();
        out += QStringLiteral("[align %1 left %2 indent %3 right %4 top %5 bottom %6")
                   .arg(int(bf.alignment() & Qt::AlignHorizontal_Mask) & ~int(Qt::AlignAbsolute))
                   .arg(b.textList() ? 0 : bf.leftMargin())
                   .arg(b.textList() ? 0 : bf.textIndent())
                   .arg(bf.rightMargin())
                   .arg(bf.topMargin())
                   .arg(bf.bottomMargin());
        if (const QTextList *list = b.textList()) {
            const int id = listIds.value(list, int(listIds.size()));
            listIds.insert(list, id);
            out += QStringLiteral(" list %1 style %2 level %3")
                       .arg(id)
                       .arg(int(list->format().style()))
                       .arg(list->format().indent());
        }
        if (bf.headingLevel() > 0)
            out += QStringLiteral(" heading %1").arg(bf.headingLevel());
        QTextCursor cursor(b);
        if (const QTextTable *table = cursor.currentTable()) {
            const QTextTableCell cell = table->cellAt(b.position());
            out += QStringLiteral(" cell %1,%2 span %3x%4 of %5x%6")
                       .arg(cell.row())
                       .arg(cell.column())
                       .arg(cell.rowSpan())
                       .arg(cell.columnSpan())
                       .arg(table->rows())
                       .arg(table->columns());
        }
        out += QStringLiteral("]");
        for (const TFragment &f : fragments(b)) {
            const QFont font = f.format.font().resolve(doc.defaultFont());
            out +=
                QStringLiteral("{%1|%2 %3 b%4 i%5 u%6 s%7 fg %8 bg %9 va %10 bo %11}")
                    .arg(f.text, font.family())
                    .arg(font.pointSizeF())
                    .arg(font.bold())
                    .arg(font.italic())
                    .arg(font.underline())
                    .arg(font.strikeOut())
                    .arg(f.format.foreground().style() == Qt::NoBrush ? QStringLiteral("-")
                                                                      : f.format.foreground().color().name())
                    .arg(f.format.background().style() == Qt::NoBrush ? QStringLiteral("-")
                                                                      : f.format.background().color().name())
                    .arg(int(f.format.verticalAlignment()))
                    .arg(qRound(f.format.baselineOffset()));
        }
        out += QLatin1Char('\n');
    }
    return out;
}

QString readPlain(const QByteArray &rtf)
{
    QTextDocument doc;
    TOvRtfReader::read(rtf, doc);
    return doc.toPlainText();
}

bool isSevenBit(const QByteArray &bytes)
{
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// ---------------------------------------------------------------------------------------------
// Files from other word processors

TEST(RtfReader, ReadsWordPadDocument)
{
    QTextDocument doc;
    TOvRtfReader::read(kWordPad, doc);
    EXPECT_EQ(doc.toPlainText(), kWordPadText);
    ASSERT_EQ(doc.blockCount(), 7);

    EXPECT_EQ(blockAt(doc, 0).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    const QTextCharFormat title = formatOf(doc, QStringLiteral("Meeting notes"));
    EXPECT_EQ(title.fontWeight(), QFont::Bold);
    EXPECT_EQ(title.fontPointSize(), 16);
    EXPECT_EQ(family(title), QStringLiteral("Calibri"));

    const QTextCharFormat body = formatOf(doc, QStringLiteral("costs"));
    EXPECT_EQ(body.fontWeight(), QFont::Normal);
    EXPECT_EQ(body.fontPointSize(), 11);
    EXPECT_TRUE(formatOf(doc, QStringLiteral("see list")).fontItalic());
    EXPECT_FALSE(formatOf(doc, QStringLiteral("below")).fontItalic());
    EXPECT_NEAR(blockAt(doc, 1).blockFormat().bottomMargin(), 200 / 15.0, 1e-9);

    // The picture is dropped; its paragraph mark stays.
    EXPECT_TRUE(blockAt(doc, 2).text().isEmpty());

    const QTextList *list = blockAt(doc, 3).textList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 3);
    EXPECT_EQ(list->format().style(), QTextListFormat::ListDisc);
    EXPECT_EQ(blockAt(doc, 5).textList(), list);
    EXPECT_EQ(blockAt(doc, 6).textList(), nullptr);
    EXPECT_TRUE(formatOf(doc, QStringLiteral("Underlined item")).fontUnderline());
    EXPECT_FALSE(formatOf(doc, QStringLiteral("Red item")).fontUnderline());
    EXPECT_EQ(formatOf(doc, QStringLiteral("Red item")).foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(family(formatOf(doc, QStringLiteral("Roman item"))), QStringLiteral("Times New Roman"));

    EXPECT_EQ(blockAt(doc, 6).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(formatOf(doc, QStringLiteral("Right aligned")).foreground().color(), QColor(0, 77, 187));
}

TEST(RtfReader, ReadsLibreOfficeDocument)
{
    QTextDocument doc;
    TOvRtfReader::read(kLibreOffice, doc);
    EXPECT_EQ(doc.toPlainText(), kLibreOfficeText);
    ASSERT_EQ(doc.blockCount(), 5);

    const QTextCharFormat heading = formatOf(doc, QStringLiteral("Status report"));
    EXPECT_EQ(family(heading), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(heading.fontPointSize(), 14);
    EXPECT_EQ(formatOf(doc, QStringLiteral("green")).fontWeight(), QFont::Bold);
    EXPECT_EQ(family(formatOf(doc, QStringLiteral("The build"))), QStringLiteral("Liberation Serif"));
    const QTextCharFormat link = formatOf(doc, QStringLiteral("the CI page"));
    EXPECT_TRUE(link.fontUnderline());
    EXPECT_EQ(link.foreground().color(), QColor(0, 0, 255));

    // \ls1 is the bullet list of the list table, with a second level; \ls2 is numbered.
    const QTextList *bullets = blockAt(doc, 2).textList();
    const QTextList *sub = blockAt(doc, 3).textList();
    const QTextList *numbered = blockAt(doc, 4).textList();
    ASSERT_TRUE(bullets && sub && numbered);
    EXPECT_EQ(bullets->format().style(), QTextListFormat::ListDisc);
    EXPECT_EQ(bullets->format().indent(), 1);
    EXPECT_NE(sub, bullets);
    EXPECT_EQ(sub->format().indent(), 2);
    EXPECT_EQ(numbered->format().style(), QTextListFormat::ListDecimal);
    EXPECT_EQ(formatOf(doc, QStringLiteral("Numbered step")).background().color(), QColor(255, 255, 0));
}

TEST(RtfReader, ReadsOldStyleListVariants)
{
    const struct
    {
        QByteArray rtf;
        QTextListFormat::Style style;
        int indent;
    } cases[] = {
        // Marker text without its own group, as some writers put it.
        {R"({\rtf1\pard{\*\pn\pnlvlblt\pnf1\pntxtb\'B7}\fi-360\li720 a\par b\par})",
         QTextListFormat::ListDisc, 1},
        {R"({\rtf1\pard{\*\pn\pnlvlbody\pnucrm\pnstart1{\pntxta.}}\fi-360\li720 a\par b\par})",
         QTextListFormat::ListUpperRoman, 1},
        {R"({\rtf1\pard{\*\pn\pnlvlblt{\pntxtb\'B7}}\fi-360\li1440 a\par b\par})", QTextListFormat::ListDisc,
         2},
        {R"({\rtf1\pard{\*\pn\pnlvl3\pnlcltr{\pntxta)}}\li720 a\par b\par})", QTextListFormat::ListLowerAlpha,
         3},
        // A list-table reference without a list table is still a list.
        {R"({\rtf1\pard\ls7 a\par b\par})", QTextListFormat::ListDisc, 1},
    };
    for (const auto &c : cases) {
        QTextDocument doc;
        TOvRtfReader::read(c.rtf, doc);
        SCOPED_TRACE(c.rtf.toStdString());
        ASSERT_EQ(doc.blockCount(), 2);
        const QTextList *list = doc.begin().textList();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->count(), 2);
        EXPECT_EQ(list->format().style(), c.style);
        EXPECT_EQ(list->format().indent(), c.indent);
    }
    // \pard ends the list, \pnlvlcont suspends it.
    QTextDocument doc;
    TOvRtfReader::read(
        R"({\rtf1{\*\pn\pnlvlblt}a\par\pard b\par{\*\pn\pnlvlblt}c\par{\*\pn\pnlvlcont}d\par})", doc);
    EXPECT_NE(doc.findBlockByNumber(0).textList(), nullptr);
    EXPECT_EQ(doc.findBlockByNumber(1).textList(), nullptr);
    EXPECT_NE(doc.findBlockByNumber(2).textList(), nullptr);
    EXPECT_EQ(doc.findBlockByNumber(3).textList(), nullptr);
}

TEST(RtfReader, PlainTextMatchesTheDocumentsText)
{
    for (const QByteArray &rtf : {kWordPad, kLibreOffice}) {
        EXPECT_EQ(TOvRtfReader::plainText(rtf), readPlain(rtf));
        EXPECT_EQ(rtfToPlainText(rtf), readPlain(rtf));
    }
    EXPECT_EQ(rtfToPlainText(kWordPad), kWordPadText);
}

// ---------------------------------------------------------------------------------------------
// Characters: code pages, Unicode escapes and their skip counts

struct TTextCase
{
    const char *name;
    QByteArray rtf;
    QString text;
};

class RtfText : public ::testing::TestWithParam<TTextCase>
{
};

TEST_P(RtfText, DecodesToTheExpectedText)
{
    const TTextCase &c = GetParam();
    EXPECT_EQ(rtfToPlainText(c.rtf), c.text);
    EXPECT_EQ(readPlain(c.rtf), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RtfText,
    ::testing::Values(
        TTextCase{"Cp1252", R"({\rtf1\ansi\ansicpg1252 \'80 caf\'e9 \'93q\'94 \'9f})",
                  QStringLiteral("\u20ac caf\u00e9 \u201cq\u201d \u0178")},
        TTextCase{"AnsiWithoutCodepage", R"({\rtf1\ansi na\'efve})", QStringLiteral("na\u00efve")},
        TTextCase{"Cp1251", R"({\rtf1\ansi\ansicpg1251 \'cf\'f0\'e8\'e2\'e5\'f2})",
                  QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442")},
        TTextCase{"Cp1250", R"({\rtf1\ansi\ansicpg1250 \'9ala\'e8ek})", QStringLiteral("\u0161la\u010dek")},
        TTextCase{
            "FontCharsetOverridesCodepage",
            R"({\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\fnil\fcharset0 Arial;}{\f1\fnil\fcharset204 Arial;}})"
            R"(\f1 \'cf\'f0\'e8\'e2\'e5\'f2\f0  caf\'e9})",
            QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442 caf\u00e9")},
        TTextCase{"DoubleByteCodepage", R"({\rtf1\ansi\ansicpg932 \'82\'a0\'83A})",
                  QStringLiteral("\u3042\u30a2")},
        TTextCase{"Mac", R"({\rtf1\mac caf\'8e})", QStringLiteral("caf\u00e9")},
        TTextCase{"UnicodeWithFallback", R"({\rtf1\ansi\uc1 5\u8364? and \u233\'e9t\u233 e})",
                  QStringLiteral("5\u20ac and \u00e9t\u00e9")},
        TTextCase{"SkipCountTwo", R"({\rtf1\ansi\uc2 \u8364\'80\'80 x})", QStringLiteral("\u20ac x")},
        TTextCase{"SkipCountZero", R"({\rtf1\ansi\uc0 \u8364 x})", QStringLiteral("\u20acx")},
        TTextCase{"SkipCountIsScopedToTheGroup", R"({\rtf1\uc1 {\uc2 \u8364 ab}\u8364 cd})",
                  QStringLiteral("\u20ac\u20acd")},
        TTextCase{"BraceEndsTheFallback", R"({\rtf1\uc3 {\u8364}x})", QStringLiteral("\u20acx")},
        TTextCase{"NegativeUnicodeAndSurrogates", R"({\rtf1\u-10179?\u-8704? \u-3?})",
                  QStringLiteral("\U0001F600 \ufffd")},
        TTextCase{"CodePointBeyond16Bits", R"({\rtf1\u128512?\u9999999?!})", QStringLiteral("\U0001F600!")},
        TTextCase{"UnicodeHalfOfUpr", R"({\rtf1\ansi{\upr{caf\'e9 ansi}{\*\ud{caf\u233? unicode}}}})",
                  QStringLiteral("caf\u00e9 unicode")},
        TTextCase{"RawUtf8",
                  "{\\rtf1\\ansi Gr\xc3\xbc\xc3\x9f"
                  "e \\'e9}",
                  QStringLiteral("Gr\u00fc\u00dfe \u00e9")},
        TTextCase{"RawCodepageBytes", "{\\rtf1\\ansi caf\xe9}", QStringLiteral("caf\u00e9")},
        TTextCase{"SymbolWords",
                  R"({\rtf1 a\emdash b\endash c\bullet\lquote d\rquote\ldblquote e\rdblquote})",
                  QStringLiteral("a\u2014b\u2013c\u2022\u2018d\u2019\u201ce\u201d")},
        TTextCase{"EscapedCharacters", R"({\rtf1 \{x\} \\ a\~b\-c\_d})",
                  QStringLiteral("{x} \\ a b\u00adc\u2011d")},
        TTextCase{"LinesTabsAndParagraphs", "{\\rtf1 a\\line b\\tab c\\par d\\\nend\\par}",
                  QStringLiteral("a\nb\tc\nd\nend")},
        TTextCase{"HiddenAndDeletedText", R"({\rtf1 a{\v hidden}b{\deleted gone}c})", QStringLiteral("abc")},
        TTextCase{"FieldShowsItsResult",
                  R"({\rtf1 see {\field{\*\fldinst HYPERLINK "http://x/"}{\fldrslt here}} now})",
                  QStringLiteral("see here now")},
        TTextCase{"BinaryDataIsSkipped", R"({\rtf1 a{\*\blob\bin4 {{}}}b})", QStringLiteral("ab")},
        TTextCase{"UnknownStarredDestinationIsSkipped", R"({\rtf1 a{\*\unheardof {nested} text}b})",
                  QStringLiteral("ab")},
        // A table's cells are blocks of their own; a document cannot start with a table, so an
        // empty block precedes it, and one follows a table that ends the document.
        TTextCase{"TableCells", R"({\rtf1\trowd\cellx1000\cellx2000 a\cell b\cell\row after\par})",
                  QStringLiteral("\na\nb\nafter")},
        TTextCase{"TableBetweenParagraphs",
                  R"({\rtf1 before\par\trowd\cellx1000\cellx2000\pard\intbl a\par a2\cell b\cell\row)"
                  R"(\pard after\par})",
                  QStringLiteral("before\na\na2\nb\nafter")},
        TTextCase{"TableEndsTheDocument", R"({\rtf1 x\par\trowd\cellx1000 a\cell\row})",
                  QStringLiteral("x\na\n")},
        TTextCase{"TwoTablesInARow",
                  R"({\rtf1\trowd\cellx1000 a\cell\row\pard\par\trowd\cellx1000 b\cell\row\pard z\par})",
                  QStringLiteral("\na\n\nb\nz")},
        TTextCase{"MergedAndMissingCells",
                  R"({\rtf1\trowd\cellx1000\cellx2000\cellx3000 a\cell b\cell c\cell\row)"
                  R"(\trowd\clvmgf\cellx1000\cellx3000 d\cell e\cell\row)"
                  R"(\trowd\clvmrg\cellx1000\cellx2000 gone\cell f\cell\row\pard end\par})",
                  QStringLiteral("\na\nb\nc\nd\ne\nf\n\nend")},
        TTextCase{"NestedTableCellsStayText",
                  R"({\rtf1\trowd\cellx3000\pard\intbl\itap2 x\nestcell y\nestcell{\*\nesttableprops\trowd)"
                  R"(\cellx1000\cellx2000\nestrow}{\nonesttables\par}\itap1 z\cell\row\pard\par})",
                  QStringLiteral("\nx\ty\t\nz\n")},
        // Word repeats the row's definition in a group before \\row.
        TTextCase{"RowDefinitionRepeatedBeforeTheRowEnd",
                  R"({\rtf1\trowd\cellx1000\cellx2000\pard\intbl a\cell b\cell)"
                  R"(\pard\intbl{\trowd\cellx1000\cellx2000\row}\pard after\par})",
                  QStringLiteral("\na\nb\nafter")},
        TTextCase{"RowWithoutCells", R"({\rtf1 x\par\trowd\cellx1000\row\pard y\par})",
                  QStringLiteral("x\ny")},
        TTextCase{"CellTextWithoutCellMark", R"({\rtf1\pard\intbl lost?\par\pard next\par})",
                  QStringLiteral("lost?\nnext")},
        TTextCase{"TrailingParagraphMark", R"({\rtf1 one\par\par})", QStringLiteral("one\n")},
        TTextCase{"TextAfterTheDocumentIsIgnored", R"({\rtf1 inside} outside)", QStringLiteral("inside")},
        TTextCase{"EmptyDocument", R"({\rtf1})", QString()}),
    [](const ::testing::TestParamInfo<TTextCase> &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Input that is not RTF, or not sound RTF

TEST(RtfReader, TextWithoutRtfHeaderIsPlainText)
{
    const struct
    {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"Plain note\r\nsecond line", QStringLiteral("Plain note\nsecond line")},
        {"Gr\xc3\xbc\xc3\x9f"
         "e {\\b not rtf}",
         QStringLiteral("Gr\u00fc\u00dfe {\\b not rtf}")},
        {"\xEF\xBB\xBFwith BOM", QStringLiteral("with BOM")},
        {"caf\xe9 in 1252", QStringLiteral("caf\u00e9 in 1252")},
        {"{\\rtx1 almost}", QStringLiteral("{\\rtx1 almost}")},
        {"", QString()},
    };
    for (const auto &c : cases) {
        EXPECT_FALSE(TOvRtfReader::isRtf(c.bytes)) << c.bytes.toStdString();
        EXPECT_EQ(rtfToPlainText(c.bytes), c.text);
        EXPECT_EQ(readPlain(c.bytes), c.text);
    }
    EXPECT_TRUE(TOvRtfReader::isRtf(QByteArrayLiteral("\xEF\xBB\xBF \r\n{\\rtf1 x}")));
    EXPECT_EQ(rtfToPlainText(QByteArrayLiteral("\xEF\xBB\xBF \r\n{\\rtf1 x}")), QStringLiteral("x"));
}

TEST(RtfReader, TruncatedDocumentLoadsWhatPrecedesTheCut)
{
    // Every cut keeps a prefix of the text: nothing invented from half a control word.
    for (const QByteArray &rtf : {kWordPad, kLibreOffice}) {
        const QString full = rtfToPlainText(rtf);
        for (qsizetype n = 5; n <= rtf.size(); ++n) { // from "{\\rtf" on
            const QByteArray cut = rtf.left(n);
            const QString text = rtfToPlainText(cut);
            ASSERT_TRUE(full.startsWith(text)) << "cut at " << n << ": " << text.toStdString();
            if (n % 97 == 0) {
                QTextDocument doc;
                TOvRtfReader::read(cut, doc);
                EXPECT_EQ(doc.toPlainText(), text);
            }
        }
    }
}

TEST(RtfReader, DeepNestingLoads)
{
    const QByteArray thousand =
        "{\\rtf1 before " + QByteArray(1000, '{') + "\\b deep" + QByteArray(1000, '}') + " after\\par}";
    EXPECT_EQ(rtfToPlainText(thousand), QStringLiteral("before deep after"));
    QTextDocument doc;
    TOvRtfReader::read(thousand, doc);
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("before deep after"));
    EXPECT_EQ(formatOf(doc, QStringLiteral("deep")).fontWeight(), QFont::Bold);
    EXPECT_EQ(formatOf(doc, QStringLiteral("after")).fontWeight(), QFont::Normal);

    // Far beyond any real document the content is dropped, and what follows still loads.
    const QByteArray extreme =
        "{\\rtf1 before " + QByteArray(200000, '{') + "lost" + QByteArray(200000, '}') + " after}";
    EXPECT_EQ(rtfToPlainText(extreme), QStringLiteral("before  after"));
    // Never closed at all.
    EXPECT_EQ(rtfToPlainText("{\\rtf1 open " + QByteArray(50000, '{') + "x"), QStringLiteral("open "));
}

TEST(RtfReader, UnknownControlWordsAreSkipped)
{
    QByteArray rtf = "{\\rtf1 ";
    for (int i = 0; i < 20000; ++i)
        rtf += "\\madeup" + QByteArray::number(i) + " w" + QByteArray::number(i % 10) + ' ';
    rtf += "\\" + QByteArray(200, 'z') + "123456789012345678901234567890 tail";
    rtf += "\\-\\|\\:\\bin-5 \\bin999999999 xyz";
    const QString text = rtfToPlainText(rtf);
    EXPECT_TRUE(text.startsWith(QStringLiteral("w0 w1 w2 ")));
    EXPECT_EQ(text.count(QLatin1Char('w')), 20000);
    EXPECT_TRUE(text.endsWith(QStringLiteral("tail\u00ad")));
}

TEST(RtfReader, RandomDamageNeverFails)
{
    const char alphabet[] = "{}\\\\\\abcfsuib0123456789'-* ;\n\x80\xe9\xff";
    std::mt19937 random(4711);
    std::uniform_int_distribution<int> pick(0, int(sizeof(alphabet)) - 2);
    for (int round = 0; round < 300; ++round) {
        QByteArray rtf = "{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0\\fcharset204 A;}}";
        for (int i = 0; i < 3000; ++i)
            rtf += alphabet[pick(random)];
        const QString text = rtfToPlainText(rtf);
        QTextDocument doc;
        TOvRtfReader::read(rtf, doc);
        ASSERT_EQ(doc.toPlainText(), text) << "round " << round;
    }
}

TEST(RtfReader, RandomTablesReadAsTheirPlainText)
{
    // Rows, cells and merges in any order, damaged too: the document and the plain text agree,
    // and what is written reads back to the same text and is written again the same.
    const char *const tokens[] = {"\\trowd ",
                                  "\\cellx1000 ",
                                  "\\cellx2000 ",
                                  "\\cellx1990 ",
                                  "\\cellx500 ",
                                  "\\cell ",
                                  "\\row ",
                                  "\\intbl ",
                                  "\\pard ",
                                  "\\par ",
                                  "\\clmgf ",
                                  "\\clmrg ",
                                  "\\clvmgf ",
                                  "\\clvmrg ",
                                  "\\itap2 ",
                                  "\\nestcell ",
                                  "{",
                                  "}",
                                  "x",
                                  "y ",
                                  "\\clbrdrt\\brdrs ",
                                  "\\trqc ",
                                  "\\trhdr ",
                                  "\\ls1 ",
                                  "\\outlinelevel0 "};
    std::mt19937 random(1234);
    std::uniform_int_distribution<int> pick(0, int(std::size(tokens)) - 1);
    for (int round = 0; round < 400; ++round) {
        QByteArray rtf = "{\\rtf1 ";
        for (int i = 0; i < 60; ++i)
            rtf += tokens[pick(random)];
        const QString text = rtfToPlainText(rtf);
        QTextDocument doc;
        TOvRtfReader::read(rtf, doc);
        ASSERT_EQ(doc.toPlainText(), text) << rtf.toStdString();
        const QByteArray written = TOvRtfWriter::write(doc);
        QTextDocument again;
        TOvRtfReader::read(written, again);
        ASSERT_EQ(again.toPlainText(), text) << rtf.toStdString();
        ASSERT_EQ(TOvRtfWriter::write(again).toStdString(), written.toStdString()) << rtf.toStdString();
    }
}

TEST(RtfReader, HugeTablesTurnIntoParagraphs)
{
    // A wide row repeated over and over would make millions of cells: beyond a bound the rows
    // are paragraphs, and no text is lost.
    QByteArray rtf = "{\\rtf1\\trowd";
    for (int i = 1; i <= 63; ++i)
        rtf += "\\cellx" + QByteArray::number(i * 100);
    for (int i = 0; i < 3000; ++i)
        rtf += "\\pard\\intbl x\\cell\\row";
    rtf += "\\pard end\\par}";
    QTextDocument doc;
    TOvRtfReader::read(rtf, doc);
    int cells = 0;
    int tables = 0;
    for (auto it = doc.rootFrame()->begin(); !it.atEnd(); ++it) {
        if (const auto *table = qobject_cast<QTextTable *>(it.currentFrame())) {
            ++tables;
            cells += table->rows() * table->columns();
        }
    }
    EXPECT_EQ(tables, 1);
    EXPECT_GT(cells, 0);
    EXPECT_LE(cells, 100000);
    const QString text = doc.toPlainText();
    EXPECT_EQ(text.count(QLatin1Char('x')), 3000);
    EXPECT_TRUE(text.endsWith(QStringLiteral("\nend")));
    EXPECT_EQ(rtfToPlainText(rtf), text);
}

TEST(RtfReader, ReplacesTheDocumentsContent)
{
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("old content\nmore"));
    TOvRtfReader::read(QByteArrayLiteral("{\\rtf1 new\\par}"), doc);
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("new"));
    EXPECT_FALSE(doc.isModified());
    EXPECT_FALSE(doc.isUndoAvailable());
}

// ---------------------------------------------------------------------------------------------
// Writer and round trips

using TDocBuilder = std::function<void(QTextCursor &)>;

struct TRoundTripCase
{
    const char *name;
    TDocBuilder build;
};

QTextCharFormat charFormat(const std::function<void(QTextCharFormat &)> &set)
{
    QTextCharFormat f;
    set(f);
    return f;
}

const TRoundTripCase kRoundTrips[] = {
    {"Empty", [](QTextCursor &) {}},
    {"PlainParagraphs",
     [](QTextCursor &c) {
         c.insertText(QStringLiteral("first"));
         c.insertBlock();
         c.insertBlock();
         c.insertText(QStringLiteral("after an empty one"));
         c.insertBlock();
     }},
    {"CharacterFormats",
     [](QTextCursor &c) {
         c.insertText(QStringLiteral("bold"), charFormat([](auto &f) { f.setFontWeight(QFont::Bold); }));
         c.insertText(QStringLiteral(" italic"), charFormat([](auto &f) { f.setFontItalic(true); }));
         c.insertText(QStringLiteral(" underline"), charFormat([](auto &f) { f.setFontUnderline(true); }));
         c.insertText(QStringLiteral(" strike"), charFormat([](auto &f) { f.setFontStrikeOut(true); }));
         c.insertText(QStringLiteral(" big"), charFormat([](auto &f) { f.setFontPointSize(20.5); }));
         c.insertText(QStringLiteral(" courier"),
                      charFormat([](auto &f) { f.setFontFamilies({QStringLiteral("Courier New")}); }));
         c.insertText(QStringLiteral(" red"),
                      charFormat([](auto &f) { f.setForeground(QColor(200, 10, 20)); }));
         c.insertText(QStringLiteral(" marked"), charFormat([](auto &f) {
                          f.setBackground(Qt::yellow);
                          f.setForeground(QColor(200, 10, 20));
                      }));
         c.insertText(QStringLiteral(" x"),
                      charFormat([](auto &f) { f.setVerticalAlignment(QTextCharFormat::AlignSuperScript); }));
         c.insertText(QStringLiteral("2"),
                      charFormat([](auto &f) { f.setVerticalAlignment(QTextCharFormat::AlignSubScript); }));
         c.insertBlock();
         c.insertText(QStringLiteral("all"), charFormat([](auto &f) {
                          f.setFontWeight(QFont::Bold);
                          f.setFontItalic(true);
                          f.setFontUnderline(true);
                          f.setFontPointSize(6);
                      }));
     }},
    {"ParagraphFormats",
     [](QTextCursor &c) {
         QTextBlockFormat centre;
         centre.setAlignment(Qt::AlignHCenter);
         c.setBlockFormat(centre);
         c.insertText(QStringLiteral("centred"));
         QTextBlockFormat right;
         right.setAlignment(Qt::AlignRight);
         right.setRightMargin(30);
         c.insertBlock(right);
         c.insertText(QStringLiteral("right"));
         QTextBlockFormat justified;
         justified.setAlignment(Qt::AlignJustify);
         justified.setLeftMargin(48);
         justified.setTextIndent(-24);
         justified.setTopMargin(12);
         justified.setBottomMargin(6);
         c.insertBlock(justified);
         c.insertText(QStringLiteral("justified and indented"));
     }},
    {"Lists",
     [](QTextCursor &c) {
         c.insertText(QStringLiteral("intro"));
         c.insertBlock();
         QTextListFormat bullets;
         bullets.setStyle(QTextListFormat::ListDisc);
         bullets.setIndent(1);
         QTextList *top = c.createList(bullets);
         c.insertText(QStringLiteral("one"));
         c.insertBlock();
         c.insertText(QStringLiteral("two"));
         c.insertBlock();
         QTextListFormat nested;
         nested.setStyle(QTextListFormat::ListCircle);
         nested.setIndent(2);
         c.createList(nested);
         c.insertText(QStringLiteral("two and a half"));
         c.insertBlock();
         top->add(c.block());
         c.insertText(QStringLiteral("three"));
         c.insertBlock(QTextBlockFormat());
         c.insertText(QStringLiteral("between"));
         for (QTextListFormat::Style style : {QTextListFormat::ListDecimal, QTextListFormat::ListLowerAlpha,
                                              QTextListFormat::ListUpperRoman}) {
             c.insertBlock(QTextBlockFormat());
             QTextListFormat numbered;
             numbered.setStyle(style);
             numbered.setIndent(1);
             c.createList(numbered);
             c.insertText(QStringLiteral("first"));
             c.insertBlock();
             c.insertText(QStringLiteral("second"));
             c.insertBlock(QTextBlockFormat());
             c.insertText(QStringLiteral("plain"));
         }
     }},
    {"SpecialCharacters",
     [](QTextCursor &c) {
         c.insertText(QStringLiteral("braces {a} back\\slash\ttab"));
         c.insertText(QString(QChar::LineSeparator) + QStringLiteral("next line nb\u00a0sp soft\u00adhyphen "
                                                                     "nb\u2011hyphen"));
         c.insertBlock();
         c.insertText(
             QStringLiteral("caf\u00e9 \u20ac5 \u201cquoted\u201d \u65e5\u672c \U0001F600 \u0416 9\u00b2"));
     }},
    {"NestedListsKeepTheirOwnNumbers",
     [](QTextCursor &c) {
         // Two lists under one list, of one kind, each numbered from one; two lists of one level
         // in a row stay two lists.
         QTextListFormat top;
         top.setStyle(QTextListFormat::ListDecimal);
         top.setIndent(1);
         QTextListFormat nested;
         nested.setStyle(QTextListFormat::ListLowerAlpha);
         nested.setIndent(2);
         QTextList *outer = c.createList(top);
         c.insertText(QStringLiteral("a"));
         c.insertBlock();
         c.createList(nested);
         c.insertText(QStringLiteral("a.a"));
         c.insertBlock();
         outer->add(c.block());
         c.insertText(QStringLiteral("b"));
         c.insertBlock();
         c.createList(nested);
         c.insertText(QStringLiteral("b.a"));
         c.insertBlock();
         c.insertText(QStringLiteral("b.b"));
         c.insertBlock();
         c.createList(nested);
         c.insertText(QStringLiteral("other list"));
         c.insertBlock();
         outer->add(c.block());
         c.insertText(QStringLiteral("c"));
     }},
    {"HeadingsAndRaisedText",
     [](QTextCursor &c) {
         for (int level : {1, 2, 6}) {
             QTextBlockFormat heading;
             heading.setHeadingLevel(level);
             c.setBlockFormat(heading);
             c.insertText(QStringLiteral("Heading %1").arg(level),
                          charFormat([](auto &f) { f.setFontWeight(QFont::Bold); }));
             c.insertBlock(QTextBlockFormat(), QTextCharFormat());
         }
         // RTF raises by half-points: at 8 points, in steps of 6.25 %.
         c.insertText(QStringLiteral("m"));
         c.insertText(QStringLiteral("2"), charFormat([](auto &f) { f.setBaselineOffset(37.5); }));
         c.insertText(QStringLiteral(" H"), QTextCharFormat());
         c.insertText(QStringLiteral("2"), charFormat([](auto &f) { f.setBaselineOffset(-25); }));
         c.insertText(QStringLiteral("O"), QTextCharFormat());
     }},
    {"Tables",
     [](QTextCursor &c) {
         c.insertText(QStringLiteral("before"));
         QTextTableFormat format;
         format.setAlignment(Qt::AlignHCenter);
         format.setHeaderRowCount(1);
         format.setCellPadding(4);
         QTextTable *table = c.insertTable(3, 3, format);
         table->mergeCells(1, 0, 2, 1);
         table->mergeCells(2, 1, 1, 2);
         const char *texts[] = {"h1", "h2", "h3", "tall", "x", "y", nullptr, "wide", nullptr};
         for (int r = 0; r < 3; ++r) {
             for (int col = 0; col < 3; ++col) {
                 const QTextTableCell cell = table->cellAt(r, col);
                 if (cell.row() != r || cell.column() != col || !texts[r * 3 + col])
                     continue;
                 QTextCursor cc = cell.firstCursorPosition();
                 if (r == 0) {
                     QTextBlockFormat centre;
                     centre.setAlignment(Qt::AlignHCenter);
                     cc.setBlockFormat(centre);
                 }
                 cc.insertText(QString::fromLatin1(texts[r * 3 + col]));
             }
         }
         // A cell of two paragraphs, the second a list item.
         QTextCursor cc = table->cellAt(1, 2).lastCursorPosition();
         cc.insertBlock();
         QTextListFormat bullets;
         bullets.setStyle(QTextListFormat::ListSquare);
         cc.createList(bullets);
         cc.insertText(QStringLiteral("in a list"));
         c.movePosition(QTextCursor::End);
         c.insertText(QStringLiteral("after"));
     }},
};

class RtfRoundTrip : public ::testing::TestWithParam<TRoundTripCase>
{
};

TEST_P(RtfRoundTrip, WriteReadWriteGivesTheSameDocument)
{
    QTextDocument doc;
    doc.setDefaultFont(QFont(QStringLiteral("Tahoma"), 8));
    QTextCursor cursor(&doc);
    GetParam().build(cursor);

    const QByteArray first = TOvRtfWriter::write(doc);
    EXPECT_TRUE(isSevenBit(first));
    EXPECT_TRUE(TOvRtfReader::isRtf(first));

    QTextDocument read;
    TOvRtfReader::read(first, read);
    EXPECT_EQ(describe(read), describe(doc));
    EXPECT_EQ(read.toPlainText(), doc.toPlainText());
    EXPECT_EQ(rtfToPlainText(first), doc.toPlainText());
    EXPECT_EQ(TOvRtfWriter::write(read).toStdString(), first.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Cases, RtfRoundTrip, ::testing::ValuesIn(kRoundTrips),
                         [](const ::testing::TestParamInfo<TRoundTripCase> &info) {
                             return std::string(info.param.name);
                         });

TEST(RtfWriter, ForeignDocumentsSurviveARoundTrip)
{
    for (const QByteArray &rtf : {kWordPad, kLibreOffice}) {
        QTextDocument doc;
        TOvRtfReader::read(rtf, doc);
        const QByteArray written = TOvRtfWriter::write(doc);
        QTextDocument again;
        TOvRtfReader::read(written, again);
        EXPECT_EQ(describe(again), describe(doc));
        EXPECT_EQ(TOvRtfWriter::write(again).toStdString(), written.toStdString());
    }
}

TEST(RtfWriter, WritesUnicodeAsEscapesWithAsciiFallback)
{
    QTextDocument doc;
    doc.setDefaultFont(QFont(QStringLiteral("Tahoma"), 8));
    QTextCursor(&doc).insertText(
        QStringLiteral("\u20ac \u00e9t\u00e9 \u65e5 \U0001F600 \u201cq\u201d 9\u00b2"));
    const QByteArray rtf = TOvRtfWriter::write(doc);
    EXPECT_TRUE(isSevenBit(rtf));
    EXPECT_TRUE(rtf.contains("\\uc1"));
    EXPECT_TRUE(rtf.contains("\\u8364? \\u233e"));
    EXPECT_TRUE(rtf.contains("t\\u233e"));
    EXPECT_TRUE(rtf.contains("\\u26085?"));
    EXPECT_TRUE(rtf.contains("\\u-10179?\\u-8704?"));
    EXPECT_TRUE(rtf.contains("\\u8220\"q\\u8221\""));
    EXPECT_TRUE(rtf.contains("9\\u178?"));
}

TEST(RtfWriter, WritesWordPadStyleMarkup)
{
    QTextDocument doc;
    doc.setDefaultFont(QFont(QStringLiteral("Tahoma"), 8));
    QTextCursor c(&doc);
    QTextBlockFormat centre;
    centre.setAlignment(Qt::AlignHCenter);
    c.setBlockFormat(centre);
    c.insertText(QStringLiteral("Title"), charFormat([](auto &f) {
                     f.setFontWeight(QFont::Bold);
                     f.setFontPointSize(12);
                     f.setForeground(QColor(0, 0, 255));
                 }));
    c.insertBlock(QTextBlockFormat());
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    c.createList(bullets);
    c.insertText(QStringLiteral("item"));
    const QByteArray rtf = TOvRtfWriter::write(doc);

    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}"));
    EXPECT_TRUE(rtf.contains("{\\f1\\fnil\\fcharset2 Symbol;}"));
    EXPECT_TRUE(rtf.contains("{\\colortbl ;\\red0\\green0\\blue255;}"));
    EXPECT_TRUE(rtf.contains("\\pard\\qc\\b\\cf1 Title\\par"));
    EXPECT_TRUE(
        rtf.contains("\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}"
                     "\\fi-360\\li720"));
    EXPECT_TRUE(rtf.endsWith("item\\par\n}\n"));
}

TEST(RtfPlainText, ConvertsBothWays)
{
    const struct
    {
        QString text;
        QString back;
    } cases[] = {
        {QString(), QString()},
        {QStringLiteral("one line"), QStringLiteral("one line")},
        {QStringLiteral("two\nlines"), QStringLiteral("two\nlines")},
        {QStringLiteral("trailing\n"), QStringLiteral("trailing\n")},
        {QStringLiteral("\n\nblank lines first"), QStringLiteral("\n\nblank lines first")},
        {QStringLiteral("braces {x} and \\ and \\par"), QStringLiteral("braces {x} and \\ and \\par")},
        {QStringLiteral("tab\tseparated"), QStringLiteral("tab\tseparated")},
        {QStringLiteral("\u00dcn\u00efc\u00f6d\u00e9 \u20ac \u65e5\u672c\u8a9e \U0001F600"),
         QStringLiteral("\u00dcn\u00efc\u00f6d\u00e9 \u20ac \u65e5\u672c\u8a9e \U0001F600")},
        {QStringLiteral("windows\r\nline ends\r"), QStringLiteral("windows\nline ends\n")},
    };
    for (const auto &c : cases) {
        const QByteArray rtf = plainTextToRtf(c.text);
        EXPECT_TRUE(isSevenBit(rtf));
        EXPECT_EQ(rtfToPlainText(rtf), c.back) << rtf.toStdString();

        // The same bytes as the writer gives for the text in an editor with that font.
        QTextDocument doc;
        doc.setDefaultFont(QFont(QStringLiteral("Tahoma"), 8));
        doc.setPlainText(c.back);
        EXPECT_EQ(TOvRtfWriter::write(doc).toStdString(), rtf.toStdString());
    }
    EXPECT_TRUE(TOvRtfWriter::fromPlainText(QStringLiteral("x"), QStringLiteral("Arial"), 10)
                    .contains("{\\f0\\fnil\\fcharset0 Arial;}"));
    EXPECT_TRUE(
        TOvRtfWriter::fromPlainText(QStringLiteral("x"), QStringLiteral("Arial"), 10).contains("\\fs20 x"));
}

} // namespace
