// Golden files for the structure of RTF documents: lists and their levels, headings, tables,
// East Asian and raised text. Each case is a smallest input (RTF as a word processor writes it,
// or HTML as the editors produce it), the structure the program reads from it, and the RTF it
// writes, which must read back to the same structure. OV_UPDATE_GOLDEN=1 rewrites the files.
#include "data/rtf/OvRtf.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QHash>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

#include <gtest/gtest.h>

namespace {

QString fixture(const QString &name)
{
    return QDir(QStringLiteral(OV_TEST_RTF_FIXTURES_DIR)).filePath(name);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    return file.readAll();
}

bool updating()
{
    return qEnvironmentVariableIntValue("OV_UPDATE_GOLDEN") != 0;
}

// Compares with the golden file, or writes it when asked to.
void expectGolden(const QString &name, const QByteArray &actual)
{
    const QString path = fixture(name);
    if (updating()) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        file.write(actual);
        return;
    }
    EXPECT_EQ(actual.toStdString(), readFile(path).toStdString()) << "golden file " << name.toStdString();
}

QString styleName(QTextListFormat::Style style)
{
    switch (style) {
    case QTextListFormat::ListDisc:
        return QStringLiteral("disc");
    case QTextListFormat::ListCircle:
        return QStringLiteral("circle");
    case QTextListFormat::ListSquare:
        return QStringLiteral("square");
    case QTextListFormat::ListDecimal:
        return QStringLiteral("decimal");
    case QTextListFormat::ListLowerAlpha:
        return QStringLiteral("lower-alpha");
    case QTextListFormat::ListUpperAlpha:
        return QStringLiteral("upper-alpha");
    case QTextListFormat::ListLowerRoman:
        return QStringLiteral("lower-roman");
    case QTextListFormat::ListUpperRoman:
        return QStringLiteral("upper-roman");
    default:
        return QStringLiteral("other");
    }
}

QString alignName(Qt::Alignment align)
{
    align &= Qt::AlignHorizontal_Mask;
    if (align & Qt::AlignHCenter)
        return QStringLiteral("centre");
    if (align & Qt::AlignJustify)
        return QStringLiteral("justify");
    if (align & Qt::AlignRight)
        return QStringLiteral("right");
    return QStringLiteral("left");
}

// Border styles as RTF keeps them: the 3-D styles are drawn plainly.
QString borderStyleName(QTextFrameFormat::BorderStyle style)
{
    switch (style) {
    case QTextFrameFormat::BorderStyle_None:
        return QString();
    case QTextFrameFormat::BorderStyle_Dotted:
        return QStringLiteral("dotted");
    case QTextFrameFormat::BorderStyle_Dashed:
        return QStringLiteral("dashed");
    case QTextFrameFormat::BorderStyle_Double:
        return QStringLiteral("double");
    case QTextFrameFormat::BorderStyle_DotDash:
        return QStringLiteral("dot-dash");
    case QTextFrameFormat::BorderStyle_DotDotDash:
        return QStringLiteral("dot-dot-dash");
    default:
        return QStringLiteral("solid");
    }
}

class TStructure
{
public:
    TStructure() = default;

    QString describe(const QTextDocument &doc)
    {
        frame(doc.rootFrame(), 0);
        return m_out;
    }

private:
    void line(int depth, const QString &text) { m_out += QString(depth * 2, QLatin1Char(' ')) + text + '\n'; }

    void frame(const QTextFrame *f, int depth)
    {
        for (auto it = f->begin(); !it.atEnd(); ++it) {
            if (const QTextFrame *child = it.currentFrame()) {
                if (const auto *t = qobject_cast<const QTextTable *>(child))
                    table(t, depth);
                else
                    frame(child, depth);
            } else if (it.currentBlock().isValid()) {
                block(it.currentBlock(), depth);
            }
        }
    }

