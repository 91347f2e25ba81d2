#pragma once

#include "domain/common/OvCheck.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QVariantMap>

class TFbTransaction;
class TSQLBuilder;

// What the status dialog edits: the values of one STATUSES row in the dialog's form (a strong
// value or a range), with the dialog's enabling rules and checks.
class TOvStatusEditData
{
public:
    QString name;
    bool completeRelated = true;
    bool strongValueChosen = false;
    int strongValue = 0;
    int rangeMin = 1;
    int rangeMax = 99;
    bool isActive = true;
    int ocxmlStatus = 0;
    int draftMode = 0; // 1 "Off", 0 "On"
    quint32 color;
    QImage bitmap;
    // The workflow handed in by the workflow editor, -1 for none.
    qint64 groupId = -1;

    TOvStatusEditData();

    // A new status of the workflow: Complete, Range 1 to 99, active, notifications on, the
    // window-text colour, no picture.
    static TOvStatusEditData forNew(qint64 groupId);
    // The dialog's fields from a row of STATUSES (column names in any case). A minimum equal to
    // the maximum shows as a strong value.
    static TOvStatusEditData fromRecord(const QVariantMap &row);
    // Reads the row; throws TOvError when there is none.
    static TOvStatusEditData load(TFbTransaction &transaction, qint64 id);

    bool radiosEnabled() const { return completeRelated; }
    bool strongValueEnabled() const { return radiosEnabled() && strongValueChosen; }
    bool rangeEnabled() const { return radiosEnabled() && !strongValueChosen; }

    // In order: a name, a valid strong value or range (when tied to completion), a picture of
    // at most 16 x 16 pixels. Controls: "eName", "eStrongValue", "eRangeMin", "eRangeMax",
    // "eBitmap".
    TOvCheck validate() const;

    int savedCompleteMin() const { return strongValueChosen ? strongValue : rangeMin; }
    int savedCompleteMax() const { return strongValueChosen ? strongValue : rangeMax; }
    // The row's columns for the record editor's statement.
    void fillBuilder(TSQLBuilder &builder) const;
    // Stores the picture of the row in BMP form (an empty picture as an empty stream), in the
    // transaction of the row's statement.
    static void saveBitmap(TFbTransaction &transaction, qint64 id, const QImage &bitmap);
};

// What the workflow dialog edits.
class TOvWorkflowEditData
{
public:
    static const QString KeepOneActiveText;

    QString name;
    bool isActive = true;

    static TOvWorkflowEditData fromRecord(const QVariantMap &row);
    // A name; and an existing workflow (id > 0) that is made inactive must leave another active
    // one. Controls: "eName", "eActive".
    TOvCheck validate(TFbTransaction &transaction, qint64 id) const;
    void fillBuilder(TSQLBuilder &builder) const;
};

// Statuses and workflows that tasks use are never deleted: the delete command drops them from
// the selection first and says so.
class TOvWorkflowDeleteCheck
{
public:
    static const QString StatusesKeptText;
    static const QString WorkflowsKeptText;

    // The ids no task uses; dropped tells whether any was left out.
    static QList<qint64> deletableStatuses(TFbTransaction &transaction, const QList<qint64> &ids,
                                           bool *dropped);
    static QList<qint64> deletableWorkflows(TFbTransaction &transaction, const QList<qint64> &ids,
                                            bool *dropped);
};
