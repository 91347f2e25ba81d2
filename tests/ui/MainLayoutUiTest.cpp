#include "domain/settings/Settings.h"
#include "shared/OvError.h"
#include "tests/support/OvGTest.h"
#include "ui/main/Main.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>

namespace {
constexpr int Version = 29;

// What a person sees of the arrangement: where each panel is, and which bars are shown.
QStringList arrangement(TFrmMain &window)
{
    QStringList state;
    for (TOvDockPanel *panel : window.dockPanels()) {
        auto *site = qobject_cast<QMainWindow *>(panel->parentWidget());
        state.append(QStringLiteral("%1 hidden=%2 floating=%3 area=%4")
                         .arg(panel->objectName())
                         .arg(panel->isHidden())
                         .arg(panel->isFloating())
                         .arg(site ? int(site->dockWidgetArea(panel)) : -1));
    }
    for (QToolBar *bar : window.toolBars())
        state.append(QStringLiteral("%1 hidden=%2").arg(bar->objectName()).arg(bar->isHidden()));
    return state;
}

class MainLayout : public ::testing::Test
{
protected:
    QString file(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    std::unique_ptr<TFrmMain> newWindow()
    {
        auto window = std::make_unique<TFrmMain>();
        window->setLayoutFiles(file("FrmMain.dsk"), file("orvanplan_panels_pro.dsk"),
                               file("orvanplan_toolbars_pro.dsk"), file("orvanplan_dskversion_pro.dsk"),
                               Version);
        window->show();
        QApplication::processEvents();
        return window;
    }
    // A window arranged away from its design and saved.
    QStringList saveChanged()
    {
        auto window = newWindow();
        TOvDockPanel *notes = window->dockPanel(QString::fromLatin1(TFrmMain::PanelNotes));
        notes->setFloating(true);
        window->dockPanel(QString::fromLatin1(TFrmMain::PanelRoles))->hide();
        window->dockPanel(QString::fromLatin1(TFrmMain::PanelNotifications))->hide();
        window->pageWindow(TFrmMain::PageCalendar)
            ->addDockWidget(Qt::RightDockWidgetArea,
                            window->dockPanel(QString::fromLatin1(TFrmMain::PanelDateNavigator)));
        window->toolBar(QStringLiteral("Notes"))->hide();
        window->toolBar(QStringLiteral("TaskTree"))->hide();
        window->setCurrentPage(TFrmMain::PageCalendar);
        QApplication::processEvents();
        const QStringList changed = arrangement(*window);
        window->saveLayout();
        return changed;
    }

    QTemporaryDir dir;
};

TEST_F(MainLayout, SavedArrangementComesBack)
{
    const QStringList designed = arrangement(*newWindow());
    const QStringList changed = saveChanged();
    ASSERT_NE(changed, designed);

    auto window = newWindow();
    EXPECT_TRUE(window->restoreLayout());
    QApplication::processEvents();
    EXPECT_EQ(arrangement(*window), changed);
    EXPECT_EQ(window->storedActivePage(), TFrmMain::PageCalendar);
    // Only the first restore after start counts.
    EXPECT_FALSE(window->restoreLayout());
}

TEST_F(MainLayout, ActivePageAndVersionAreWhereOthersReadThem)
{
    saveChanged();
    const TSettings placement(file("FrmMain.dsk"));
    EXPECT_EQ(placement.readInteger(QStringLiteral("General"), QStringLiteral("ActivePageIndex"), -1),
              TFrmMain::PageCalendar);
    const TSettings version(file("orvanplan_dskversion_pro.dsk"));
    EXPECT_EQ(version.readInteger(QStringLiteral("General"), QStringLiteral("Version"), -1), Version);
}

TEST_F(MainLayout, ControllersKeepTheirLayoutInThePlacementFile)
{
    {
        auto window = newWindow();
        window->addLayoutParticipant(
            [](QSettings &f) { f.setValue(QStringLiteral("TaskGrid/Footer"), true); }, [](QSettings &) {});
        window->saveLayout();
    }
    auto window = newWindow();
    bool footer = false;
    window->addLayoutParticipant(
        [](QSettings &) {},
        [&](QSettings &f) { footer = f.value(QStringLiteral("TaskGrid/Footer")).toBool(); });
    window->restoreLayout();
    EXPECT_TRUE(footer);
}

// Saved files that cannot be used give the designed layout.
enum class TSpoil
{
    NothingSaved,
    OlderVersion,
    NewerVersion,
    NoVersion,
    DamagedDocking,
    DockingOfAnotherProgram,
    GarbageFiles,
};

struct TSpoilCase
{
    const char *label;
    TSpoil spoil;
};

class MainLayoutSpoiled : public MainLayout, public ::testing::WithParamInterface<TSpoilCase>
{
protected:
    void write(const char *name, const QByteArray &bytes)
    {
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
};

TEST_P(MainLayoutSpoiled, GivesTheDesignedLayout)
{
    const QStringList designed = arrangement(*newWindow());
    if (GetParam().spoil != TSpoil::NothingSaved)
        saveChanged();
    switch (GetParam().spoil) {
    case TSpoil::NothingSaved:
        break;
    case TSpoil::OlderVersion:
        write("orvanplan_dskversion_pro.dsk", "[General]\nVersion=28\n");
        break;
    case TSpoil::NewerVersion:
        write("orvanplan_dskversion_pro.dsk", "[General]\nVersion=30\n");
        break;
    case TSpoil::NoVersion:
        QFile::remove(file("orvanplan_dskversion_pro.dsk"));
        break;
    case TSpoil::DamagedDocking: {
        QSettings docking(file("orvanplan_panels_pro.dsk"), QSettings::IniFormat);
        QByteArray state = docking.value(QStringLiteral("Docking/Window")).toByteArray();
        state.truncate(state.size() / 2);
        docking.setValue(QStringLiteral("Docking/Window"), state);
        docking.setValue(QStringLiteral("Docking/Page2"), QByteArray("\x01\x02garbage", 9));
        break;
    }
    case TSpoil::DockingOfAnotherProgram: {
        // A valid state, but saved under another version number of the blobs.
        QSettings docking(file("orvanplan_panels_pro.dsk"), QSettings::IniFormat);
        TFrmMain other;
        docking.setValue(QStringLiteral("Docking/Window"), other.saveState(3));
        break;
    }
    case TSpoil::GarbageFiles:
        write("orvanplan_panels_pro.dsk", QByteArray(4096, '\xff'));
        write("FrmMain.dsk", "not an ini file at all \x01\x02\x03");
        write("orvanplan_toolbars_pro.dsk", "[Toolbars]\nNotes=maybe\n");
        break;
    }

    auto window = newWindow();
    const bool restored = window->restoreLayout();
    QApplication::processEvents();
    if (GetParam().spoil != TSpoil::GarbageFiles) {
        EXPECT_FALSE(restored);
        EXPECT_EQ(arrangement(*window), designed);
    } else {
        // Whatever of it could be read, the docking part was refused as a whole.
        TOvDockPanel *notes = window->dockPanel(QString::fromLatin1(TFrmMain::PanelNotes));
        EXPECT_FALSE(notes->isFloating());
        EXPECT_FALSE(window->dockPanel(QString::fromLatin1(TFrmMain::PanelRoles))->isHidden());
    }
    // The window can still save a good layout afterwards.
    EXPECT_NO_THROW(window->saveLayout());
}

const TSpoilCase SpoilCases[] = {
    {"NothingSaved", TSpoil::NothingSaved},     {"OlderVersion", TSpoil::OlderVersion},
    {"NewerVersion", TSpoil::NewerVersion},     {"NoVersion", TSpoil::NoVersion},
    {"DamagedDocking", TSpoil::DamagedDocking}, {"DockingOfAnotherProgram", TSpoil::DockingOfAnotherProgram},
    {"GarbageFiles", TSpoil::GarbageFiles},
};

INSTANTIATE_TEST_SUITE_P(Files, MainLayoutSpoiled, ::testing::ValuesIn(SpoilCases),
                         [](const ::testing::TestParamInfo<TSpoilCase> &info) {
                             return std::string(info.param.label);
                         });

TEST_F(MainLayout, OlderVersionThrowsTheSavedFilesAway)
{
    saveChanged();
    QFile version(file("orvanplan_dskversion_pro.dsk"));
    ASSERT_TRUE(version.open(QIODevice::WriteOnly | QIODevice::Truncate));
    version.write("[General]\nVersion=28\n");
    version.close();
    auto window = newWindow();
    EXPECT_FALSE(window->restoreLayout());
    EXPECT_FALSE(QFile::exists(file("orvanplan_panels_pro.dsk")));
    EXPECT_FALSE(QFile::exists(file("orvanplan_toolbars_pro.dsk")));
    EXPECT_EQ(window->storedActivePage(), 0);
}

TEST_F(MainLayout, StoredPageOutOfRangeReadsAsTheFirst)
{
    for (const char *value : {"7", "-1", "two"}) {
        QFile placement(file("FrmMain.dsk"));
        ASSERT_TRUE(placement.open(QIODevice::WriteOnly | QIODevice::Truncate));
        placement.write(QByteArray("[General]\nActivePageIndex=") + value + "\n");
        placement.close();
        EXPECT_EQ(newWindow()->storedActivePage(), 0) << value;
    }
}

TEST_F(MainLayout, ClosingSavesTheLayout)
{
    {
        auto window = newWindow();
        window->setCurrentPage(TFrmMain::PageTaskTree);
        window->close();
    }
    EXPECT_TRUE(QFile::exists(file("orvanplan_panels_pro.dsk")));
    EXPECT_EQ(newWindow()->storedActivePage(), TFrmMain::PageTaskTree);
}

TEST_F(MainLayout, UnwritableFolderIsReported)
{
    auto window = std::make_unique<TFrmMain>();
    const QString blocker = file("blocker");
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // A file stands where the folder should be.
    window->setLayoutFiles(blocker + QStringLiteral("/FrmMain.dsk"), blocker + QStringLiteral("/p.dsk"),
                           blocker + QStringLiteral("/t.dsk"), blocker + QStringLiteral("/v.dsk"), Version);
    EXPECT_THROW(window->saveLayout(), TOvError);
}
} // namespace
