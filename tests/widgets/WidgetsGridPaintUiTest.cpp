#include "tests/widgets/WidgetsTestSupport.h"

#include "widgets/grid/OvCellDelegate.h"
#include "widgets/grid/OvGridView.h"
#include "widgets/grid/OvViewModel.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QPixmap>
#include <QStyle>
#include <QTest>
#include <QTreeView>

using namespace OvWidgetsTest;

namespace {
struct TPaintCase
{
    const char *name;
    Qt::TextElideMode elide;
    bool enabled;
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

    QImage render(bool direct)
    {
        delegate->setDirectText(direct);
        return grid.view()->viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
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

    const QImage styled = render(false);
    const QImage direct = render(true);
    ASSERT_EQ(styled.size(), direct.size());
    int differing = 0;
    QPoint first(-1, -1);
    for (int y = 0; y < styled.height(); ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(styled.constScanLine(y));
        const auto *b = reinterpret_cast<const QRgb *>(direct.constScanLine(y));
        for (int x = 0; x < styled.width(); ++x) {
            if (a[x] != b[x] && differing++ == 0)
                first = QPoint(x, y);
        }
    }
    EXPECT_EQ(differing, 0) << "first difference at " << first.x() << "," << first.y();
    if (differing > 0) {
        styled.save(QStringLiteral("/tmp/grid-paint-styled-%1.png").arg(GetParam().name));
        direct.save(QStringLiteral("/tmp/grid-paint-direct-%1.png").arg(GetParam().name));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, WidgetsGridPaintCase,
                         testing::Values(TPaintCase{"ElideRight", Qt::ElideRight, true},
                                         TPaintCase{"ElideLeft", Qt::ElideLeft, true},
                                         TPaintCase{"ElideMiddle", Qt::ElideMiddle, true},
                                         TPaintCase{"ElideNone", Qt::ElideNone, true},
                                         TPaintCase{"Disabled", Qt::ElideRight, false}),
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
} // namespace
