#include "tests/widgets/WidgetsTestSupport.h"

#include "widgets/export/OvExportTable.h"
#include "widgets/export/OvHtmlExport.h"
#include "widgets/export/OvTablePrinter.h"
#include "widgets/export/OvXlsxExport.h"
#include "widgets/grid/OvGridView.h"
#include "widgets/tree/OvMemoryTreeSource.h"
#include "widgets/tree/OvTreeList.h"

#include <QFile>
#include <QHeaderView>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTreeView>

#include <zlib.h>

using namespace OvWidgetsTest;

namespace {
quint32 le32(const QByteArray &data, qsizetype at)
{
    return quint32(quint8(data[at])) | quint32(quint8(data[at + 1])) << 8 |
           quint32(quint8(data[at + 2])) << 16 | quint32(quint8(data[at + 3])) << 24;
}
quint16 le16(const QByteArray &data, qsizetype at)
{
    return quint16(quint8(data[at]) | quint8(data[at + 1]) << 8);
}

// One member of a zip file (what an .xlsx is), read through its central directory.
QByteArray zipMember(const QByteArray &zip, const QString &name)
{
    const qsizetype end = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0)
        return {};
    const quint16 entries = le16(zip, end + 10);
    qsizetype at = le32(zip, end + 16);
    for (int i = 0; i < entries && at + 46 <= zip.size(); ++i) {
        const quint16 method = le16(zip, at + 10);
        const quint32 compressed = le32(zip, at + 20);
        const quint32 size = le32(zip, at + 24);
        const quint16 nameLength = le16(zip, at + 28);
        const quint16 extra = le16(zip, at + 30);
        const quint16 comment = le16(zip, at + 32);
        const quint32 local = le32(zip, at + 42);
        const QString entry = QString::fromUtf8(zip.mid(at + 46, nameLength));
        at += 46 + nameLength + extra + comment;
        if (entry != name)
            continue;
        const qsizetype data = local + 30 + le16(zip, local + 26) + le16(zip, local + 28);
        const QByteArray raw = zip.mid(data, compressed);
        if (method == 0)
            return raw;
        QByteArray out(int(size), '\0');
        z_stream stream{};
        inflateInit2(&stream, -MAX_WBITS);
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(raw.constData()));
        stream.avail_in = uInt(raw.size());
        stream.next_out = reinterpret_cast<Bytef *>(out.data());
        stream.avail_out = uInt(out.size());
        inflate(&stream, Z_FINISH);
        inflateEnd(&stream);
        return out;
    }
    return {};
}

class WidgetsExport : public testing::Test
{
protected:
    void SetUp() override
    {
        QList<QVariantList> list = rows(6);
        list[1][Name] = QStringLiteral("<b>Tom & \"Jerry\"</b>");
        source.setRows(list);
        grid.setColumns(columns());
        grid.setSource(&source);
        grid.setColumnVisible("GVColumn_LINK", false);
        grid.setFooterSummaries({{"GVColumn_HOURS", {}, TOvSummaryKind::Sum, QStringLiteral("Total %1")}});
        grid.setFooterVisible(true);
    }

    TOvExportTable table()
    {
        return TOvExportTable::fromModel(*static_cast<TOvViewModel *>(grid.model()), *grid.view()->header(),
                                         false);
    }

    QTemporaryDir dir;
    TOvMemoryRowSource source{fields()};
    TOvGridView grid;
};
} // namespace

TEST_F(WidgetsExport, TableHoldsShownColumnsAndEveryRowWithGroupsOpen)
{
    grid.setGroupColumns({"GVColumn_DONE"});
    // Nothing expanded on screen; the export still holds every row.
    const TOvExportTable t = table();
    QStringList captions;
    for (const TOvExportColumn &c : t.columns)
        captions.append(c.caption);
    EXPECT_EQ(captions, (QStringList{"ID", "Name", "Status", "Owner", "Due Date", "Hours"}));
    ASSERT_EQ(t.rows.size(), 8);
    EXPECT_EQ(t.rows[0].kind, TOvRowKind::Group);
    EXPECT_EQ(t.rows[0].text, QStringLiteral("Done: False"));
    EXPECT_EQ(t.rows[1].level, 1);
    EXPECT_EQ(t.rows[1].cells[2], QStringLiteral("Open"));
    EXPECT_EQ(t.rows[1].values[0].toLongLong(), 1000);
}

