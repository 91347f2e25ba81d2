#include "widgets/export/OvExportTable.h"

#include "data/rtf/OvRtf.h"

#include <QAbstractItemModel>
#include <QHeaderView>

namespace {
void addRows(QAbstractItemModel &model, const QModelIndex &parent, const QList<int> &sections, int level,
             bool withPreview, QList<TOvExportRow> &rows)
{
    while (model.canFetchMore(parent))
        model.fetchMore(parent);
    const int count = model.rowCount(parent);
    for (int r = 0; r < count; ++r) {
        const QModelIndex first = model.index(r, 0, parent);
        TOvExportRow row;
        row.kind = TOvRowKind(first.data(OvRoles::RowKind).toInt());
        row.level = level;
        if (row.kind == TOvRowKind::Group) {
            row.text = first.data(Qt::DisplayRole).toString();
        } else {
            for (int section : sections) {
                const QModelIndex cell = model.index(r, section, parent);
                row.cells.append(row.kind == TOvRowKind::Data ? cell.data(OvRoles::ExportText).toString()
                                                              : cell.data(Qt::DisplayRole).toString());
                row.values.append(row.kind == TOvRowKind::Data ? cell.data(OvRoles::Value) : QVariant());
            }
            if (withPreview && row.kind == TOvRowKind::Data) {
                const QVariant raw = first.data(OvRoles::Preview);
                const QByteArray bytes =
                    raw.typeId() == QMetaType::QByteArray ? raw.toByteArray() : raw.toString().toUtf8();
                row.preview = TOvRtfReader::isRtf(bytes) ? TOvRtfReader::plainText(bytes).trimmed()
                                                         : raw.toString().trimmed();
            }
            if (const QVariant style = first.data(OvRoles::CellStyle); style.isValid())
                row.bold = style.value<TOvCellStyle>().bold;
        }
        rows.append(row);
        if (model.hasChildren(first))
            addRows(model, first, sections, level + 1, withPreview, rows);
    }
}
} // namespace

TOvExportTable TOvExportTable::fromModel(TOvViewModel &model, const QHeaderView &header, bool withPreview)
{
    TOvExportTable table;
    QList<int> sections;
    for (int visual = 0; visual < header.count(); ++visual) {
        const int logical = header.logicalIndex(visual);
        if (header.isSectionHidden(logical))
            continue;
        sections.append(logical);
        TOvExportColumn column;
        column.caption = model.headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString();
        column.width = header.sectionSize(logical);
        const TOvGridColumn &definition = model.columns().at(logical);
        column.alignment = definition.alignment;
        column.kind = definition.kind;
        table.columns.append(column);
    }
    addRows(model, {}, sections, 0, withPreview, table.rows);
    return table;
}
