#pragma once

#include "ui/editors/FrmBase.h"

#include <QIcon>

class QLabel;
class QStackedWidget;
class QTreeWidget;
class QWidget;
class TOvAppPropertiesMng;
class TOvDialogs;

// An options dialog: a tree of pages on the left, the chosen page's name above the pages, Ok
// and Cancel. It edits the settings object directly and saves it on Ok; Ok is enabled only once
// something changed. Descendants add their pages and load, save and validate the fields.
class TFrmBaseOptions : public TFrmBase
{
    Q_OBJECT

public:
    TFrmBaseOptions(TOvAppPropertiesMng &settings, TOvDialogs &dialogs, QWidget *parent = nullptr);
    ~TFrmBaseOptions() override;

    TOvAppPropertiesMng &settings() const { return m_settings; }
    bool changed() const { return m_changed; }
    QTreeWidget *pageTree() const { return m_tree; }
    QLabel *captionLabel() const { return m_caption; }
    QStackedWidget *pages() const { return m_pages; }
    // Shows the page of a tree node by its index.
    void showPage(int index);
    int currentPage() const;

    // Loads the fields from the settings object; the dialog is then unchanged.
    void load();

    // Virtual operations -----------------------------------------------------------------------
    virtual void loadOptions(TOvAppPropertiesMng &settings) { Q_UNUSED(settings); }
    virtual void saveOptions(TOvAppPropertiesMng &settings) { Q_UNUSED(settings); }
    virtual void validateOptions(bool &valid, QString &message)
    {
        valid = true;
        message.clear();
    }

    void executeOk() override;
    void updateOk() override;

protected:
    // Adds a page with its tree node; the node's index is the page's.
    int addPage(const QString &name, QWidget *page, const QIcon &icon = {});
    // Any change of a field of the widget (check, spin, combo, line edit, its children too)
    // marks the dialog changed.
    void watchChanges(QWidget *widget);
    void setChanged();
    TOvDialogs &dialogs() const { return m_dialogs; }

private:
    TOvAppPropertiesMng &m_settings;
    TOvDialogs &m_dialogs;
    QTreeWidget *m_tree = nullptr;
    QLabel *m_caption = nullptr;
    QStackedWidget *m_pages = nullptr;
    bool m_changed = false;
    bool m_loading = false;
};
