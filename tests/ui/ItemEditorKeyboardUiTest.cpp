// The item editors from the keyboard alone: Ctrl+Tab through the pages, Tab through every
// control of a page and on to the dialog's buttons, mnemonics that do not clash, Esc.

#include "domain/customfields/CustomFields.h"
#include "domain/customfields/OvCustomFiledsCtrl.h"
#include "domain/workflow/OvWorkflow.h"
#include "tests/ui/EditorTestSupport.h"
#include "ui/items/FrmBaseEditItem.h"
#include "ui/items/OvItemEditorFactory.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The mnemonic letter of a caption ("&Name:" gives N), 0 for none.
QChar mnemonicOf(const QString &text)
{
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&'))
            continue;
        if (text.at(i + 1) == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return text.at(i + 1).toUpper();
    }
    return {};
}

// A control a person reaches with Tab: not the inner parts of combo boxes, spin boxes and lists.
bool isTabStop(QWidget *w)
{
    if (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisible() || !w->isEnabled() || w->focusProxy())
        return false;
    if (qobject_cast<QScrollBar *>(w) || qobject_cast<QTabBar *>(w))
        return false;
    for (QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        if (qobject_cast<QComboBox *>(p) || qobject_cast<QAbstractSpinBox *>(p) ||
            qobject_cast<QAbstractItemView *>(p))
            return false;
    }
    return true;
}

QString describe(const QWidget *w)
{
    if (!w)
        return QStringLiteral("(none)");
    QString text = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        text += QLatin1Char(' ') + w->objectName();
    if (auto *b = qobject_cast<const QAbstractButton *>(w))
        text += QStringLiteral(" '") + b->text() + QLatin1Char('\'');
    return text;
}

class ItemEditorKeyboard : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        statuses.load();
        TCFManager &manager = fields.manager();
        TCFFieldUpdate bracket(manager);
        TCFField &code = manager.addField(cfkString);
        code.setTitle(QStringLiteral("Code"));
        code.setActive(true);
        TCFField &visit = manager.addField(cfkDateTime);
        visit.setTitle(QStringLiteral("Visit"));
        visit.setActive(true);
        bracket.close();
        factory.setCustomFields(&manager);
    }

    TEditorDbFixture db;
    TOvStatusManager statuses{&db.dm.tr_r()};
    TOvCustomFiledsCtrl fields{db.dm, nullptr};
    TOvItemEditorFactory factory{db.dm, db.dialogs, db.session, statuses};
};

TEST_P(ItemEditorKeyboard, EveryPageAndControlIsReachedAndLeftByKeyboard)
{
    auto editor = factory.create(GetParam());
    editor->load(0);
    editor->show();
    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
    QTabWidget *pages = editor->pages();
    editor->nameEdit()->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), editor->nameEdit());
    QList<QAbstractButton *> bottom;
    for (QPushButton *b : editor->findChildren<QPushButton *>())
        if (b->isVisible() && !pages->isAncestorOf(b))
            bottom << b;
    ASSERT_FALSE(bottom.isEmpty());

    int shown = 0;
    for (int i = 0; i < pages->count(); ++i)
        shown += pages->isTabVisible(i) ? 1 : 0;
    for (int visited = 0; visited < shown; ++visited) {
        QWidget *page = pages->currentWidget();
        SCOPED_TRACE(pages->tabText(pages->currentIndex()).toStdString());

        // No two captions of the page and the buttons below share a mnemonic.
        QHash<QChar, QString> letters;
        QList<QWidget *> captioned;
        for (QWidget *w : page->findChildren<QWidget *>())
            if (w->isVisible())
                captioned << w;
        for (QAbstractButton *b : bottom)
            captioned << b;
        for (QWidget *w : captioned) {
            QString text;
            if (auto *label = qobject_cast<QLabel *>(w); label && label->buddy())
                text = label->text();
            else if (auto *button = qobject_cast<QAbstractButton *>(w))
                text = button->text();
            const QChar letter = mnemonicOf(text);
            if (letter.isNull())
                continue;
            EXPECT_FALSE(letters.contains(letter))
                << "'" << text.toStdString() << "' and '" << letters.value(letter).toStdString() << "'";
            letters.insert(letter, text);
        }

        // Tab from the page's first control visits every control of the page and gets out to
        // the buttons; none of them keeps the focus.
        QList<QWidget *> stops;
        for (QWidget *w : page->findChildren<QWidget *>())
            if (isTabStop(w))
                stops << w;
        if (!stops.isEmpty()) {
            stops.first()->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
        }
        QList<QWidget *> seen;
        bool reachedButtons = false;
        for (int step = 0; step < 80 && !reachedButtons; ++step) {
            QWidget *focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            seen << focus;
            for (QAbstractButton *b : bottom)
                reachedButtons = reachedButtons || b == focus;
            QTest::keyClick(focus, Qt::Key_Tab);
            QApplication::processEvents();
        }
        EXPECT_TRUE(reachedButtons) << "Tab never left the page; last at "
                                    << describe(QApplication::focusWidget()).toStdString();
        for (QWidget *stop : std::as_const(stops)) {
            bool reached = false;
            for (QWidget *w : std::as_const(seen))
                reached = reached || w == stop || stop->isAncestorOf(w);
            EXPECT_TRUE(reached) << "never reached " << describe(stop).toStdString();
        }

        // Ctrl+Tab brings the next page.
        const int before = pages->currentIndex();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        QApplication::processEvents();
        if (visited + 1 < shown) {
            ASSERT_NE(pages->currentIndex(), before) << "Ctrl+Tab stayed on the page";
            ASSERT_TRUE(pages->isTabVisible(pages->currentIndex()));
        }
    }

    // Alt+N goes to the name wherever the focus is, and Esc closes the dialog unsaved.
    pages->setCurrentWidget(editor->generalPage());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), editor->nameEdit());
    QTest::keyClicks(editor->nameEdit(), "Typed");
    QTest::keyClick(editor->nameEdit(), Qt::Key_Escape);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(editor->recordId(), 0);
}

std::string itemName(const ::testing::TestParamInfo<int> &info)
{
    switch (info.param) {
    case TFrmBaseEditItem::ItemFolder:
        return "Folder";
    case TFrmBaseEditItem::ItemCalendarEvent:
        return "CalendarEvent";
    case TFrmBaseEditItem::ItemToDo:
        return "ToDo";
    default:
        return "Task";
    }
}

INSTANTIATE_TEST_SUITE_P(Items, ItemEditorKeyboard,
                         ::testing::Values(int(TFrmBaseEditItem::ItemFolder), int(TFrmBaseEditItem::ItemTask),
                                           int(TFrmBaseEditItem::ItemCalendarEvent),
                                           int(TFrmBaseEditItem::ItemToDo)),
                         itemName);

} // namespace
