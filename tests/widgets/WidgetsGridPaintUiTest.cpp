#include "tests/widgets/WidgetsTestSupport.h"

#include "widgets/grid/OvCellDelegate.h"
#include "widgets/grid/OvGridView.h"
#include "widgets/grid/OvViewModel.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPicture>
#include <QPixmap>
#include <QStyle>
#include <QTest>
#include <QTreeView>

#include <functional>

using namespace OvWidgetsTest;

namespace {
struct TPaintCase
{
    const char *name;
    Qt::TextElideMode elide;
    bool enabled;
    qreal scale = 1;
};

// A grid with the cells the task list shows: plain and right-aligned numbers, centred values,
// texts too long for their column, a link, a check box, a progress bar, custom colours and fonts, a selected
// row and the focused row, with the grid lines between them.
class WidgetsGridPaint : public testing::Test
{
protected:
    void SetUp() override
    {
        QList<QVariantList> data = rows(24);
        data[5][Name] = QStringLiteral("Ein sehr langer Aufgabenname, der nicht passt");
        data[6][Note] = QStringLiteral("Überprüfung der Zugänge — größer als die Spalte");
        data[7][Owner] = QString();
        // Progress bars empty, half and full, selected (rows 3 and 4), focused (row 9), on a
        // cell colour (rows 2, 4 and 9) and without a value (row 7).
        const int progress[] = {0, 50, 100, 50, 100, 0, 50, -1, 100, 50, 100, 0};
        for (int i = 0; i < int(std::size(progress)); ++i)
            data[i][Follow] = progress[i] < 0 ? QVariant() : QVariant(progress[i]);
        source.setKeyFieldName(QStringLiteral("ID"));
        source.setRows(data);

        QList<TOvGridColumn> list = columns();
        list[0].alignment = Qt::AlignRight | Qt::AlignVCenter; // ID
        list[0].width = 52;
        list[1].width = 70;                  // NAME: most names elide
        list[2].alignment = Qt::AlignCenter; // STATUS, with a picture for two of its values
        list[2].width = 96;
        list[2].valueList[0].icon = dot(QColor(40, 160, 60));
        list[2].valueList[2].icon = dot(QColor(90, 90, 90));
        list[5].alignment = Qt::AlignRight | Qt::AlignVCenter; // HOURS
        list[5].width = 46;
        list[6].width = 110; // LINK
        list.insert(4, column(QStringLiteral("NOTE"), QStringLiteral("Note")));
        list[4].width = 120;
        list.append(column(QStringLiteral("FOLLOW"), QStringLiteral("Done %"), TOvCellKind::Progress));
        grid.setColumns(list);
        grid.setKeyFieldName(QStringLiteral("ID"));
        grid.setCellStyleHook([](int row, const TOvGridColumn &, TOvCellStyle &style) {
            switch (row % 5) {
            case 1:
                style.foreground = QColor(200, 30, 30);
                break;
            case 2:
                style.background = QColor(255, 250, 200);
                break;
            case 3:
                style.bold = true;
                break;
            case 4:
                style.italic = true;
                style.foreground = QColor(20, 60, 200);
                style.background = QColor(220, 240, 255);
                break;
            default:
                break;
            }
        });
        grid.setSource(&source);
        grid.resize(940, 520);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        grid.selectKeys({qlonglong(1003), qlonglong(1004)});
        grid.locateKey(qlonglong(1009));
        QApplication::processEvents();
        delegate = qobject_cast<TOvCellDelegate *>(grid.view()->itemDelegate());
        ASSERT_NE(delegate, nullptr);
    }

    static QIcon dot(const QColor &color)
    {
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(color);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRectF(2, 2, 12, 12));
        painter.end();
        return QIcon(pixmap);
    }

    // The page as the style draws every cell, or with text drawn straight and check boxes and
    // progress bars copied from the pictures of their looks.
    QImage render(bool fast, qreal scale = 1)
    {
        delegate->setDirectText(fast);
        delegate->setCachedCells(fast);
        QWidget *viewport = grid.view()->viewport();
        // The whole grid, so that the rows are painted where they are in the window.
        if (scale == 1)
            return grid.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        QImage image(viewport->size() * scale, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::transparent);
        viewport->render(&image);
        return image.convertToFormat(QImage::Format_ARGB32);
    }

    // The number of differing pixels; the first one in first.
    static int differing(const QImage &a, const QImage &b, QPoint &first)
    {
        int count = 0;
        for (int y = 0; y < a.height(); ++y) {
            const auto *lineA = reinterpret_cast<const QRgb *>(a.constScanLine(y));
            const auto *lineB = reinterpret_cast<const QRgb *>(b.constScanLine(y));
            for (int x = 0; x < a.width(); ++x) {
                if (lineA[x] != lineB[x] && count++ == 0)
                    first = QPoint(x, y);
            }
        }
        return count;
    }

