#include "widgets/grid/OvGridColumn.h"

#include "widgets/grid/OvValueFormat.h"

QString TOvGridColumn::textOf(const QVariant &value) const
{
    for (const TOvGridValueItem &item : valueList) {
        if (OvValues::compare(item.value, value) == 0)
            return item.text;
    }
    if (value.typeId() == QMetaType::Bool || kind == TOvCellKind::Check)
        return OvValues::isBlank(value) ? QString()
                                        : (value.toInt() == 1 || value.toBool() ? QStringLiteral("True")
                                                                                : QStringLiteral("False"));
    if (displayText)
        return displayText(value);
    return OvValues::defaultText(groupByDate ? OvValues::datePart(value) : value);
}
