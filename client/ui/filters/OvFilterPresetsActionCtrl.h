#pragma once

#include <QAction>
#include <QComboBox>
#include <QHash>
#include <QMenu>
#include <QObject>
#include <QPointer>

#include <functional>

class TOvDialogs;
class TOvFilterManager;

// The presets picker, the filter commands and the "Save As..." menu of a filter panel.
class TOvFilterPresetsActionCtrl : public QObject
{
    Q_OBJECT
public:
    enum TCode
    {
        CodeApply = 1,
        CodeClear = 2,
        CodeNew = 3,
        CodeDelete = 4,
        CodeSaveAs = 5,
        CodeAutomatic = 7
    };
    static const QString ReplaceQuestion;
    static const QString CurrentText;
    // Asks for the name of a new preset; empty when the user cancels.
    using TNameAsker = std::function<QString(QWidget *parent)>;

    explicit TOvFilterPresetsActionCtrl(QObject *parent = nullptr);

    void setManager(TOvFilterManager *manager);
    void setDialogs(TOvDialogs *dialogs) { m_dialogs = dialogs; }
    void setNameAsker(TNameAsker asker) { m_nameAsker = std::move(asker); }
    void setPicker(QComboBox *picker);
    void setSaveAsMenu(QMenu *menu);
    void setAction(int code, QAction *action);
    QComboBox *picker() const { return m_picker; }
    QMenu *saveAsMenu() const { return m_menu; }

    // The picker's items and selection from the manager (selecting applies nothing).
    void refresh();
    void updateActions();
    int selectedPreset() const;

    void apply();
    void clear();
    void newPreset();
    void deletePreset();
    void toggleAutomatic();
    void replacePreset(int index);
    // The "Save As..." menu's preset entries, as it shows them when it opens.
    void fillSaveAsMenu();

    // The standard name dialog: "Enter name of new filter", "Name:", "New Filter".
    static QString askName(QWidget *parent);

private:
    bool hasCondition() const;

    TOvFilterManager *m_manager = nullptr;
    TOvDialogs *m_dialogs = nullptr;
    TNameAsker m_nameAsker;
    QPointer<QComboBox> m_picker;
    QPointer<QMenu> m_menu;
    QHash<int, QPointer<QAction>> m_actions;
    QList<QMetaObject::Connection> m_actionConnections;
    bool m_refreshing = false;
};
