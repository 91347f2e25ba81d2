#include "ui/tasks/TaskGridViewCtrl.h"

#include "domain/notify/NotifyLogCtrl.h"
#include "domain/workflow/OvWorkflow.h"
#include "ui/framework/GridViewCtrlHelper.h"
#include "ui/tasks/TaskColumns.h"
#include "widgets/grid/OvGridView.h"

#include <QApplication>
#include <QSettings>

namespace {
const QString FollowField = QStringLiteral("FOLLOW");
} // namespace

TOvTaskGridViewCtrl::TOvTaskGridViewCtrl(QObject *parent) : TOvBaseTaskViewCtrl(parent)
{
    setObjectName(QStringLiteral("TaskGridViewCtrl"));
    queryData().hardWhereItems().setValue(QStringLiteral("task_type"), QStringLiteral("task_type=2"));
    // Statuses sort in the order of their workflow.
    queryData().orderByFiledPairs().setValue(QStringLiteral("ID_STATUS"), QStringLiteral("STATUS_FOLLOW"));
    queryData().setOrderBy(QStringLiteral("follow"));
    for (int code : {28, 29, 30, 31})
        unsubscribe(code);
}

QWidget *TOvTaskGridViewCtrl::widgetControl() const
{
    return grid();
}

void TOvTaskGridViewCtrl::widgetAttached()
{
    TOvGridView *g = grid();
    if (!g)
        return;
    OvTaskColumns::TOptions options;
    options.statuses = statusManager();
    TNotifyLogCtrl *log = changeLog();
    if (log)
        options.durationText = [log](double days) { return log->durationText(days); };
    g->beginUpdate();
    g->setColumns(OvTaskColumns::build(options));
    g->setMultiSelect(true);
    g->setColumnAutoWidth(true);
    g->setFooterVisible(true);
    g->setGroupFootersVisible(true);
    g->setFilterBoxVisible(true);
    g->setPreviewField(QStringLiteral("NOTE"));
    g->setPreviewMaxLines(20);
    g->setPreviewRichText(!noteAsPlainText());
    g->setDragEnabled(true);
    const QString estimated = OvTaskColumns::columnName(false, QStringLiteral("ESTIMATED_TIME"));
    const QString actual = OvTaskColumns::columnName(false, QStringLiteral("ACTUAL_TIME"));
    const QString number = OvTaskColumns::columnName(false, QStringLiteral("TASK_NUMBER"));
    const QList<TOvGridSummary> summaries{
        {estimated, QStringLiteral("ESTIMATED_TIME"), TOvSummaryKind::Sum, {}, TOvGridSummary::GroupFooter},
        {actual, QStringLiteral("ACTUAL_TIME"), TOvSummaryKind::Sum, {}, TOvGridSummary::GroupFooter},
        {number, QStringLiteral("TASK_NUMBER"), TOvSummaryKind::Count, {}, TOvGridSummary::GroupFooter}};
    g->setFooterSummaries(summaries);
    // The group row tells how many tasks it holds.
    QList<TOvGridSummary> groupSummaries = summaries;
    groupSummaries.append(
        {number, QStringLiteral("TASK_NUMBER"), TOvSummaryKind::Count, {}, TOvGridSummary::GroupRow});
    g->setGroupSummaries(groupSummaries);
    g->setSortColumns({{OvTaskColumns::columnName(false, FollowField), Qt::AscendingOrder}});
    g->setSummaryTextHook([this](const TOvGridSummary &item, const QVariant &value, const QString &text) {
        return summaryText(item, value, text);
    });
    g->endUpdate();
}

QString TOvTaskGridViewCtrl::summaryText(const TOvGridSummary &item, const QVariant &value,
                                         const QString &text) const
{
    if (item.kind == TOvSummaryKind::Count || !value.isValid() || value.isNull())
        return text;
    QString shown = text;
    if (item.fieldName == QLatin1String("ESTIMATED_TIME") || item.fieldName == QLatin1String("ACTUAL_TIME"))
        shown = changeLog() ? changeLog()->durationText(value.toDouble())
                            : OvTaskColumns::defaultDurationText(value.toDouble());
    else if (item.fieldName == QLatin1String("COMPLETE"))
        shown = QString::asprintf("%.0f", value.toDouble()) + QStringLiteral(" %");
    switch (item.kind) {
    case TOvSummaryKind::Min:
        return QStringLiteral("Min: ") + shown;
    case TOvSummaryKind::Max:
        return QStringLiteral("Max: ") + shown;
    case TOvSummaryKind::Average:
        return QStringLiteral("AVG: ") + shown;
    default:
        return shown;
    }
}

