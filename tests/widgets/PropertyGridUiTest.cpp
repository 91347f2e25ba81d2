#include "tests/widgets/WidgetsTestSupport.h"

#include "widgets/propertygrid/OvCheckListEdit.h"
#include "widgets/propertygrid/OvDialogButtonEdit.h"
#include "widgets/propertygrid/OvPropertyGrid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

#include <gtest/gtest.h>

using OvWidgetsTest::TModelCheck;
using Kind = TOvPropertyEditorKind;

namespace {
QList<TOvPropertyListItem> levels()
{
    QPixmap red(16, 16);
    red.fill(Qt::red);
    return {{QStringLiteral("100"), QStringLiteral("Lowest"), QIcon(red)},
            {QStringLiteral("500"), QStringLiteral("Normal"), QIcon(red)},
            {QStringLiteral("900"), QStringLiteral("Highest"), QIcon(red)}};
}

// A grid shaped like a filter panel: two categories, one row of every editor kind.
void buildRows(TOvPropertyGrid &grid)
{
    grid.setObjectName(QStringLiteral("VGridTaskList"));
    grid.resize(360, 420);
    auto *model = grid.gridModel();
    model->addCategory(QStringLiteral("catCommon"), QStringLiteral("Common"));
    model->addRow(QStringLiteral("catCommon"), QStringLiteral("rowName"), QStringLiteral("Name"), Kind::Text,
                  8);
    model->setMaxLength(QStringLiteral("rowName"), 10);
    model->addRow(QStringLiteral("catCommon"), QStringLiteral("rowId"), QStringLiteral("ID"), Kind::Spin, 2);
    model->addRow(QStringLiteral("catCommon"), QStringLiteral("rowDone"), QStringLiteral("Done"), Kind::Check,
                  1);
    model->addRow(QStringLiteral("catCommon"), QStringLiteral("rowPriority"), QStringLiteral("Priority"),
                  Kind::PickList, 3);
    model->setItems(QStringLiteral("rowPriority"), levels());
    model->addCategory(QStringLiteral("catDate"), QStringLiteral("By Date"));
    model->addRow(QStringLiteral("catDate"), QStringLiteral("rowDue"), QStringLiteral("Due"), Kind::Date, 6);
    model->addRow(QStringLiteral("catDate"), QStringLiteral("rowStatus"), QStringLiteral("Status"),
                  Kind::CheckList, 7);
    model->setItems(QStringLiteral("rowStatus"), levels());
    model->addRow(QStringLiteral("catDate"), QStringLiteral("rowRange"), QStringLiteral("Date Range"),
                  Kind::Dialog, 10);
    model->addRow(QStringLiteral("catDate"), QStringLiteral("rowAt"), QStringLiteral("At"), Kind::Time, 11);
    model->addRow(QStringLiteral("catDate"), QStringLiteral("rowCost"), QStringLiteral("Cost"),
                  Kind::Currency, 12);
    grid.show();
}

class PropertyGridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        buildRows(grid);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }

    TOvPropertyGridModel *model() { return grid.gridModel(); }

    TOvPropertyGrid grid;
};
} // namespace

TEST_F(PropertyGridTest, ModelPassesQtChecksWhileRowsChange)
{
    TModelCheck check(model());
    model()->addRow(QStringLiteral("catDate"), QStringLiteral("rowCreated"), QStringLiteral("Created"),
                    Kind::Date, 10, 0);
    ASSERT_TRUE(model()->moveRowTo(QStringLiteral("rowDue"), QStringLiteral("catCommon"), 0));
    ASSERT_TRUE(model()->moveRowTo(QStringLiteral("rowName"), QStringLiteral("catCommon"), -1));
    ASSERT_TRUE(model()->moveRowTo(QStringLiteral("rowId"), QString()));
    model()->setRowVisible(QStringLiteral("rowDone"), false);
    model()->setValue(QStringLiteral("rowPriority"), QStringLiteral("500"));
    model()->setCaption(QStringLiteral("rowStatus"), QStringLiteral("State"));
    ASSERT_TRUE(model()->removeRowByName(QStringLiteral("rowCreated")));
    EXPECT_FALSE(model()->removeRowByName(QStringLiteral("rowCreated")));
    EXPECT_EQ(model()->rowNames(),
              QStringList({"catCommon", "rowDue", "rowDone", "rowPriority", "rowName", "catDate", "rowStatus",
                           "rowRange", "rowAt", "rowCost", "rowId"}));
    EXPECT_EQ(model()->parentName(QStringLiteral("rowDue")), QStringLiteral("catCommon"));
    EXPECT_TRUE(grid.isRowHidden(model()->indexOfName(QStringLiteral("rowDone")).row(),
                                 model()->indexOfName(QStringLiteral("catCommon"))));
    // Rows never go under a value row, nor a category under itself.
    EXPECT_FALSE(model()->moveRowTo(QStringLiteral("rowStatus"), QStringLiteral("rowDue")));
    EXPECT_FALSE(model()->moveRowTo(QStringLiteral("catDate"), QStringLiteral("catDate")));
    EXPECT_FALSE(
        model()->addRow(QStringLiteral("catDate"), QStringLiteral("rowDue"), "Twice", Kind::Text).isValid());
    model()->clearRows();
    EXPECT_EQ(model()->rowCount(), 0);
    EXPECT_TRUE(TModelCheck::failures().isEmpty()) << TModelCheck::failures().join('\n').toStdString();
}