    void block(const QTextBlock &b, int depth)
    {
        const QTextBlockFormat bf = b.blockFormat();
        QString text = QStringLiteral("p");
        if (bf.headingLevel() > 0)
            text += QStringLiteral(" heading %1").arg(bf.headingLevel());
        if (const QTextList *list = b.textList()) {
            const int id = m_lists.value(list, int(m_lists.size()) + 1);
            m_lists.insert(list, id);
            text += QStringLiteral(" list %1 %2 level %3 item %4")
                        .arg(id)
                        .arg(styleName(list->format().style()))
                        .arg(list->format().indent())
                        .arg(list->itemNumber(b) + 1);
        }
        if (const QString align = alignName(bf.alignment()); align != QLatin1String("left"))
            text += QLatin1Char(' ') + align;
        line(depth, text);
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat f = fragment.charFormat();
            const QFont font = f.font(); // resolved against the document's font, relative sizes included
            QString run = QLatin1Char('"') + fragment.text() + QLatin1Char('"');
            run += QStringLiteral(" %1 %2pt").arg(font.family()).arg(font.pointSizeF());
            if (font.bold())
                run += QStringLiteral(" bold");
            if (font.italic())
                run += QStringLiteral(" italic");
            if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
                run += QStringLiteral(" superscript");
            else if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
                run += QStringLiteral(" subscript");
            if (f.baselineOffset() != 0)
                run += QStringLiteral(" baseline %1%").arg(f.baselineOffset(), 0, 'f', 1);
            line(depth + 1, run);
        }
    }

    static QString border(const QTextTableCellFormat &cell, const QTextTableFormat &table,
                          QTextFormat::Property width, QTextFormat::Property style,
                          QTextFormat::Property brush)
    {
        // A cell's own border, else the table's: what a reader of the table sees.
        const qreal w = cell.hasProperty(width) ? cell.doubleProperty(width) : table.border();
        const QString s =
            borderStyleName(cell.hasProperty(style) ? QTextFrameFormat::BorderStyle(cell.intProperty(style))
                                                    : table.borderStyle());
        if (w <= 0 || s.isEmpty())
            return QStringLiteral("none");
        const QBrush b = cell.hasProperty(brush) ? cell.brushProperty(brush) : table.borderBrush();
        const QString colour = b.style() == Qt::NoBrush ? QStringLiteral("#000000") : b.color().name();
        return QStringLiteral("%1 %2px %3").arg(s).arg(qRound(w * 10) / 10.0).arg(colour);
    }

    void table(const QTextTable *t, int depth)
    {
        const QTextTableFormat tf = t->format();
        QString text = QStringLiteral("table %1x%2").arg(t->rows()).arg(t->columns());
        if (const QString align = alignName(tf.alignment()); align != QLatin1String("left"))
            text += QLatin1Char(' ') + align;
        if (tf.headerRowCount() > 0)
            text += QStringLiteral(" header %1").arg(tf.headerRowCount());
        line(depth, text);
        for (int r = 0; r < t->rows(); ++r) {
            for (int c = 0; c < t->columns(); ++c) {
                const QTextTableCell cell = t->cellAt(r, c);
                if (cell.row() != r || cell.column() != c)
                    continue;
                const QTextTableCellFormat cf = cell.format().toTableCellFormat();
                QString cellText = QStringLiteral("cell %1,%2").arg(r).arg(c);
                if (cell.rowSpan() > 1 || cell.columnSpan() > 1)
                    cellText += QStringLiteral(" span %1x%2").arg(cell.rowSpan()).arg(cell.columnSpan());
                if (cf.verticalAlignment() == QTextCharFormat::AlignMiddle)
                    cellText += QStringLiteral(" middle");
                else if (cf.verticalAlignment() == QTextCharFormat::AlignBottom)
                    cellText += QStringLiteral(" bottom");
                if (cf.background().style() != Qt::NoBrush)
                    cellText += QStringLiteral(" background ") + cf.background().color().name();
                line(depth + 1, cellText);
                line(depth + 2, QStringLiteral("borders top %1, left %2, bottom %3, right %4")
                                    .arg(border(cf, tf, QTextFormat::TableCellTopBorder,
                                                QTextFormat::TableCellTopBorderStyle,
                                                QTextFormat::TableCellTopBorderBrush),
                                         border(cf, tf, QTextFormat::TableCellLeftBorder,
                                                QTextFormat::TableCellLeftBorderStyle,
                                                QTextFormat::TableCellLeftBorderBrush),
                                         border(cf, tf, QTextFormat::TableCellBottomBorder,
                                                QTextFormat::TableCellBottomBorderStyle,
                                                QTextFormat::TableCellBottomBorderBrush),
                                         border(cf, tf, QTextFormat::TableCellRightBorder,
                                                QTextFormat::TableCellRightBorderStyle,
                                                QTextFormat::TableCellRightBorderBrush)));
                for (auto it = cell.begin(); !it.atEnd(); ++it) {
                    if (it.currentBlock().isValid())
                        block(it.currentBlock(), depth + 2);
                }
            }
        }
    }

    QString m_out;
    QHash<const QTextList *, int> m_lists;
};

QByteArray structureOf(const QTextDocument &doc)
{
    return TStructure().describe(doc).toUtf8();
}

bool isSevenBit(const QByteArray &bytes)
{
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

class RtfStructure : public ::testing::TestWithParam<const char *>
{
};

TEST_P(RtfStructure, ReadsWritesAndReadsBackTheSameStructure)
{
    const QString input = QString::fromLatin1(GetParam());
    const QString &base = input;
    const QByteArray data = readFile(fixture(input));
    ASSERT_FALSE(data.isEmpty());

    QTextDocument doc;
    doc.setDefaultFont(QFont(QStringLiteral("Tahoma"), 10));
    if (input.endsWith(QLatin1String(".html")))
        doc.setHtml(QString::fromUtf8(data));
    else
        TOvRtfReader::read(data, doc);
    const QByteArray structure = structureOf(doc);
    expectGolden(base + QStringLiteral(".read.txt"), structure);
    // Plain text of the bytes and of the document agree, tables included.
    if (!input.endsWith(QLatin1String(".html"))) {
        EXPECT_EQ(rtfToPlainText(data), doc.toPlainText());
    }

    const QByteArray written = TOvRtfWriter::write(doc);
    EXPECT_TRUE(isSevenBit(written));
    expectGolden(base + QStringLiteral(".written.rtf"), written);

    QTextDocument back;
    back.setDefaultFont(doc.defaultFont());
    TOvRtfReader::read(written, back);
    EXPECT_EQ(structureOf(back).toStdString(), structure.toStdString());
    EXPECT_EQ(rtfToPlainText(written), doc.toPlainText());
    EXPECT_EQ(TOvRtfWriter::write(back).toStdString(), written.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Golden, RtfStructure,
                         ::testing::Values("list-nesting.html", "list-level-without-number.rtf",
                                           "list-table.rtf", "east-asian-bold.rtf", "raised-text.rtf",
                                           "table.rtf", "table.html", "headings.rtf", "headings.html"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             std::string name = info.param;
                             name = name.substr(0, name.find('.')) + "_" + name.substr(name.find('.') + 1);
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

} // namespace
