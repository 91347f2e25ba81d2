#include "domain/workflow/OvStatusEditData.h"

#include "domain/common/OvBitmap.h"
#include "domain/sql/SQLQueryData.h"
#include "domain/workflow/OvWorkflow.h"
#include "fb/FbQuery.h"
#include "fb/FbTransaction.h"
#include "shared/OvError.h"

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

TOvStatusEditData::TOvStatusEditData() : color(TOvStatusData::WindowTextColor)
{
}

TOvStatusEditData TOvStatusEditData::forNew(qint64 groupId)
{
    TOvStatusEditData data;
    data.groupId = groupId;
    return data;
}

TOvStatusEditData TOvStatusEditData::fromRecord(const QVariantMap &row)
{
    TOvStatusEditData data;
    data.name = column(row, "name").toString();
    data.completeRelated = column(row, "is_complete_related").toInt() == 1;
    const int min = column(row, "complete_min").toInt();
    const int max = column(row, "complete_max").toInt();
    data.strongValue = min;
    data.rangeMin = min;
    data.rangeMax = max;
    data.strongValueChosen = min == max;
    data.isActive = column(row, "is_active").toInt() == 1;
    data.draftMode = column(row, "is_draft_mode").toInt();
    data.ocxmlStatus = column(row, "ocxml_status").toInt();
    const QVariant color = column(row, "color");
    data.color = color.isValid() ? quint32(color.toInt()) : TOvStatusData::NoColor;
    data.bitmap = OvBitmap::fromBmp(column(row, "bitmap").toByteArray());
    const QVariant group = column(row, "id_status_group");
    data.groupId = group.isValid() ? group.toLongLong() : -1;
    return data;
}

TOvStatusEditData TOvStatusEditData::load(TFbTransaction &transaction, qint64 id)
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
    return fromRecord(row);
}

TOvCheck TOvStatusEditData::validate() const
{
    if (name.trimmed().isEmpty())
        return TOvCheck{TOvCheck::fill(QStringLiteral("Name")).message, QStringLiteral("eName")};
    if (completeRelated && strongValueChosen && !isPercent(strongValue))
        return TOvCheck{InvalidValueText, QStringLiteral("eStrongValue")};
    if (completeRelated && !strongValueChosen) {
        if (!isPercent(rangeMin))
            return TOvCheck{InvalidValueText, QStringLiteral("eRangeMin")};
        if (!isPercent(rangeMax))
            return TOvCheck{InvalidValueText, QStringLiteral("eRangeMax")};
        if (rangeMin >= rangeMax)
            return TOvCheck{InvalidRangeText, QStringLiteral("eRangeMin")};
    }
    if (!OvBitmap::isSmall(bitmap))
        return TOvCheck{OvBitmap::sizeMessage(), QStringLiteral("eBitmap")};
    return {};
}

void TOvStatusEditData::fillBuilder(TSQLBuilder &builder) const
{
    builder.setString(QStringLiteral("name"), name);
    builder.setInteger(QStringLiteral("is_complete_related"), completeRelated ? 1 : 0);
    builder.setInteger(QStringLiteral("is_active"), isActive ? 1 : 0);
    builder.setInteger(QStringLiteral("complete_min"), savedCompleteMin());
    builder.setInteger(QStringLiteral("complete_max"), savedCompleteMax());
    builder.setInteger(QStringLiteral("is_draft_mode"), draftMode == 1 ? 1 : 0);
    builder.setInteger(QStringLiteral("OCXML_STATUS"), ocxmlStatus);
    if (color == TOvStatusData::NoColor)
        builder.setNull(QStringLiteral("color"));
    else
        builder.setInteger(QStringLiteral("color"), qint32(color));
    builder.setValue(QStringLiteral("id_status_group"), QVariant(groupId));
}

void TOvStatusEditData::saveBitmap(TFbTransaction &transaction, qint64 id, const QImage &bitmap)
{
    TFbQuery query(transaction);
    query.execute(QStringLiteral("update statuses set bitmap = :bitmap where id=") + QString::number(id),
                  {{"bitmap", OvBitmap::toBmp(bitmap)}});
}

// ---------------------------------------------------------------------------------------------
// TOvWorkflowEditData

const QString TOvWorkflowEditData::KeepOneActiveText =
    QStringLiteral("You have to keep at least one workflow active.");

TOvWorkflowEditData TOvWorkflowEditData::fromRecord(const QVariantMap &row)
{
    TOvWorkflowEditData data;
    data.name = column(row, "name").toString();
    data.isActive = column(row, "is_active").toInt() == 1;
    return data;
}

TOvCheck TOvWorkflowEditData::validate(TFbTransaction &transaction, qint64 id) const
{
    if (name.trimmed().isEmpty())
        return TOvCheck{TOvCheck::fill(QStringLiteral("Name")).message, QStringLiteral("eName")};
    if (id > 0 && !isActive) {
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

void TOvWorkflowEditData::fillBuilder(TSQLBuilder &builder) const
{
    builder.setString(QStringLiteral("name"), name);
    builder.setInteger(QStringLiteral("is_active"), isActive ? 1 : 0);
}

// ---------------------------------------------------------------------------------------------
// TOvWorkflowDeleteCheck

const QString TOvWorkflowDeleteCheck::StatusesKeptText =
    QStringLiteral("Some selected status haven't deleted.");
const QString TOvWorkflowDeleteCheck::WorkflowsKeptText =
    QStringLiteral("Some selected workflow haven't deleted.");

QList<qint64> TOvWorkflowDeleteCheck::deletableStatuses(TFbTransaction &transaction, const QList<qint64> &ids,
                                                        bool *dropped)
{
    return unused(transaction, QStringLiteral("select count(*) from tasks where id_status=:ids"), ids,
                  dropped);
}

QList<qint64> TOvWorkflowDeleteCheck::deletableWorkflows(TFbTransaction &transaction,
                                                         const QList<qint64> &ids, bool *dropped)
{
    return unused(transaction,
                  QStringLiteral("select count(*) from tasks where id_status in (select S.id from statuses S "
                                 "where S.id_status_group = :ids)"),
                  ids, dropped);
}
