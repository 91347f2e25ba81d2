#include "widgets/grid/OvRowSource.h"

#include "widgets/grid/OvValueFormat.h"

int TOvRowSource::fieldIndex(const QString &name) const
{
    const QList<TOvFieldInfo> list = fields();
    for (int i = 0; i < list.size(); ++i) {
        if (list[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int TOvRowSource::findKey(const QVariant &key)
{
    const int keyField = fieldIndex(keyFieldName());
    if (keyField < 0 || !isOpen() || !key.isValid())
        return -1;
    for (int row = 0;; ++row) {
        if (row >= fetchedCount() && !fetchUpTo(row))
            return -1;
        if (OvValues::compare(value(row, keyField), key) == 0)
            return row;
    }
}