void TOvTaskGridViewCtrl::customDrawGridCell(int sourceRow, const TOvGridColumn &column, TOvCellStyle &style)
{
    const TOvGridView *g = grid();
    if (!g)
        return;
    auto value = [&](const char *field) { return g->value(sourceRow, QString::fromLatin1(field)); };
    if (column.fieldName == QLatin1String("TIMELEFT")) {
        const QVariant left = value("TIMELEFT");
        if (left.isValid() && !left.isNull() && left.toDouble() < 0)
            style.foreground = Qt::red;
    } else if (const TOvStatusManager *statuses = statusManager()) {
        if (const TOvStatusData *status = statuses->findStatus(value("ID_STATUS").toLongLong())) {
            if (status->color != TOvStatusData::NoColor)
                style.foreground = status->displayColor(QApplication::palette());
        }
    }
    if (highlightOverdue() && isOverdue(value("COMPLETE"), value("IS_HAVE_DATETIME"), value("END_DATE"),
                                        value("IS_HAVE_DUEDATE"), value("DUE_DATE")))
        style.background = overdueColor();
}

// Manual sorting ---------------------------------------------------------------------------------

bool TOvTaskGridViewCtrl::isManualSorting() const
{
    const TOvGridView *g = grid();
    if (!g)
        return false;
    const QList<TOvColumnSort> sort = g->sortColumns();
    return sort.size() == 1 &&
           g->column(sort.first().columnName).fieldName.compare(FollowField, Qt::CaseInsensitive) == 0;
}

void TOvTaskGridViewCtrl::actionManualSortingExecute()
{
    TOvGridView *g = grid();
    if (!g || g->columnOfField(FollowField).isEmpty())
        return;
    const bool wasOn = isManualSorting();
    const qint64 focused = focusedID();
    const bool notify = focusNotifyEnabled();
    setFocusNotifyEnabled(false);
    struct TRestore
    {
        TOvBaseTaskViewCtrl &ctrl;
        bool notify;
        ~TRestore() { ctrl.setFocusNotifyEnabled(notify); }
    } restore{*this, notify};
    if (wasOn)
        g->clearSorting();
    else
        g->setSortColumns({{g->columnOfField(FollowField), Qt::AscendingOrder}});
    if (focused > 0)
        locate(focused);
}

void TOvTaskGridViewCtrl::actionManualSortingUpdate(TOvCommandState &state)
{
    state.enabled = dataSet() != nullptr;
    state.checked = isManualSorting();
}

void TOvTaskGridViewCtrl::actionMoveUpUpdate(TOvCommandState &state)
{
    TOvBaseTaskViewCtrl::actionMoveUpUpdate(state);
    state.enabled = state.enabled && isManualSorting();
}

void TOvTaskGridViewCtrl::actionMoveDownUpdate(TOvCommandState &state)
{
    TOvBaseTaskViewCtrl::actionMoveDownUpdate(state);
    state.enabled = state.enabled && isManualSorting();
}

// Groups ----------------------------------------------------------------------------------------

void TOvTaskGridViewCtrl::actionAlwaysExpandExecute()
{
    if (TOvGridView *g = grid())
        g->setGroupsAlwaysExpanded(!g->groupsAlwaysExpanded());
}

void TOvTaskGridViewCtrl::actionAlwaysExpandUpdate(TOvCommandState &state)
{
    const TOvGridView *g = grid();
    state.enabled = g != nullptr;
    state.checked = g && g->groupsAlwaysExpanded();
}

void TOvTaskGridViewCtrl::actionExpandAllUpdate(TOvCommandState &state)
{
    const TOvGridView *g = grid();
    state.enabled = g && g->isGrouped() && !g->groupsAlwaysExpanded();
}

void TOvTaskGridViewCtrl::actionCollapseAllUpdate(TOvCommandState &state)
{
    actionExpandAllUpdate(state);
}

void TOvTaskGridViewCtrl::saveLayout(QSettings &file)
{
    TOvBaseTaskViewCtrl::saveLayout(file);
    if (const TOvGridView *g = grid()) {
        file.beginGroup(QString::fromLatin1(metaObject()->className()));
        file.setValue(QStringLiteral("AlwaysExpand"), g->groupsAlwaysExpanded());
        file.endGroup();
    }
}

void TOvTaskGridViewCtrl::restoreLayout(QSettings &file)
{
    TOvBaseTaskViewCtrl::restoreLayout(file);
    if (TOvGridView *g = grid()) {
        file.beginGroup(QString::fromLatin1(metaObject()->className()));
        g->setGroupsAlwaysExpanded(
            file.value(QStringLiteral("AlwaysExpand"), g->groupsAlwaysExpanded()).toBool());
        file.endGroup();
    }
}
