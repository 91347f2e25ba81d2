#pragma once

#include <QDialog>

class QListWidget;
class QListWidgetItem;
class TOvViewCore;

// The column chooser: one check box per column that may be customised, checked while the
// column is shown; a change applies at once.
class TOvColumnChooser : public QDialog
{
    Q_OBJECT
public:
    explicit TOvColumnChooser(TOvViewCore *core, QWidget *parent = nullptr);
    // Reads the columns again (after a change made elsewhere).
    void reload();
    QListWidget *list() const { return m_list; }

private:
    void itemChanged(QListWidgetItem *item);

    TOvViewCore *m_core;
    QListWidget *m_list;
    bool m_loading = false;
};
