#pragma once

#include <QObject>
#include <QPointer>

class QAction;
class QTableView;
class TTableCheckData;

// Binds a check list to a table view: a narrow check column, the texts stretched, Space toggles
// the focused row, and the context menu offers "Check All" and "Uncheck All".
class TTableCheckController : public QObject
{
    Q_OBJECT

public:
    TTableCheckController(TTableCheckData &data, QTableView &view, QObject *parent = nullptr);

    TTableCheckData &data() const { return m_data; }
    QTableView &view() const { return m_view; }
    QAction *checkAllAction() const { return m_checkAll; }
    QAction *uncheckAllAction() const { return m_uncheckAll; }

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TTableCheckData &m_data;
    QTableView &m_view;
    QAction *m_checkAll = nullptr;
    QAction *m_uncheckAll = nullptr;
};
