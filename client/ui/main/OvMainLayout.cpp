#include "ui/main/OvMainLayout.h"

#include "domain/settings/Settings.h"
#include "shared/OvError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QSettings>
#include <QTabWidget>
#include <QToolBar>

namespace {
// Keys of the top level of a QSettings INI file are written in its [General] section.
const QString ActivePageKey = QStringLiteral("ActivePageIndex");
const QString GeometryKey = QStringLiteral("Placement/Geometry");
const QString WindowStateKey = QStringLiteral("Docking/Window");
const QString PageStateKey = QStringLiteral("Docking/Page%1");
const QString ToolBarsGroup = QStringLiteral("Toolbars");

// Writes a layout file anew: into a file beside it, then over it, so a damaged old file does not
// stand in the way and a failed write leaves the old one.
void writeIni(const QString &path, const std::function<void(QSettings &)> &fill)
{
    const auto failed = [&] {
        return TOvError(
            QStringLiteral("Cannot write the layout file \"%1\".").arg(QDir::toNativeSeparators(path)));
    };
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw failed();
    const QString temporary = path + QStringLiteral(".new");
    QFile::remove(temporary);
    {
        QSettings file(temporary, QSettings::IniFormat);
        fill(file);
        file.sync();
        if (file.status() != QSettings::NoError) {
            QFile::remove(temporary);
            throw failed();
        }
    }
    QFile::remove(path);
    if (!QFile::rename(temporary, path))
        throw failed();
}
} // namespace

TOvMainLayout::TOvMainLayout(QMainWindow *window, QList<QMainWindow *> pageWindows, QTabWidget *pages,
                             QList<QToolBar *> toolBars)
    : m_window(window), m_pageWindows(std::move(pageWindows)), m_pages(pages), m_toolBars(std::move(toolBars))
{
}

void TOvMainLayout::captureDesigned()
{
    m_designed = currentState();
}

void TOvMainLayout::applyDesigned()
{
    applyState(m_designed);
}

void TOvMainLayout::addParticipant(THandler save, THandler restore)
{
    m_save.append(std::move(save));
    m_restore.append(std::move(restore));
}

TOvMainLayout::TState TOvMainLayout::currentState() const
{
    TState state;
    state.window = m_window->saveState(m_files.layoutVersion);
    for (QMainWindow *page : m_pageWindows)
        state.pages.append(page->saveState(m_files.layoutVersion));
    for (QToolBar *bar : m_toolBars)
        state.toolBarsVisible.append(!bar->isHidden());
    return state;
}

bool TOvMainLayout::applyState(const TState &state)
{
    // restoreState checks a blob whole before it changes anything, so a refused one leaves the
    // window as it was.
    bool ok = m_window->restoreState(state.window, m_files.layoutVersion);
    for (int i = 0; i < m_pageWindows.size() && i < state.pages.size(); ++i)
        ok = m_pageWindows[i]->restoreState(state.pages[i], m_files.layoutVersion) && ok;
    for (int i = 0; i < m_toolBars.size() && i < state.toolBarsVisible.size(); ++i)
        m_toolBars[i]->setVisible(state.toolBarsVisible[i]);
    return ok;
}

int TOvMainLayout::storedVersion() const
{
    if (m_files.version.isEmpty())
        return -1;
    const TSettings file(m_files.version);
    return int(file.readInteger(QStringLiteral("General"), QStringLiteral("Version"), -1));
}

int TOvMainLayout::storedActivePage() const
{
    if (m_files.placement.isEmpty() || !QFileInfo::exists(m_files.placement))
        return 0;
    const QSettings file(m_files.placement, QSettings::IniFormat);
    bool ok = false;
    const int page = file.value(ActivePageKey, 0).toInt(&ok);
    return ok && page >= 0 && page < m_pageWindows.size() ? page : 0;
}

void TOvMainLayout::resetFiles() const
{
    for (const QString &path : {m_files.panels, m_files.toolbars, m_files.placement})
        if (!path.isEmpty())
            QFile::remove(path);
}

bool TOvMainLayout::restore()
{
    if (m_restoreTried || !hasFiles())
        return false;
    m_restoreTried = true;

    // A layout of another version does not fit this window: start again from the design.
    if (storedVersion() != m_files.layoutVersion) {
        resetFiles();
        return false;
    }

    bool applied = false;
    if (QFileInfo::exists(m_files.panels)) {
        const QSettings file(m_files.panels, QSettings::IniFormat);
        TState state = currentState();
        state.window = file.value(WindowStateKey).toByteArray();
        for (int i = 0; i < state.pages.size(); ++i)
            state.pages[i] = file.value(PageStateKey.arg(i)).toByteArray();
        if (file.status() != QSettings::NoError || !applyState(state)) {
            applyDesigned();
            return false;
        }
        applied = true;
    }
    if (QFileInfo::exists(m_files.toolbars)) {
        QSettings file(m_files.toolbars, QSettings::IniFormat);
        file.beginGroup(ToolBarsGroup);
        for (QToolBar *bar : m_toolBars) {
            const QVariant visible = file.value(bar->objectName());
            if (visible.isValid())
                bar->setVisible(visible.toBool());
        }
        applied = true;
    }
    if (QFileInfo::exists(m_files.placement)) {
        QSettings file(m_files.placement, QSettings::IniFormat);
        const QByteArray geometry = file.value(GeometryKey).toByteArray();
        if (!geometry.isEmpty() && m_window->restoreGeometry(geometry))
            applied = true;
        for (const THandler &restore : m_restore)
            restore(file);
    }
    return applied;
}

void TOvMainLayout::save() const
{
    if (!hasFiles())
        return;
    writeIni(m_files.toolbars, [this](QSettings &file) {
        file.beginGroup(ToolBarsGroup);
        for (QToolBar *bar : m_toolBars)
            file.setValue(bar->objectName(), !bar->isHidden());
        file.endGroup();
    });
    writeIni(m_files.panels, [this](QSettings &file) {
        const TState state = currentState();
        file.setValue(WindowStateKey, state.window);
        for (int i = 0; i < state.pages.size(); ++i)
            file.setValue(PageStateKey.arg(i), state.pages[i]);
    });
    writeIni(m_files.placement, [this](QSettings &file) {
        file.setValue(GeometryKey, m_window->saveGeometry());
        for (const THandler &save : m_save)
            save(file);
        file.setValue(ActivePageKey, m_pages ? m_pages->currentIndex() : 0);
    });
    TSettings version(m_files.version);
    version.writeValue(QStringLiteral("General"), QStringLiteral("Version"), m_files.layoutVersion);
    version.save();
}
