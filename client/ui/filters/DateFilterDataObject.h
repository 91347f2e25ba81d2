#pragma once

#include "ui/editors/OvDataObject.h"

#include <QDate>
#include <QString>
#include <QStringList>

// What the date pop-up edits: no condition, a period relative to today, one date with an
// operator, or a range; and whether tasks without dates are shown.
class TOvDateFilterDataObject : public IOvDataObjectToString
{
public:
    enum TMode
    {
        None = 0,
        Relative = 1,
        OneDate = 2,
        Range = 3
    };
    static constexpr int RelativeCount = 12;
    static constexpr int OperatorCount = 6;

    TOvDateFilterDataObject();

    // "Yesterday", "Today", ... in the order the pop-up lists them, and their range kinds.
    static const QStringList &relativeTexts();
    static int relativeKind(int index);
    // The index of a range kind 1..12, -1 for others.
    static int relativeIndexOfKind(int kind);
    // "equal", "doesn't equal", "less", "less or equal", "greater", "greater or equal".
    static const QStringList &operatorTexts();

    int mode = None;
    int relativeIndex = 1;
    int operatorIndex = 0;
    QDate oneDate;
    QDate beginDate;
    QDate endDate;
    bool showEmpty = false;
    bool showEmptyVisible = true;

    // The range kind the object stands for (0 for none).
    int dateRangeKind() const;
    QString dataObjectToString() const override;
};

// The date pop-up of the task span and due date: also the scope the dates apply to.
class TOvDateFilterDataObject_Date3 : public TOvDateFilterDataObject
{
public:
    // "Apply to task range and due date", "Apply to due date only", "Apply to task range only".
    static const QStringList &scopeTexts();
    int scope = 0;
    QString dataObjectToString() const override;
};
