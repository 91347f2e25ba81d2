#include "OvStatusEdit.h"

#include "FbQuery.h"
#include "FbTransaction.h"
#include "OvBitmap.h"
#include "OvError.h"
#include "OvWorkflow.h"
#include "SQLQueryData.h"

namespace {
const QString InvalidValueText = QStringLiteral("Invalid value");
const QString InvalidRangeText = QStringLiteral("Invalid range");

QVariant column(const QVariantMap &row, const char *name)
{
    const QString key = QString::fromLatin1(name);
    for (auto it = row.begin(); it != row.end(); ++it) {
        if (it.key().compare(key, Qt::CaseInsensitive) == 0)
            return it.value();
    }
    return {};
}

bool isPercent(int value)
{
    return value >= 0 && value <= 100;
}

QList<qint64> unused(TFbTransaction &transaction, const QString &sql, const QList<qint64> &ids, bool *dropped)
{
    if (!transaction.isActive())
        transaction.start();
    QList<qint64> result;
    bool any = false;
    TFbQuery query(transaction);
    query.prepare(sql);
    for (qint64 id : ids) {
        query.setParam(QStringLiteral("ids"), id);
        query.execute();
        const qint64 uses = query.next() ? query.value(0).toLongLong() : 0;
        query.close();
        if (uses > 0)
            any = true;
        else
            result.append(id);
    }
    if (dropped)
        *dropped = any;
    return result;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// TOvStatusEditData

TOvStatusEditData::TOvStatusEditData() : Color(TOvStatusData::WindowTextColor)
{
}

TOvStatusEditData TOvStatusEditData::ForNew(qint64 groupId)
{
    TOvStatusEditData data;
    data.GroupId = groupId;
    return data;
}

TOvStatusEditData TOvStatusEditData::FromRecord(const QVariantMap &row)
{
    TOvStatusEditData data;
    data.Name = column(row, "name").toString();
    data.CompleteRelated = column(row, "is_complete_related").toInt() == 1;
    const int min = column(row, "complete_min").toInt();
    const int max = column(row, "complete_max").toInt();
    data.StrongValue = min;
    data.RangeMin = min;
    data.RangeMax = max;
    data.StrongValueChosen = min == max;
    data.IsActive = column(row, "is_active").toInt() == 1;
    data.DraftMode = column(row, "is_draft_mode").toInt();
    data.OcxmlStatus = column(row, "ocxml_status").toInt();
    const QVariant color = column(row, "color");
    data.Color = color.isValid() ? quint32(color.toInt()) : TOvStatusData::NoColor;
    data.Bitmap = OvBitmap::FromBmp(column(row, "bitmap").toByteArray());
    const QVariant group = column(row, "id_status_group");
    data.GroupId = group.isValid() ? group.toLongLong() : -1;
    return data;
}

TOvStatusEditData TOvStatusEditData::Load(TFbTransaction &transaction, qint64 id)
{
    if (!transaction.isActive())
        transaction.start();
    TFbQuery query(transaction);
    query.execute(QStringLiteral("select * from statuses where id=:id"), {{"id", id}});
    if (!query.next())
        throw TOvError(QStringLiteral("The status %1 does not exist any more.").arg(id));
    QVariantMap row;
    for (int i = 0; i < query.fieldCount(); ++i)
        row.insert(query.fieldName(i), query.value(i));
    return FromRecord(row);
}

TOvCheck TOvStatusEditData::Validate() const
{
    if (Name.trimmed().isEmpty())
        return TOvCheck{TOvCheck::Fill(QStringLiteral("Name")).Message, QStringLiteral("eName")};
    if (CompleteRelated && StrongValueChosen && !isPercent(StrongValue))
        return TOvCheck{InvalidValueText, QStringLiteral("eStrongValue")};
    if (CompleteRelated && !StrongValueChosen) {
        if (!isPercent(RangeMin))
            return TOvCheck{InvalidValueText, QStringLiteral("eRangeMin")};
        if (!isPercent(RangeMax))
            return TOvCheck{InvalidValueText, QStringLiteral("eRangeMax")};
        if (RangeMin >= RangeMax)
            return TOvCheck{InvalidRangeText, QStringLiteral("eRangeMin")};
    }
    if (!OvBitmap::IsSmall(Bitmap))
        return TOvCheck{OvBitmap::SizeMessage(), QStringLiteral("eBitmap")};
    return {};
}

void TOvStatusEditData::FillBuilder(TSQLBuilder &builder) const
{
    builder.SetString(QStringLiteral("name"), Name);
    builder.SetInteger(QStringLiteral("is_complete_related"), CompleteRelated ? 1 : 0);
    builder.SetInteger(QStringLiteral("is_active"), IsActive ? 1 : 0);
    builder.SetInteger(QStringLiteral("complete_min"), SavedCompleteMin());
    builder.SetInteger(QStringLiteral("complete_max"), SavedCompleteMax());
    builder.SetInteger(QStringLiteral("is_draft_mode"), DraftMode == 1 ? 1 : 0);
    builder.SetInteger(QStringLiteral("OCXML_STATUS"), OcxmlStatus);
    if (Color == TOvStatusData::NoColor)
        builder.SetNull(QStringLiteral("color"));
    else
        builder.SetInteger(QStringLiteral("color"), qint32(Color));
    builder.SetValue(QStringLiteral("id_status_group"), QVariant(GroupId));
}

void TOvStatusEditData::SaveBitmap(TFbTransaction &transaction, qint64 id, const QImage &bitmap)
{
    TFbQuery query(transaction);
    query.execute(QStringLiteral("update statuses set bitmap = :bitmap where id=") + QString::number(id),
                  {{"bitmap", OvBitmap::ToBmp(bitmap)}});
}

// ---------------------------------------------------------------------------------------------
// TOvWorkflowEditData

const QString TOvWorkflowEditData::KeepOneActiveText =
    QStringLiteral("You have to keep at least one workflow active.");

TOvWorkflowEditData TOvWorkflowEditData::FromRecord(const QVariantMap &row)
{
    TOvWorkflowEditData data;
    data.Name = column(row, "name").toString();
    data.IsActive = column(row, "is_active").toInt() == 1;
    return data;
}

TOvCheck TOvWorkflowEditData::Validate(TFbTransaction &transaction, qint64 id) const
{
    if (Name.trimmed().isEmpty())
        return TOvCheck{TOvCheck::Fill(QStringLiteral("Name")).Message, QStringLiteral("eName")};
    if (id > 0 && !IsActive) {
        if (!transaction.isActive())
            transaction.start();
        const qint64 others =
            TFbQuery::scalar(
                transaction,
                QStringLiteral("select count(*) from status_groups where (is_active = 1) and id<>") +
                    QString::number(id))
                .toLongLong();
        if (others == 0)
            return TOvCheck{KeepOneActiveText, QStringLiteral("eActive")};
    }
    return {};
}

void TOvWorkflowEditData::FillBuilder(TSQLBuilder &builder) const
{
    builder.SetString(QStringLiteral("name"), Name);
    builder.SetInteger(QStringLiteral("is_active"), IsActive ? 1 : 0);
}

// ---------------------------------------------------------------------------------------------
// TOvWorkflowDeleteCheck

const QString TOvWorkflowDeleteCheck::StatusesKeptText =
    QStringLiteral("Some selected status haven't deleted.");
const QString TOvWorkflowDeleteCheck::WorkflowsKeptText =
    QStringLiteral("Some selected workflow haven't deleted.");

QList<qint64> TOvWorkflowDeleteCheck::DeletableStatuses(TFbTransaction &transaction, const QList<qint64> &ids,
                                                        bool *dropped)
{
    return unused(transaction, QStringLiteral("select count(*) from tasks where id_status=:ids"), ids,
                  dropped);
}

QList<qint64> TOvWorkflowDeleteCheck::DeletableWorkflows(TFbTransaction &transaction,
                                                         const QList<qint64> &ids, bool *dropped)
{
    return unused(transaction,
                  QStringLiteral("select count(*) from tasks where id_status in (select S.id from statuses S "
                                 "where S.id_status_group = :ids)"),
                  ids, dropped);
}
