#include "ui/tasks/TreeViewCtrl.h"

#include "domain/notify/NotifyLogCtrl.h"
#include "ui/tasks/TaskColumns.h"
#include "widgets/tree/OvTreeList.h"

TOvTreeViewCtrl::TOvTreeViewCtrl(QObject *parent) : TOvBaseTaskTreeViewCtrl(parent)
{
    setObjectName(QStringLiteral("TreeViewCtrl"));
    for (int code : {28, 29, 30, 31})
        unsubscribe(code);
}

void TOvTreeViewCtrl::widgetAttached()
{
    TOvTreeList *t = tree();
    if (!t)
        return;
    OvTaskColumns::TOptions options;
    options.tree = true;
    options.statuses = statusManager();
    TNotifyLogCtrl *log = changeLog();
    if (log)
        options.durationText = [log](double days) { return log->durationText(days); };
    t->beginUpdate();
    t->setColumns(OvTaskColumns::build(options));
    t->setPreviewField(QStringLiteral("NOTE"));
    t->setPreviewMaxLines(20);
    t->setPreviewRichText(!noteAsPlainText());
    // Fitted to the view as the task list is, so that nothing scrolls sideways on a small screen;
    // a saved layout brings the user's own choice back.
    t->setColumnAutoWidth(true);
    t->setSortColumns({{OvTaskColumns::columnName(true, QStringLiteral("FOLLOW")), Qt::AscendingOrder}});
    t->endUpdate();
}

void TOvTreeViewCtrl::customDrawTreeCell(const QVariantList &row, const TOvGridColumn &column,
                                         TOvCellStyle &style)
{
    if (treeRowValue(row, QStringLiteral("TASK_TYPE")).toInt() == OvTaskType::Group)
        style.bold = true;
    TOvBaseTaskTreeViewCtrl::customDrawTreeCell(row, column, style);
}

QString TOvTreeViewCtrl::getDisplayText(const TOvGridColumn &column, const QVariant &value,
                                        const QString &text)
{
    // Folders have no completion; the view gives null there, which must not read as 0 %.
    if ((column.fieldName == QLatin1String("COMPLETE") || column.fieldName == QLatin1String("DONE")) &&
        (!value.isValid() || value.isNull()))
        return {};
    return text;
}

bool TOvTreeViewCtrl::isManualSorting() const
{
    const TOvTreeList *t = tree();
    if (!t)
        return false;
    for (const TOvColumnSort &s : t->sortColumns()) {
        if (t->column(s.columnName).fieldName.compare(QLatin1String("FOLLOW"), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void TOvTreeViewCtrl::actionManualSortingExecute()
{
    TOvTreeList *t = tree();
    if (!t)
        return;
    const QString follow = t->columnOfField(QStringLiteral("FOLLOW"));
    if (follow.isEmpty())
        return;
    if (!isManualSorting()) {
        m_rememberedSort = t->sortColumns();
        t->clearSorting();
        t->setSortColumns({{follow, Qt::AscendingOrder}});
    } else {
        t->clearSorting();
        if (!m_rememberedSort.isEmpty())
            t->setSortColumns(m_rememberedSort);
        else
            t->setSortColumns({{t->columnOfField(QStringLiteral("NAME")), Qt::AscendingOrder}});
    }
}

void TOvTreeViewCtrl::actionManualSortingUpdate(TOvCommandState &state)
{
    state.enabled = dataSet() != nullptr;
    state.checked = isManualSorting();
}

void TOvTreeViewCtrl::actionExpandAllUpdate(TOvCommandState &state)
{
    state.enabled = tree() != nullptr;
}

void TOvTreeViewCtrl::actionCollapseAllUpdate(TOvCommandState &state)
{
    state.enabled = tree() != nullptr;
}