struct TValueCase
{
    const char *row;
    QVariant value;
    bool accepted;
    QVariant stored;
    QString text;
};

class PropertyGridValueTest : public PropertyGridTest, public ::testing::WithParamInterface<TValueCase>
{
};

TEST_P(PropertyGridValueTest, ValueIsCheckedAgainstTheEditorKind)
{
    const TValueCase &c = GetParam();
    const QString row = QString::fromLatin1(c.row);
    QSignalSpy changed(model(), &TOvPropertyGridModel::valueChanged);
    EXPECT_EQ(model()->setValue(row, c.value), c.accepted);
    EXPECT_EQ(model()->value(row), c.stored);
    EXPECT_EQ(model()->displayText(row), c.text);
    EXPECT_EQ(changed.count(), c.stored.isNull() ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PropertyGridValueTest,
    ::testing::Values(TValueCase{"rowName", QStringLiteral("Quarterly report"), true,
                                 QStringLiteral("Quarterly "), "Quarterly "},
                      TValueCase{"rowId", QStringLiteral("abc"), false, QVariant(), ""},
                      TValueCase{"rowId", QStringLiteral("42"), true, 42, "42"},
                      TValueCase{"rowDue", QDate(), false, QVariant(), ""},
                      TValueCase{"rowDone", 1, true, true, ""},
                      TValueCase{"rowAt", QTime(9, 41, 30), true, QTime(9, 41),
                                 QLocale().toString(QTime(9, 41), QLocale::ShortFormat)},
                      TValueCase{"rowAt", QStringLiteral("soon"), false, QVariant(), ""},
                      TValueCase{"rowCost", 12.5, true, 12.5, QLocale().toString(12.5, 'f', 2)},
                      TValueCase{"rowCost", QStringLiteral("cheap"), false, QVariant(), ""},
                      TValueCase{"rowPriority", 900, true, QStringLiteral("900"), "Highest"},
                      TValueCase{"rowStatus", QStringList({"900", "100"}), true, QStringList({"900", "100"}),
                                 "Lowest,Highest"},
                      TValueCase{"catCommon", QStringLiteral("x"), false, QVariant(), ""}));

// What a person does in the open editor of a row, and the value the row then holds.
struct TEditorCase
{
    const char *row;
    std::function<void(QWidget *editor)> act;
    QVariant expected;
    QString text;
};

class PropertyGridEditorTest : public PropertyGridTest, public ::testing::WithParamInterface<TEditorCase>
{
};

TEST_P(PropertyGridEditorTest, EditorWritesTheRowValue)
{
    const TEditorCase &c = GetParam();
    const QString row = QString::fromLatin1(c.row);
    ASSERT_TRUE(grid.editRow(row));
    QWidget *editor = grid.openEditor();
    ASSERT_NE(editor, nullptr);
    c.act(editor);
    grid.postEditor();
    EXPECT_EQ(model()->value(row), c.expected);
    EXPECT_EQ(model()->displayText(row), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PropertyGridEditorTest,
    ::testing::Values(
        TEditorCase{"rowName",
                    [](QWidget *e) { QTest::keyClicks(qobject_cast<QLineEdit *>(e), "Quarterly report"); },
                    QStringLiteral("Quarterly "), "Quarterly "},
        TEditorCase{"rowId",
                    [](QWidget *e) {
                        auto *spin = qobject_cast<QSpinBox *>(e);
                        spin->selectAll();
                        QTest::keyClicks(spin, "417");
                    },
                    417, "417"},
        TEditorCase{"rowDue", [](QWidget *e) { qobject_cast<QDateEdit *>(e)->setDate(QDate(2024, 3, 5)); },
                    QDate(2024, 3, 5), QLocale().toString(QDate(2024, 3, 5), QLocale::ShortFormat)},
        TEditorCase{"rowAt", [](QWidget *e) { qobject_cast<QTimeEdit *>(e)->setTime(QTime(17, 5)); },
                    QTime(17, 5), QLocale().toString(QTime(17, 5), QLocale::ShortFormat)},
        TEditorCase{"rowCost",
                    [](QWidget *e) {
                        auto *amount = qobject_cast<QDoubleSpinBox *>(e);
                        amount->selectAll();
                        QTest::keyClicks(amount, QLocale().toString(19.99, 'f', 2));
                    },
                    19.99, QLocale().toString(19.99, 'f', 2)},
        TEditorCase{"rowPriority",
                    [](QWidget *e) {
                        auto *combo = qobject_cast<QComboBox *>(e);
                        ASSERT_EQ(combo->count(), 3);
                        EXPECT_FALSE(combo->itemIcon(2).isNull());
                        combo->setCurrentIndex(2);
                    },
                    QStringLiteral("900"), "Highest"},
        TEditorCase{"rowStatus",
                    [](QWidget *e) {
                        auto *list = qobject_cast<TOvCheckListEdit *>(e);
                        list->showPopup();
                        ASSERT_TRUE(list->isPopupVisible());
                        QListWidget *items = list->listWidget();
                        QTest::keyClick(items, Qt::Key_Space);
                        items->setCurrentRow(2);
                        QTest::keyClick(items, Qt::Key_Space);
                        QTest::keyClick(items, Qt::Key_Return);
                        EXPECT_FALSE(list->isPopupVisible());
                        EXPECT_EQ(list->text(), QStringLiteral("Lowest,Highest"));
                    },
                    QStringList({"100", "900"}), "Lowest,Highest"}));

TEST_F(PropertyGridTest, UntouchedEditorsLeaveRowsWithoutValue)
{
    for (const char *row : {"rowName", "rowId", "rowDue", "rowAt", "rowCost", "rowStatus", "rowPriority"}) {
        SCOPED_TRACE(row);
        QSignalSpy changed(model(), &TOvPropertyGridModel::valueChanged);
        ASSERT_TRUE(grid.editRow(QString::fromLatin1(row)));
        grid.postEditor();
        EXPECT_TRUE(model()->value(QString::fromLatin1(row)).isNull());
        EXPECT_EQ(changed.count(), 0);
    }
}

TEST_F(PropertyGridTest, SpaceTogglesACheckRow)
{
    grid.setCurrentIndex(model()->indexOfName(QStringLiteral("rowDone"), 1));
    QTest::keyClick(&grid, Qt::Key_Space);
    EXPECT_EQ(model()->value(QStringLiteral("rowDone")), QVariant(true));
    QTest::keyClick(&grid, Qt::Key_Space);
    EXPECT_EQ(model()->value(QStringLiteral("rowDone")), QVariant(false));
}

TEST_F(PropertyGridTest, SpinRowPostingAtOnceWritesEveryStep)
{
    model()->setPostAtOnce(QStringLiteral("rowId"), true);
    model()->setRange(QStringLiteral("rowId"), 0, 5);
    ASSERT_TRUE(grid.editRow(QStringLiteral("rowId")));
    auto *spin = qobject_cast<QSpinBox *>(grid.openEditor());
    ASSERT_NE(spin, nullptr);
    QTest::keyClick(spin, Qt::Key_Up);
    EXPECT_EQ(model()->value(QStringLiteral("rowId")), QVariant(1));
    spin->setValue(9);
    EXPECT_EQ(model()->value(QStringLiteral("rowId")), QVariant(5));
}

TEST_F(PropertyGridTest, ItemsFilledBeforeTheEditorOpensAreOffered)
{
    // The owner fills the list at the last moment, as the filter panel reads it from the database.
    QObject::connect(&grid, &TOvPropertyGrid::editorPreparing, &grid, [this](const QString &name) {
        if (name == QLatin1String("rowPriority"))
            model()->setItems(name, {{QStringLiteral("7"), QStringLiteral("Fresh"), {}}});
    });
    ASSERT_TRUE(grid.editRow(QStringLiteral("rowPriority")));
    auto *combo = qobject_cast<QComboBox *>(grid.openEditor());
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 1);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("Fresh"));
}

