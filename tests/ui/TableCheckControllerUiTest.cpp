#include "ui/editors/TableCheckController.h"
#include "ui/editors/TableCheckData.h"

#include <QApplication>
#include <QLineEdit>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {
// Records where the view asks for focus frames.
class TFocusFrameStyle : public QProxyStyle
{
public:
    TFocusFrameStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        if (element == PE_FrameFocusRect)
            frames.append(option->rect);
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    mutable QList<QRect> frames;
};

class TableCheck : public testing::Test
{
protected:
    void SetUp() override
    {
        data.setHeaders({}, {QStringLiteral("Name")});
        for (const char *name : {"Anna", "Bert", "Carla"}) {
            TTableCheckData::TRow row;
            row.id = data.rowCount() + 1;
            row.texts = {QString::fromLatin1(name)};
            data.appendRow(row);
        }
        view->setStyle(&style);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(view);
        layout->addWidget(other);
        window.resize(260, 200);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        view->setFocus();
    }

    void TearDown() override { view->setStyle(nullptr); }

    QRect rowRect(int row) const
    {
        return view->visualRect(data.index(row, 0)).united(view->visualRect(data.index(row, 1)));
    }

    QList<QRect> paintedFrames()
    {
        style.frames.clear();
        view->viewport()->repaint();
        return style.frames;
    }

    TFocusFrameStyle style;
    TTableCheckData data;
    QWidget window;
    QTableView *view = new QTableView(&window);
    QLineEdit *other = new QLineEdit(&window);
    TTableCheckController controller{data, *view};
};
} // namespace

TEST_F(TableCheck, FocusIsFramedAroundTheWholeRowNotTheCheckCell)
{
    ASSERT_TRUE(view->hasFocus());
    // The current row, selected or not: every frame drawn is the row's, none a single cell's.
    using F = QItemSelectionModel::SelectionFlags;
    for (const F flags : {F(QItemSelectionModel::NoUpdate),
                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows}) {
        view->selectionModel()->setCurrentIndex(data.index(1, 0), flags);
        const QList<QRect> frames = paintedFrames();
        ASSERT_FALSE(frames.isEmpty());
        for (const QRect &frame : frames)
            EXPECT_EQ(frame, rowRect(1));
    }
    // Without the keyboard focus no row is framed.
    other->setFocus();
    ASSERT_FALSE(view->hasFocus());
    EXPECT_TRUE(paintedFrames().isEmpty());
}

TEST_F(TableCheck, SpaceTogglesTheFocusedRow)
{
    view->selectionModel()->setCurrentIndex(data.index(2, 0), QItemSelectionModel::NoUpdate);
    QTest::keyClick(view, Qt::Key_Space);
    EXPECT_TRUE(data.visibleRow(2).checked);
    EXPECT_FALSE(data.visibleRow(0).checked);
    EXPECT_FALSE(data.visibleRow(1).checked);
    QTest::keyClick(view, Qt::Key_Up);
    QTest::keyClick(view, Qt::Key_Space);
    EXPECT_TRUE(data.visibleRow(1).checked);
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Space);
    EXPECT_FALSE(data.visibleRow(2).checked);
    EXPECT_TRUE(data.visibleRow(1).checked);
}