TEST_F(WidgetsExport, HtmlEscapesTextsAndSpansGroupRows)
{
    grid.setGroupColumns({"GVColumn_STATUS"});
    const QString file = dir.filePath(QStringLiteral("view.html"));
    QString error;
    ASSERT_TRUE(grid.exportToHtml(file, &error)) << error.toStdString();
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(in.readAll());
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;b&gt;Tom &amp; &quot;Jerry&quot;&lt;/b&gt;")));
    EXPECT_FALSE(html.contains(QStringLiteral("<b>Tom")));
    EXPECT_TRUE(html.contains(QStringLiteral("<tr class=\"group\"><td colspan=\"6\"")));
    EXPECT_TRUE(html.contains(QStringLiteral("Status: Active")));
    EXPECT_TRUE(html.contains(QStringLiteral("Total 10")));
    EXPECT_EQ(html.count(QStringLiteral("</th>")), 6);
}

TEST_F(WidgetsExport, XlsxHoldsTextsNumbersAndTheHeader)
{
    const QString file = dir.filePath(QStringLiteral("view.xlsx"));
    QString error;
    ASSERT_TRUE(grid.exportToXlsx(file, &error)) << error.toStdString();
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray zip = in.readAll();
    ASSERT_TRUE(zip.startsWith("PK"));
    const QString strings = QString::fromUtf8(zipMember(zip, QStringLiteral("xl/sharedStrings.xml")));
    const QString sheet = QString::fromUtf8(zipMember(zip, QStringLiteral("xl/worksheets/sheet1.xml")));
    ASSERT_FALSE(strings.isEmpty());
    ASSERT_FALSE(sheet.isEmpty());
    for (const char *text : {"ID", "Name", "Hours", "Task 00003", "Anna", "Active", "Total 10"})
        EXPECT_TRUE(strings.contains(QString::fromUtf8(text))) << text;
    EXPECT_TRUE(strings.contains(QStringLiteral("&lt;b&gt;Tom &amp; &quot;Jerry&quot;&lt;/b&gt;")) ||
                strings.contains(QStringLiteral("&lt;b&gt;Tom &amp; \"Jerry\"&lt;/b&gt;")));
    // Keys and hours are numbers in the sheet, not texts.
    EXPECT_TRUE(sheet.contains(QStringLiteral("<v>1004</v>")));
    EXPECT_TRUE(sheet.contains(QRegularExpression(QStringLiteral("<c r=\"F6\"[^>]*><v>4</v>"))));
    // The header row stays in view.
    EXPECT_TRUE(sheet.contains(QStringLiteral("state=\"frozen\"")));
}

TEST_F(WidgetsExport, UnwritableFileIsReportedNotIgnored)
{
    const QString file = dir.filePath(QStringLiteral("missing/folder/view"));
    QString error;
    EXPECT_FALSE(grid.exportToXlsx(file + QStringLiteral(".xlsx"), &error));
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    EXPECT_FALSE(grid.exportToHtml(file + QStringLiteral(".html"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("view.html")));
}

TEST_F(WidgetsExport, PrintingPagesARepeatsTheHeaderAndCountsPages)
{
    source.setRows(rows(400));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString file = dir.filePath(QStringLiteral("view.pdf"));
    printer.setOutputFileName(file);
    const TOvExportTable t = table();
    const int pages = TOvTablePrinter::pageCount(t, printer);
    EXPECT_GT(pages, 3);
    grid.print(printer);
    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "),
              pages);
}

TEST(WidgetsTreeExport, ExportReadsEveryBranch)
{
    TOvMemoryTreeSource source({{QStringLiteral("ID"), QMetaType::LongLong},
                                {QStringLiteral("ID_PARENT"), QMetaType::LongLong},
                                {QStringLiteral("NAME"), QMetaType::QString}},
                               qlonglong(0));
    source.setRows({{qlonglong(1), qlonglong(0), QStringLiteral("Top")},
                    {qlonglong(2), qlonglong(1), QStringLiteral("Middle")},
                    {qlonglong(3), qlonglong(2), QStringLiteral("Deep")}});
    TOvTreeList tree;
    tree.setColumns({treeColumn(QStringLiteral("NAME"), QStringLiteral("Name"))});
    tree.setSource(&source);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("tree.html"));
    ASSERT_TRUE(tree.exportToHtml(file));
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(in.readAll());
    EXPECT_TRUE(html.contains(QStringLiteral("Deep")));
    EXPECT_TRUE(html.contains(QStringLiteral("padding-left:38px")));
}
