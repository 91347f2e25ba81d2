#pragma once

#include "widgets/propertygrid/OvPropertyGrid.h"

#include <QObject>
#include <QPointer>

#include <array>

class QSettings;
class TFrmMain;
class TORPFilterCtrl;

// Puts a filter grid into each of the three filter panels of the main window and hands the
// filter controller the grid, picker, "Save As..." menu and commands of the task page in
// front; other pages get none.
class TOvFilterPanelBinding : public QObject
{
    Q_OBJECT
public:
    static constexpr int PageCount = 3;

    TOvFilterPanelBinding(TFrmMain &window, TORPFilterCtrl &ctrl, QObject *parent = nullptr);

    TOvPropertyGrid *grid(int page) const;
    // Binds the page's panel (-1 or another page unbinds).
    void bindPage(int page);
    int boundPage() const { return m_boundPage; }

    // The grids' fold state and caption width, one section per grid.
    void saveLayout(QSettings &settings) const;
    void restoreLayout(QSettings &settings);

private:
    TFrmMain &m_window;
    TORPFilterCtrl &m_ctrl;
    std::array<QPointer<TOvPropertyGrid>, PageCount> m_grids;
    int m_boundPage = -1;
};
