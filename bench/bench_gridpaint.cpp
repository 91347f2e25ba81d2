// Paint of one page of a grid: text cells drawn straight against the style's item layout; check
// box and progress bar cells copied from their first paint against drawn by the style each time.
#include "bench/OvBenchRatio.h"
#include "widgets/grid/OvCellDelegate.h"
#include "widgets/grid/OvGridView.h"
#include "widgets/grid/OvMemoryRowSource.h"

#include <QApplication>
#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <memory>

namespace {
constexpr int Rows = 200;

TOvGridColumn column(const QString &field, TOvCellKind kind = TOvCellKind::Text, int width = 90)
{
    TOvGridColumn c;
    c.name = QStringLiteral("GVColumn_") + field;
    c.fieldName = field;
    c.caption = field;
    c.kind = kind;
    c.width = width;
    return c;
}

QIcon dot(const QColor &color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setBrush(color);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(2, 2, 12, 12));
    painter.end();
    return QIcon(pixmap);
}

// A grid shaped like the task list: numbers, names (some too long), a status with pictures,
// owners, dates, hours, a link, a check box and a progress bar; 40 rows in view.
struct TPage
{
    TPage()
    {
        const QList<TOvFieldInfo> fields = {
            {QStringLiteral("ID"), QMetaType::LongLong},   {QStringLiteral("NAME"), QMetaType::QString},
            {QStringLiteral("STATUS"), QMetaType::Int},    {QStringLiteral("OWNER"), QMetaType::QString},
            {QStringLiteral("DUE"), QMetaType::QDateTime}, {QStringLiteral("HOURS"), QMetaType::Double},
            {QStringLiteral("LINK"), QMetaType::QString},  {QStringLiteral("DONE"), QMetaType::Int},
            {QStringLiteral("PERCENT"), QMetaType::Int}};
        source = std::make_unique<TOvMemoryRowSource>(fields);
        QList<QVariantList> rows;
        const QStringList owners = {QStringLiteral("Anna Berg"), QStringLiteral("Tom Kraus"),
                                    QStringLiteral("Mia Lindqvist")};
        for (int i = 0; i < Rows; ++i) {
            rows.append(
                {qlonglong(1000 + i),
                 i % 3 == 0 ? QStringLiteral("Prepare the quarterly review of task %1 for the board").arg(i)
                            : QStringLiteral("Task %1").arg(i),
                 1 + i % 3, owners[i % 3], QDateTime(QDate(2024, 3, 1 + i % 28), QTime(8 + i % 9, 30)),
                 double(i % 7) * 1.5,
                 i % 4 == 0 ? QStringLiteral("https://example.org/%1").arg(i) : QString(), i % 2, i % 101});
        }
        source->setRows(rows);
        QList<TOvGridColumn> columns = {column(QStringLiteral("ID"), TOvCellKind::Text, 60),
                                        column(QStringLiteral("NAME"), TOvCellKind::Text, 220),
                                        column(QStringLiteral("STATUS"), TOvCellKind::ImageCombo, 90),
                                        column(QStringLiteral("OWNER")),
                                        column(QStringLiteral("DUE"), TOvCellKind::Text, 120),
                                        column(QStringLiteral("HOURS"), TOvCellKind::Text, 60),
                                        column(QStringLiteral("LINK"), TOvCellKind::Hyperlink, 140),
                                        column(QStringLiteral("DONE"), TOvCellKind::Check, 50),
                                        column(QStringLiteral("PERCENT"), TOvCellKind::Progress, 80)};
        columns[0].alignment = Qt::AlignRight | Qt::AlignVCenter;
        columns[5].alignment = Qt::AlignRight | Qt::AlignVCenter;
        columns[2].valueList = {{1, QStringLiteral("Open"), dot(QColor(40, 160, 60))},
                                {2, QStringLiteral("Active"), dot(QColor(230, 150, 30))},
                                {3, QStringLiteral("Closed"), dot(QColor(90, 90, 90))}};
        grid.setColumns(columns);
        grid.setKeyFieldName(QStringLiteral("ID"));
        grid.setSource(source.get());
        delegate = qobject_cast<TOvCellDelegate *>(grid.view()->itemDelegate());
        const int line = delegate->lineHeight(grid.view());
        grid.resize(1000, 40 * line + 60);
        grid.show();
        QApplication::processEvents();
        grid.selectKeys({qlonglong(1003)});
        QApplication::processEvents();
        target = QImage(grid.view()->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    }

    void paint() { grid.view()->viewport()->render(&target); }

    std::unique_ptr<TOvMemoryRowSource> source;
    TOvGridView grid;
    TOvCellDelegate *delegate = nullptr;
    QImage target;
};

// Made after the application and gone before it.
std::unique_ptr<TPage> s_page;

TPage &page()
{
    if (!s_page)
        s_page = std::make_unique<TPage>();
    return *s_page;
}

void paintPage(benchmark::State &state, bool direct, bool cached, bool cold = false)
{
    TPage &p = page();
    p.delegate->setDirectText(direct);
    p.delegate->setCachedCells(cached);
    TOvCellDelegate::clearCachedCells();
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            TOvCellDelegate::clearCachedCells();
            state.ResumeTiming();
        }
        p.paint();
    }
    p.delegate->setDirectText(true);
    p.delegate->setCachedCells(true);
}

void BM_GridPagePaint_Model(benchmark::State &state)
{
    paintPage(state, true, false);
}
void BM_GridPagePaint_Baseline(benchmark::State &state)
{
    paintPage(state, false, false);
}
// Every paint after the first copies the check boxes and progress bars.
void BM_GridPageRepaintCached(benchmark::State &state)
{
    paintPage(state, true, true);
}
// Each paint draws and keeps them, as the first paint of a list does.
void BM_GridPageFirstPaintCached(benchmark::State &state)
{
    paintPage(state, true, true, true);
}
} // namespace

BENCHMARK(BM_GridPagePaint_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridPagePaint_Model)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridPageRepaintCached)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridPageFirstPaintCached)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    page();
    TOvRatioReporter reporter({{"BM_GridPagePaint_Model", "BM_GridPagePaint_Baseline",
                                "page paint, text drawn straight / through the style's item layout"},
                               {"BM_GridPageRepaintCached", "BM_GridPagePaint_Model",
                                "page repaint, check boxes and bars copied / drawn by the style"},
                               {"BM_GridPageFirstPaintCached", "BM_GridPagePaint_Model",
                                "page first paint, check boxes and bars kept / drawn by the style"},
                               {"BM_GridPageRepaintCached", "BM_GridPagePaint_Baseline",
                                "page repaint, both / everything by the style"}});
    const int result = OvRunBenchmarks(argc, argv, reporter);
    s_page.reset();
    return result;
}
