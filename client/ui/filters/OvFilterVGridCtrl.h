#pragma once

#include "ui/filters/OvFilterVGridEditorCtrl.h"
#include "widgets/propertygrid/OvPropertyGrid.h"

#include <QHash>
#include <QObject>
#include <QPointer>

class TCFManager;
class TOvFilterManager;

class TOvFilterVGridEditorCtrlFactory_Concrete;

// Binds a filter panel's property grid to the work filter: every row with a tag edits the
// condition its tag names, through an editor controller per condition name.
class TOvFilterVGridCtrl : public QObject
{
    Q_OBJECT
public:
    static const QString CustomFieldCategory; // the row name's tail of the "Custom Fields" row

    explicit TOvFilterVGridCtrl(QObject *parent = nullptr);

    // The rows every filter panel has, named after the grid's objectName.
    static void buildRows(TOvPropertyGrid &grid);

    void setManager(TOvFilterManager *manager) { m_manager = manager; }
    void setCustomFieldManager(TCFManager *manager) { m_customFields = manager; }
    void setEditorFactory(TOvFilterVGridEditorCtrlFactory_Concrete *factory) { m_factory = factory; }
    void setPopupRunner(TOvFilterPopupRunner runner) { m_popupRunner = std::move(runner); }
    // Attaching builds the rows when the grid has none and loads it; none detaches.
    void setGrid(TOvPropertyGrid *grid);
    TOvPropertyGrid *grid() const { return m_grid; }

    // Before a row's pop-up opens (fills its lists).
    std::function<void(TOvFilterVGridEditorCtrl &editor)> onPrepareEditor;

    void loadFromFilter();
    void saveToFilter();
    // Opens the named row's pop-up as its button does; true when the filter changed.
    bool openRowEditor(const QString &rowName, QWidget *anchor = nullptr);
    void rebuildCustomFieldRows();

    // The condition a row edits: the kind name of its tag, "Condition_CFID_<id>" for tag 1000;
    // empty for rows that edit nothing.
    QString conditionNameOf(const QString &rowName) const;
    TOvFilterVGridEditorCtrl *editorFor(const QString &conditionName);

signals:
    // The rows were written into the work filter (its modified flag is up to date now).
    void filterWritten();

private:
    QStringList editorRows() const;

    TOvFilterManager *m_manager = nullptr;
    TCFManager *m_customFields = nullptr;
    TOvFilterVGridEditorCtrlFactory_Concrete *m_factory = nullptr;
    TOvFilterPopupRunner m_popupRunner;
    QPointer<TOvPropertyGrid> m_grid;
    QMetaObject::Connection m_valueConnection;
    QHash<QString, TOvFilterVGridEditorCtrl *> m_editors; // upper-cased condition name
    bool m_loading = false;
};