    // One cell painted into a recording: tells whether the two paths really differ in their work.
    QByteArray record(bool direct, const QModelIndex &index, QStyle::State extra = {})
    {
        delegate->setDirectText(direct);
        QStyleOptionViewItem option;
        option.initFrom(grid.view());
        option.widget = grid.view();
        option.rect = grid.view()->visualRect(index);
        option.showDecorationSelected = true;
        option.state = (option.state & ~QStyle::State_HasFocus) | extra;
        QPicture picture;
        QPainter painter(&picture);
        delegate->paint(&painter, option, index);
        painter.end();
        return QByteArray(picture.data(), int(picture.size()));
    }

    TOvMemoryRowSource source{fields()};
    TOvGridView grid;
    TOvCellDelegate *delegate = nullptr;
};

class WidgetsGridPaintCase : public WidgetsGridPaint, public testing::WithParamInterface<TPaintCase>
{
};

TEST_P(WidgetsGridPaintCase, PlainTextCellsLookAsTheStyleDrawsThem)
{
    ASSERT_STREQ(grid.view()->style()->metaObject()->className(), "QFusionStyle");
    grid.view()->setTextElideMode(GetParam().elide);
    grid.setEnabled(GetParam().enabled);
    QApplication::processEvents();

    TOvCellDelegate::clearCachedCells();
    const QImage styled = render(false, GetParam().scale);
    // The first page draws its check boxes and progress bars and keeps them; the second copies them.
    const qint64 looks = delegate->cachedLookCount();
    const qint64 copies = delegate->cachedCellCount();
    const QImage fast = render(true, GetParam().scale);
    EXPECT_GT(delegate->cachedLookCount(), looks);
    EXPECT_EQ(delegate->cachedCellCount(), copies);
    const QImage again = render(true, GetParam().scale);
    EXPECT_GT(delegate->cachedCellCount(), copies);
    for (const QImage *image : {&fast, &again}) {
        ASSERT_EQ(styled.size(), image->size());
        QPoint first(-1, -1);
        const int count = differing(styled, *image, first);
        const char *which = image == &fast ? "fast" : "again";
        EXPECT_EQ(count, 0) << which << ": first difference at " << first.x() << "," << first.y();
        if (count > 0) {
            styled.save(QStringLiteral("/tmp/grid-paint-styled-%1.png").arg(GetParam().name));
            image->save(
                QStringLiteral("/tmp/grid-paint-%1-%2.png").arg(QLatin1String(which), GetParam().name));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, WidgetsGridPaintCase,
                         testing::Values(TPaintCase{"ElideRight", Qt::ElideRight, true},
                                         TPaintCase{"ElideLeft", Qt::ElideLeft, true},
                                         TPaintCase{"ElideMiddle", Qt::ElideMiddle, true},
                                         TPaintCase{"ElideNone", Qt::ElideNone, true},
                                         TPaintCase{"Disabled", Qt::ElideRight, false},
                                         TPaintCase{"Scaled", Qt::ElideRight, true, 2}),
                         [](const testing::TestParamInfo<TPaintCase> &info) { return info.param.name; });

TEST_F(WidgetsGridPaint, OnlyPlainTextCellsLeaveTheStylesItemLayout)
{
    QAbstractItemModel *model = grid.model();
    auto at = [&](int row, const char *column) {
        for (int i = 0; i < model->columnCount(); ++i) {
            if (model->headerData(i, Qt::Horizontal, OvRoles::ColumnName).toString() == QLatin1String(column))
                return model->index(row, i);
        }
        return QModelIndex();
    };
    // Text, icon and check box cells are drawn another way; the focused row is not.
    EXPECT_NE(record(true, at(0, "GVColumn_NAME")), record(false, at(0, "GVColumn_NAME")));
    EXPECT_NE(record(true, at(0, "GVColumn_HOURS")), record(false, at(0, "GVColumn_HOURS")));
    EXPECT_NE(record(true, at(0, "GVColumn_STATUS")), record(false, at(0, "GVColumn_STATUS")));
    EXPECT_NE(record(true, at(0, "GVColumn_DONE")), record(false, at(0, "GVColumn_DONE")));
    const QModelIndex focused = grid.view()->currentIndex();
    ASSERT_TRUE(focused.isValid());
    EXPECT_EQ(record(true, focused, QStyle::State_HasFocus), record(false, focused, QStyle::State_HasFocus));
}

// Check boxes and progress bars are drawn once for each look and place; later paints of the
// page copy them.
TEST_F(WidgetsGridPaint, EachLookOfACheckBoxOrProgressBarIsDrawnOnce)
{
    TOvCellDelegate::clearCachedCells();
    const qint64 looks0 = delegate->cachedLookCount();
    const qint64 copies0 = delegate->cachedCellCount();
    render(true);
    const qint64 looks = delegate->cachedLookCount() - looks0;
    // 24 rows in view, each with a check box and all but one with a progress bar.
    EXPECT_GE(looks, 40);
    EXPECT_EQ(delegate->cachedCellCount(), copies0);
    render(true);
    EXPECT_EQ(delegate->cachedLookCount() - looks0, looks);
    EXPECT_EQ(delegate->cachedCellCount() - copies0, looks);
    // Another value is another look, and a cell that moved is drawn again.
    const qint64 before = delegate->cachedLookCount();
    ASSERT_TRUE(source.setValue(qlonglong(1012), QStringLiteral("FOLLOW"), 30));
    QApplication::processEvents();
    render(true);
    EXPECT_GE(delegate->cachedLookCount(), before + 1);
    const qint64 unmoved = delegate->cachedLookCount();
    grid.view()->header()->resizeSection(0, grid.view()->header()->sectionSize(0) + 5);
    QApplication::processEvents();
    render(true);
    EXPECT_GE(delegate->cachedLookCount(), unmoved + looks);
}

// A vertical line at the right edge of every shown column, none where a hidden one would be.
TEST_F(WidgetsGridPaint, GridLinesFollowTheShownColumns)
{
    QHeaderView *header = grid.view()->header();
    const int owner = 3;
    ASSERT_EQ(grid.model()->headerData(owner, Qt::Horizontal, OvRoles::ColumnName).toString(),
              QStringLiteral("GVColumn_OWNER"));
    header->setSectionHidden(owner, true);
    QApplication::processEvents();
    const QImage image = grid.view()->viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QRgb base = grid.view()->viewport()->palette().color(QPalette::Base).rgb();
    QList<int> expected;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            expected.append(header->sectionViewportPosition(logical) + header->sectionSize(logical) - 1);
    }
    // Above the text of the first row, which is neither selected nor coloured: the pixels of
    // the lines' colour, over the background.
    ASSERT_FALSE(expected.isEmpty());
    const QRgb line = image.pixel(expected.first(), 1);
    ASSERT_NE(line, base);
    QList<int> lines;
    for (int x = 0; x < image.width(); ++x) {
        if (image.pixel(x, 1) == line)
            lines.append(x);
    }
    EXPECT_EQ(lines, expected);
}

// A paint of part of a cell leaves the rest of it as it was on the device: nothing is kept.
TEST_F(WidgetsGridPaint, CellsPaintedInPartAreNotKept)
{
    QHeaderView *header = grid.view()->header();
    const int follow = grid.model()->columnCount() - 1;
    ASSERT_EQ(grid.model()->headerData(follow, Qt::Horizontal, OvRoles::ColumnName).toString(),
              QStringLiteral("GVColumn_FOLLOW"));
    QWidget *viewport = grid.view()->viewport();
    const QRect half(header->sectionViewportPosition(follow), 0, header->sectionSize(follow) / 2,
                     viewport->height());
    TOvCellDelegate::clearCachedCells();
    const qint64 looks = delegate->cachedLookCount();
    QImage image(viewport->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    viewport->render(&image, QPoint(), QRegion(half));
    EXPECT_EQ(delegate->cachedLookCount(), looks);
    viewport->render(&image, QPoint(), QRegion(half.adjusted(0, 0, half.width() + 2, 0)));
    EXPECT_GT(delegate->cachedLookCount(), looks);
}

struct TUncachedCase
{
    const char *name;
    std::function<void(TOvGridView &)> apply;
};

class WidgetsGridPaintUncached : public WidgetsGridPaint, public testing::WithParamInterface<TUncachedCase>
{
};

// Where a copied picture would not match what the style draws in place, the style draws.
TEST_P(WidgetsGridPaintUncached, CellsAreDrawnInPlace)
{
    GetParam().apply(grid);
    QApplication::processEvents();
    const QImage styled = render(false);
    const qint64 looks = delegate->cachedLookCount();
    const QImage fast = render(true);
    const QImage again = render(true);
    EXPECT_EQ(delegate->cachedLookCount(), looks);
    for (const QImage *image : {&fast, &again}) {
        QPoint first(-1, -1);
        EXPECT_EQ(differing(styled, *image, first), 0)
            << "first difference at " << first.x() << "," << first.y();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, WidgetsGridPaintUncached,
                         testing::Values(TUncachedCase{"GradientBackground",
                                                       [](TOvGridView &grid) {
                                                           QLinearGradient gradient(0, 0, 0, 400);
                                                           gradient.setColorAt(0, QColor(250, 250, 255));
                                                           gradient.setColorAt(1, QColor(220, 230, 250));
                                                           QPalette palette =
                                                               grid.view()->viewport()->palette();
                                                           palette.setBrush(QPalette::Base, gradient);
                                                           grid.view()->viewport()->setPalette(palette);
                                                       }},
                                         TUncachedCase{"RightToLeft",
                                                       [](TOvGridView &grid) {
                                                           grid.setLayoutDirection(Qt::RightToLeft);
                                                       }},
                                         TUncachedCase{"StyleSheet",
                                                       [](TOvGridView &grid) {
                                                           grid.view()->setStyleSheet(
                                                               QStringLiteral("QTreeView { color: navy; }"));
                                                       }}),
                         [](const testing::TestParamInfo<TUncachedCase> &info) { return info.param.name; });
} // namespace
