#include "widgets/busy/OvBusyMessage.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {
struct TStep
{
    enum TKind
    {
        Show,
        Update,
        Hide,
        ForceHide
    };
    TKind kind;
    const char *text;
    const char *shown; // what the window shows afterwards; nullptr = closed
};

struct TBusyCase
{
    const char *name;
    QList<TStep> steps;
};

class WidgetsBusyMessage : public testing::TestWithParam<TBusyCase>
{
};
} // namespace

TEST_P(WidgetsBusyMessage, StacksItsTexts)
{
    TOvBusyMessage busy;
    for (const TStep &step : GetParam().steps) {
        const QString text = QString::fromUtf8(step.text ? step.text : "");
        switch (step.kind) {
        case TStep::Show:
            busy.showBusy(text);
            break;
        case TStep::Update:
            busy.updateBusy(text);
            break;
        case TStep::Hide:
            busy.hideBusy();
            break;
        case TStep::ForceHide:
            busy.hideBusy(true);
            break;
        }
        if (step.shown) {
            ASSERT_TRUE(busy.isShown());
            EXPECT_EQ(busy.text(), QString::fromUtf8(step.shown));
            EXPECT_TRUE(busy.window()->isVisible());
        } else {
            EXPECT_FALSE(busy.isShown());
            EXPECT_EQ(busy.window(), nullptr);
        }
        // The wait cursor is on exactly while a window is open.
        EXPECT_EQ(QApplication::overrideCursor() != nullptr, busy.isShown());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WidgetsBusyMessage,
    testing::Values(
        TBusyCase{"ShowAndHide",
                  {{TStep::Show, "Loading data...", "Loading data..."}, {TStep::Hide, nullptr, nullptr}}},
        TBusyCase{"UpdateReplacesTheText",
                  {{TStep::Show, "Processing request to database server(0 %)",
                    "Processing request to database server(0 %)"},
                   {TStep::Update, "Processing request to database server(80 %)",
                    "Processing request to database server(80 %)"},
                   {TStep::Hide, nullptr, nullptr}}},
        TBusyCase{"NestedShowComesBack",
                  {{TStep::Show, "Loading data...", "Loading data..."},
                   {TStep::Show, "Updating note...", "Updating note..."},
                   {TStep::Hide, nullptr, "Loading data..."},
                   {TStep::Hide, nullptr, nullptr}}},
        TBusyCase{
            "ForceClosesEveryLevel",
            {{TStep::Show, "One", "One"}, {TStep::Show, "Two", "Two"}, {TStep::ForceHide, nullptr, nullptr}}},
        TBusyCase{"UpdateOrHideWithoutWindowDoNothing",
                  {{TStep::Update, "Nothing", nullptr}, {TStep::Hide, nullptr, nullptr}}},
        TBusyCase{"CarriageReturnBreaksTheLine",
                  {{TStep::Show, "Searching database info server...\r(Press 'Esc' to cancel)",
                    "Searching database info server...\n(Press 'Esc' to cancel)"}}}),
    [](const testing::TestParamInfo<TBusyCase> &info) { return std::string(info.param.name); });

TEST(WidgetsBusyMessageWindow, IsCentredAndAsWideAsItsText)
{
    TOvBusyMessage busy;
    busy.showBusy(QStringLiteral("Short"));
    QWidget *window = busy.window();
    const int narrow = window->width();
    busy.updateBusy(QStringLiteral("A text that is a good deal longer than the first one"));
    const QFontMetrics fm = window->findChild<QLabel *>()->fontMetrics();
    EXPECT_EQ(window->width(),
              fm.horizontalAdvance(QStringLiteral("A text that is a good deal longer than the first one")) +
                  3 * fm.height());
    EXPECT_EQ(window->height(), 3 * fm.height());
    EXPECT_GT(window->width(), narrow);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(std::abs(window->frameGeometry().center().x() - screen.center().x()), 1);
    EXPECT_LE(std::abs(window->frameGeometry().center().y() - screen.center().y()), 1);
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
}

TEST(WidgetsBusyMessageWindow, NotesEscapeWhileShown)
{
    TOvBusyMessage busy;
    busy.showBusy(QStringLiteral("Searching..."));
    EXPECT_FALSE(busy.escapePressed());
    QTest::keyClick(busy.window(), Qt::Key_Escape);
    EXPECT_TRUE(busy.escapePressed());
    busy.hideBusy();
    busy.showBusy(QStringLiteral("Again"));
    EXPECT_FALSE(busy.escapePressed());
}

TEST(WidgetsBusyMessageWindow, DestroyingClosesTheWindowAndRestoresTheCursor)
{
    {
        TOvBusyMessage busy;
        busy.showBusy(QStringLiteral("One"));
        busy.showBusy(QStringLiteral("Two"));
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty() ||
                std::none_of(QApplication::topLevelWidgets().begin(), QApplication::topLevelWidgets().end(),
                             [](QWidget *w) { return w->objectName() == QStringLiteral("BusyMessage"); }));
}
