#include "ui/tasks/TaskColumns.h"

#include "domain/workflow/OvWorkflow.h"
#include "ui/tasks/BaseTaskViewCtrl.h"

#include <QApplication>
#include <QDate>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QTime>

namespace OvTaskColumns {

namespace {
struct TDef
{
    const char *field;
    const char *caption;
    bool listVisible;
    bool treeVisible;
    int width;
};

// In the order the columns are shown.
const TDef Defs[] = {
    {"TASK_NUMBER", "ID", true, true, 45},
    {"INFO_CODE", "Info", true, true, 40},
    {"NAME", "Name", true, true, 240},
    {"ID_STATUS", "Status", true, true, 105},
    {"COMPLETE", "Complete", true, true, 92},
    {"PRIORITY", "Priority", true, true, 92},
    {"BEGIN_DATE", "Start Date", false, false, 120},
    {"END_DATE", "Finish Date", false, false, 120},
    {"DUE_DATE", "Due Date", true, true, 108},
    {"TIMELEFT", "Time Left", false, false, 80},
    {"NOTE", "Note", true, false, 80},
    {"ESTIMATED_TIME", "Estimated Time", true, false, 100},
    {"ACTUAL_TIME", "Actual Time", false, false, 90},
    {"DISP_OWNER", "Owner", true, true, 90},
    {"SUBTASK_COUNT_CLEAR", "Sub Tasks", false, false, 70},
    {"SUBTASK_COUNT_CLEAR_ALL", "All of Sub Tasks", false, true, 110},
    {"ASSIGNED_STR", "Assigned", true, true, 90},
    {"DEPARTMENT_STR", "Department", false, false, 110},
    {"DISP_PARENT", "Task Group", true, false, 105},
    {"CREATED_DATE", "Date Created", false, false, 120},
    {"LAST_MODIFIED_DATE", "Date Last Modified", true, true, 140},
    {"ATTACHMENT_URL", "Attachment", false, false, 130},
    {"IS_PRIVATE", "Private", false, false, 60},
    {"DONE", "Done", false, false, 50},
    // Working fields, never offered.
    {"ID", nullptr, false, false, 50},
    {"ID_PARENT", nullptr, false, false, 50},
    {"TASK_TYPE", nullptr, false, false, 50},
    {"FOLLOW", "Follow", false, false, 50},
    {"STATUS_FOLLOW", nullptr, false, false, 50},
    {"IS_HAVE_DUEDATE", nullptr, false, false, 50},
    {"IS_HAVE_DATETIME", nullptr, false, false, 50},
    {"IS_ALL_DAY_TASK", nullptr, false, false, 50},
    {"ID_EVENT", nullptr, false, false, 50},
    {"ID_OWNER", nullptr, false, false, 50},
    {"ID_FL_OWNER", nullptr, false, false, 50},
    {"DISP_FL_OWNER", nullptr, false, false, 50},
    {"DISP_STATUS", nullptr, false, false, 50},
    {"SUBTASK_COUNT", nullptr, false, false, 50},
    {"IS_RECURRENCE", nullptr, false, false, 50},
};

// Narrow enough that the default columns fit beside the group panel of a 1366 pixels wide window.
constexpr int NameMinWidth = 100;

bool isNull(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}

QIcon themeIcon(const char *name)
{
    return QIcon::fromTheme(QString::fromLatin1(name));
}
} // namespace

void fitCaption(TOvGridColumn &column)
{
    // The header's font decides: the caption stays readable however the columns are fitted,
    // and a column starts with room for its sort mark as well.
    const QFontMetrics metrics(QApplication::font("QHeaderView"));
    const int margin = QApplication::style()->pixelMetric(QStyle::PM_HeaderMargin);
    // The header keeps the label clear of the column's filter button.
    const int filterButton = column.allowFiltering ? 18 : 0;
    const int text = metrics.horizontalAdvance(column.caption) + 2 * margin + filterButton + 1;
    column.minWidth = text;
    column.width = std::max(column.width, text + 14);
}

void fitValues(TOvGridColumn &column, const QStringList &texts, int iconWidth, bool bold)
{
    QFont font = QApplication::font("QAbstractItemView");
    font.setBold(bold);
    const QFontMetrics metrics(font);
    // The style keeps a margin on either side of a cell's text, one pixel more than its focus frame.
    const int margin = QApplication::style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1;
    int widest = 0;
    for (const QString &text : texts)
        widest = std::max(widest, metrics.horizontalAdvance(text));
    if (widest == 0)
        return;
    const int needed = widest + (iconWidth > 0 ? iconWidth + 4 : 0) + 2 * margin + 2;
    column.minWidth = std::max(column.minWidth, needed);
    column.width = std::max(column.width, needed);
}

QStringList dateSamples(bool withTime)
{
    const QLocale locale;
    QStringList texts;
    for (int month = 1; month <= 12; ++month) {
        // Two-digit days and the widest month names; the afternoon for twelve-hour clocks.
        const QString date = locale.toString(QDate(2028, month, 28), QLocale::ShortFormat);
        if (!withTime) {
            texts.append(date);
            continue;
        }
        for (const QTime &time : {QTime(10, 58), QTime(22, 58)})
            texts.append(date + QLatin1Char(' ') + locale.toString(time, QLocale::ShortFormat));
    }
    return texts;
}

QString defaultDurationText(double days)
{
    return QLocale().toString(days, 'f', 2) + QStringLiteral(" d");
}

QString columnName(bool tree, const QString &fieldName)
{
    return (tree ? QStringLiteral("TVColumn_") : QStringLiteral("GVColumn_")) + fieldName;
}

QIcon priorityIcon(int priority)
{
    switch (priority) {
    case 100:
        return themeIcon("arrow-down-double");
    case 300:
        return themeIcon("arrow-down");
    case 700:
        return themeIcon("arrow-up");
    case 900:
        return themeIcon("arrow-up-double");
    case 1000:
        return themeIcon("emblem-important");
    default:
        return {};
    }
}

QIcon infoIcon(int infoCode)
{
    static QHash<int, QIcon> cache;
    if (infoCode <= 0)
        return {};
    auto found = cache.constFind(infoCode);
    if (found != cache.constEnd())
        return *found;
    static const char *const Markers[] = {"view-pim-notes", "appointment-reminder", "mail-attachment",
                                          "dialog-messages", "task-recurring"};
    constexpr int Size = 16;
    QList<QIcon> shown;
    for (int bit = 0; bit < 5; ++bit) {
        if (infoCode & (1 << bit))
            shown.append(themeIcon(Markers[bit]));
    }
    QPixmap pixmap(Size * int(shown.size()), Size);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        for (int i = 0; i < shown.size(); ++i)
            shown.at(i).paint(&painter, QRect(i * Size, 0, Size, Size));
    }
    const QIcon icon(pixmap);
    cache.insert(infoCode, icon);
    return icon;
}

