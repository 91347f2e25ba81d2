#pragma once

#include <QList>

// One command of the client: its action name, caption, hint, shortcut, Breeze icon and the
// command code under which a view controller serves it (0 for the window's own commands and
// for the actions bound by name).
struct TOvActionDef
{
    enum TFlag
    {
        NoFlag = 0,
        // Served by the main window itself.
        Window = 1,
        Checkable = 2,
        // Checked when created.
        Checked = 4,
        // One of the calendar's five view modes (a radio group).
        CalendarViewMode = 8,
    };

    const char *name;
    const char *caption;
    const char *hint;
    const char *shortcut; // portable text of QKeySequence, empty for none
    const char *icon;     // icon theme name, empty for none
    int code;
    int flags = NoFlag;
    int tag = 0; // the minutes of a time scale
};

// Every command of the client, in the order of the catalogue.
class TOvMainActionCatalogue
{
public:
    static const QList<TOvActionDef> &all();
    // nullptr for an unknown name.
    static const TOvActionDef *find(const char *name);
};
