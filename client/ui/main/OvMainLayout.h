#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

class QMainWindow;
class QSettings;
class QTabWidget;
class QToolBar;

// The main window's layout on disk, in the settings' Dsk folder:
//  - the placement file "FrmMain.dsk": the window geometry, "General"/"ActivePageIndex" and
//    whatever the view controllers keep there;
//  - the docking file: the dock arrangement of the window and of each page (saveState blobs);
//  - the toolbar file: the visibility of every bar;
//  - the version file: "General"/"Version", the layout version the files were written with.
// A saved layout of an older version is thrown away; one that is damaged gives the designed
// layout back.
class TOvMainLayout
{
public:
    struct TFiles
    {
        QString placement;
        QString panels;
        QString toolbars;
        QString version;
        int layoutVersion = 0;
    };
    using THandler = std::function<void(QSettings &placement)>;

    TOvMainLayout(QMainWindow *window, QList<QMainWindow *> pageWindows, QTabWidget *pages,
                  QList<QToolBar *> toolBars);

    void setFiles(const TFiles &files) { m_files = files; }
    const TFiles &files() const { return m_files; }
    bool hasFiles() const { return !m_files.placement.isEmpty(); }

    // Remembers the designed arrangement, to go back to when a saved one cannot be used.
    void captureDesigned();
    // Applies the designed arrangement again.
    void applyDesigned();

    void addParticipant(THandler save, THandler restore);

    // Applies the saved layout once; false (and the designed layout) when there is none to use.
    bool restore();
    bool restored() const { return m_restoreTried; }
    // Writes all four files. Throws TOvError when one cannot be written.
    void save() const;

    // "General"/"ActivePageIndex" of the placement file; 0 when missing or not a page.
    int storedActivePage() const;
    // The version stored in the version file, -1 when none.
    int storedVersion() const;

private:
    struct TState
    {
        QByteArray window;
        QList<QByteArray> pages;
        QList<bool> toolBarsVisible;
    };
    TState currentState() const;
    bool applyState(const TState &state);
    void resetFiles() const;

    QMainWindow *m_window;
    QList<QMainWindow *> m_pageWindows;
    QTabWidget *m_pages;
    QList<QToolBar *> m_toolBars;
    TFiles m_files;
    TState m_designed;
    QList<THandler> m_save;
    QList<THandler> m_restore;
    bool m_restoreTried = false;
};