QList<TOvGridColumn> build(const TOptions &options)
{
    const TDurationText duration =
        options.durationText ? options.durationText : TDurationText(defaultDurationText);
    QList<TOvGridColumn> columns;
    for (const TDef &def : Defs) {
        const QString field = QString::fromLatin1(def.field);
        // The tree's own columns; the list has no sub-task counts.
        if (!options.tree && field.startsWith(QLatin1String("SUBTASK_COUNT_CLEAR")))
            continue;
        TOvGridColumn column;
        column.fieldName = field;
        column.name = columnName(options.tree, field);
        column.caption = def.caption ? QString::fromLatin1(def.caption) : field;
        column.width = def.width;
        column.visible = options.tree ? def.treeVisible : def.listVisible;
        column.hiddenFromCustomization = def.caption == nullptr;
        if (options.tree && field == QLatin1String("DISP_PARENT"))
            column.caption = QStringLiteral("Folder");

        if (field == QLatin1String("TASK_NUMBER")) {
            column.alignment = Qt::AlignRight | Qt::AlignVCenter;
            column.displayText = [](const QVariant &v) {
                return isNull(v) ? QString() : QStringLiteral("#") + QString::number(v.toLongLong());
            };
        } else if (field == QLatin1String("INFO_CODE")) {
            column.allowGrouping = false;
            column.allowFiltering = false;
            column.displayText = [](const QVariant &) { return QString(); };
            column.picture = [](const QVariant &v) { return isNull(v) ? QIcon() : infoIcon(v.toInt()); };
        } else if (field == QLatin1String("ID_STATUS")) {
            column.kind = TOvCellKind::ImageCombo;
            column.sortFieldName = QStringLiteral("STATUS_FOLLOW");
            if (const TOvStatusManager *statuses = options.statuses) {
                for (int i = 0; i < statuses->statusCount(); ++i) {
                    const TOvStatusData *status = statuses->statusAt(i);
                    TOvGridValueItem item;
                    item.value = status->id;
                    item.text = status->name;
                    if (!status->bitmap.isNull())
                        item.icon = QIcon(QPixmap::fromImage(status->bitmap));
                    column.valueList.append(item);
                }
            }
        } else if (field == QLatin1String("COMPLETE")) {
            column.kind = TOvCellKind::Progress;
            column.displayText = [](const QVariant &v) {
                return isNull(v) ? QString() : QStringLiteral("%1 %").arg(qRound(v.toDouble()));
            };
        } else if (field == QLatin1String("PRIORITY")) {
            column.kind = TOvCellKind::ImageCombo;
            for (int level : TOvBaseTaskViewCtrl::priorityLevels())
                column.valueList.append(
                    {level, TOvBaseTaskViewCtrl::priorityName(level), priorityIcon(level)});
        } else if (field == QLatin1String("DUE_DATE")) {
            column.groupByDate = true;
            column.alignment = Qt::AlignCenter;
            column.displayText = [](const QVariant &v) {
                return isNull(v) ? QString()
                                 : QLocale().toString(v.toDateTime().date(), QLocale::ShortFormat);
            };
        } else if (field == QLatin1String("BEGIN_DATE") || field == QLatin1String("END_DATE") ||
                   field == QLatin1String("CREATED_DATE") || field == QLatin1String("LAST_MODIFIED_DATE")) {
            column.groupByDate = true;
            column.alignment = Qt::AlignCenter;
        } else if (field == QLatin1String("TIMELEFT")) {
            column.alignment = Qt::AlignRight | Qt::AlignVCenter;
            column.allowGrouping = false;
            column.displayText = [duration](const QVariant &v) {
                return isNull(v) ? QString() : duration(v.toDouble());
            };
        } else if (field == QLatin1String("NOTE")) {
            column.kind = TOvCellKind::RichText;
            column.allowGrouping = false;
            column.allowSorting = false;
            column.allowFiltering = false;
        } else if (field == QLatin1String("ESTIMATED_TIME") || field == QLatin1String("ACTUAL_TIME")) {
            column.alignment = Qt::AlignRight | Qt::AlignVCenter;
            column.displayText = [duration](const QVariant &v) {
                return isNull(v) ? QString() : duration(v.toDouble());
            };
        } else if (field == QLatin1String("ATTACHMENT_URL")) {
            column.kind = TOvCellKind::Hyperlink;
        } else if (field == QLatin1String("IS_PRIVATE") || field == QLatin1String("DONE")) {
            column.kind = TOvCellKind::Check;
        } else if (field.startsWith(QLatin1String("SUBTASK_COUNT_CLEAR"))) {
            column.alignment = Qt::AlignRight | Qt::AlignVCenter;
        }
        if (def.caption)
            fitCaption(column);
        // Dates and priorities are shown whole; status names get room by default, but may be
        // cut to their caption (the picture still shows) where the view is narrow.
        if (field == QLatin1String("DUE_DATE")) {
            fitValues(column, dateSamples(false), 0, options.tree);
        } else if (column.groupByDate) {
            fitValues(column, dateSamples(true), 0, options.tree);
        } else if (column.kind == TOvCellKind::ImageCombo) {
            const int minimum = column.minWidth;
            QStringList texts;
            for (const TOvGridValueItem &item : std::as_const(column.valueList))
                texts.append(item.text);
            fitValues(column, texts, 16, options.tree);
            if (field == QLatin1String("ID_STATUS"))
                column.minWidth = minimum;
        }
        // Names are what the list is read by: they keep room for more than their caption.
        if (field == QLatin1String("NAME"))
            column.minWidth = std::max(column.minWidth, NameMinWidth);
        columns.append(column);
    }
    // The tree draws its branches in the first column: the names carry the indentation there.
    if (options.tree) {
        for (int i = 0; i < columns.size(); ++i) {
            if (columns.at(i).fieldName == QLatin1String("NAME")) {
                TOvGridColumn name = columns.takeAt(i);
                name.width = 240;
                columns.prepend(name);
                break;
            }
        }
    }
    return columns;
}

} // namespace OvTaskColumns