TEST_F(PropertyGridTest, DialogRowOpensItsDialogFromButtonAndKeyboard)
{
    QStringList opened;
    grid.setDialogHandler([&](const QString &name, QWidget *) {
        opened.append(name);
        model()->setValue(name, opened.size());
        model()->setDisplayText(name, QStringLiteral("Today"));
        return true;
    });
    ASSERT_TRUE(grid.editRow(QStringLiteral("rowRange")));
    auto *button = qobject_cast<TOvDialogButtonEdit *>(grid.openEditor());
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(static_cast<QWidget *>(button->button()), Qt::LeftButton);
    EXPECT_EQ(button->text(), QStringLiteral("Today"));
    grid.closePersistentEditor(model()->indexOfName(QStringLiteral("rowRange"), 1));
    grid.setFocus();
    grid.setCurrentIndex(model()->indexOfName(QStringLiteral("rowRange"), 1));
    QTest::keyClick(grid.openEditor() ? grid.openEditor() : static_cast<QWidget *>(&grid), Qt::Key_F4);
    EXPECT_EQ(opened, QStringList({"rowRange", "rowRange"}));
    EXPECT_EQ(model()->value(QStringLiteral("rowRange")), QVariant(2));

    model()->setReadOnly(QStringLiteral("rowRange"), true);
    EXPECT_FALSE(grid.openDialog(QStringLiteral("rowRange")));
    EXPECT_EQ(opened.size(), 2);
}

