#pragma once

#include "OvCheck.h"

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
    QString Name;
    bool CompleteRelated = true;
    bool StrongValueChosen = false;
    int StrongValue = 0;
    int RangeMin = 1;
    int RangeMax = 99;
    bool IsActive = true;
    int OcxmlStatus = 0;
    int DraftMode = 0; // 1 "Off", 0 "On"
    quint32 Color;
    QImage Bitmap;
    // The workflow handed in by the workflow editor, -1 for none.
    qint64 GroupId = -1;

    TOvStatusEditData();

    // A new status of the workflow: Complete, Range 1 to 99, active, notifications on, the
    // window-text colour, no picture.
    static TOvStatusEditData ForNew(qint64 groupId);
    // The dialog's fields from a row of STATUSES (column names in any case). A minimum equal to
    // the maximum shows as a strong value.
    static TOvStatusEditData FromRecord(const QVariantMap &row);
    // Reads the row; throws TOvError when there is none.
    static TOvStatusEditData Load(TFbTransaction &transaction, qint64 id);

    bool RadiosEnabled() const { return CompleteRelated; }
    bool StrongValueEnabled() const { return RadiosEnabled() && StrongValueChosen; }
    bool RangeEnabled() const { return RadiosEnabled() && !StrongValueChosen; }

    // In order: a name, a valid strong value or range (when tied to completion), a picture of
    // at most 16 x 16 pixels. Controls: "eName", "eStrongValue", "eRangeMin", "eRangeMax",
    // "eBitmap".
    TOvCheck Validate() const;

    int SavedCompleteMin() const { return StrongValueChosen ? StrongValue : RangeMin; }
    int SavedCompleteMax() const { return StrongValueChosen ? StrongValue : RangeMax; }
    // The row's columns for the record editor's statement.
    void FillBuilder(TSQLBuilder &builder) const;
    // Stores the picture of the row in BMP form (an empty picture as an empty stream), in the
    // transaction of the row's statement.
    static void SaveBitmap(TFbTransaction &transaction, qint64 id, const QImage &bitmap);
};

// What the workflow dialog edits.
class TOvWorkflowEditData
{
public:
    static const QString KeepOneActiveText;

    QString Name;
    bool IsActive = true;

    static TOvWorkflowEditData FromRecord(const QVariantMap &row);
    // A name; and an existing workflow (id > 0) that is made inactive must leave another active
    // one. Controls: "eName", "eActive".
    TOvCheck Validate(TFbTransaction &transaction, qint64 id) const;
    void FillBuilder(TSQLBuilder &builder) const;
};

// Statuses and workflows that tasks use are never deleted: the delete command drops them from
// the selection first and says so.
class TOvWorkflowDeleteCheck
{
public:
    static const QString StatusesKeptText;
    static const QString WorkflowsKeptText;

    // The ids no task uses; dropped tells whether any was left out.
    static QList<qint64> DeletableStatuses(TFbTransaction &transaction, const QList<qint64> &ids,
                                           bool *dropped);
    static QList<qint64> DeletableWorkflows(TFbTransaction &transaction, const QList<qint64> &ids,
                                            bool *dropped);
};
