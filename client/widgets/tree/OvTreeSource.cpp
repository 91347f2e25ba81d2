#include "widgets/tree/OvTreeSource.h"

int TOvTreeSource::fieldIndex(const QString &name) const
{
    const QList<TOvFieldInfo> list = fields();
    for (int i = 0; i < list.size(); ++i) {
        if (list[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool TOvTreeSource::mayHaveChildren(const TRow &row) const
{
    Q_UNUSED(row);
    return true;
}

QVariantList TOvTreeSource::summaries(const QList<TOvSummaryRequest> &requests)
{
    return QVariantList(requests.size());
}