TEST_F(PropertyGridTest, EnterFoldsACategoryFromTheKeyboard)
{
    const QModelIndex category = model()->indexOfName(QStringLiteral("catDate"));
    grid.setFocus();
    grid.setCurrentIndex(category);
    QTest::keyClick(&grid, Qt::Key_Return);
    EXPECT_FALSE(grid.isExpanded(category));
    EXPECT_FALSE(model()->isExpanded(QStringLiteral("catDate")));
    QTest::keyClick(&grid, Qt::Key_Return);
    EXPECT_TRUE(grid.isExpanded(category));
    EXPECT_TRUE(model()->isExpanded(QStringLiteral("catDate")));
}

TEST_F(PropertyGridTest, CaptionColumnWidthFollowsADragOfItsEdge)
{
    grid.setRowHeaderWidth(120);
    const int edge = grid.columnViewportPosition(1);
    const int y = grid.visualRect(model()->indexOfName(QStringLiteral("rowName"))).center().y();
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, QPoint(edge, y));
    QMouseEvent move(QEvent::MouseMove, QPointF(edge + 60, y),
                     grid.viewport()->mapToGlobal(QPointF(edge + 60, y)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(grid.viewport(), &move);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, QPoint(edge + 60, y));
    EXPECT_EQ(grid.rowHeaderWidth(), 180);
    // A click elsewhere edits instead of resizing.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(edge + 100, y));
    EXPECT_EQ(grid.rowHeaderWidth(), 180);
}

TEST_F(PropertyGridTest, FoldStateAndCaptionWidthSurviveTheLayoutFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("FrmMain.dsk"));
    grid.collapse(model()->indexOfName(QStringLiteral("catDate")));
    grid.setRowHeaderWidth(212);
    ASSERT_TRUE(grid.saveLayoutToFile(path));
    {
        QSettings ini(path, QSettings::IniFormat);
        EXPECT_EQ(ini.value(QStringLiteral("VGridTaskList/catCommon")).toBool(), true);
        EXPECT_EQ(ini.value(QStringLiteral("VGridTaskList/catDate")).toBool(), false);
        EXPECT_EQ(ini.value(QStringLiteral("VGridTaskList/RowHeaderWidth")).toInt(), 212);
        EXPECT_FALSE(ini.contains(QStringLiteral("VGridTaskList/rowName")));
    }

    struct
    {
        TOvPropertyGrid grid;
        TOvPropertyGridModel *model() { return grid.gridModel(); }
    } other;
    buildRows(other.grid);
    EXPECT_TRUE(other.grid.isExpanded(other.model()->indexOfName(QStringLiteral("catDate"))));
    other.grid.restoreLayoutFromFile(path);
    EXPECT_FALSE(other.grid.isExpanded(other.model()->indexOfName(QStringLiteral("catDate"))));
    EXPECT_TRUE(other.grid.isExpanded(other.model()->indexOfName(QStringLiteral("catCommon"))));
    EXPECT_EQ(other.grid.rowHeaderWidth(), 212);

    // Another grid's section, or no file, keeps what the grid has.
    other.grid.setObjectName(QStringLiteral("VGridCalendar"));
    other.grid.setRowHeaderWidth(99);
    other.grid.restoreLayoutFromFile(path);
    other.grid.restoreLayoutFromFile(dir.filePath(QStringLiteral("missing.dsk")));
    EXPECT_EQ(other.grid.rowHeaderWidth(), 99);
    EXPECT_FALSE(other.grid.isExpanded(other.model()->indexOfName(QStringLiteral("catDate"))));
}

TEST_F(PropertyGridTest, EditingInANarrowGridKeepsTheCaptionsInView)
{
    // A panel narrower than its rows: opening a value's editor must not shift the rows sideways.
    grid.resize(180, 120);
    for (const char *row : {"rowName", "rowRange", "rowDue"}) {
        SCOPED_TRACE(row);
        ASSERT_TRUE(grid.editRow(QString::fromLatin1(row)));
        QCoreApplication::processEvents();
        EXPECT_EQ(grid.horizontalScrollBar()->value(), 0);
        grid.postEditor();
    }
}
