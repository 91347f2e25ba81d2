#include "domain/filter/OvFilterStandard.h"

#include "domain/filter/OvFilterConditions.h"

#include <QStringBuilder>
#include <QtDebug>

#include <algorithm>
#include <array>
#include <cstring>

const QString TOvFilterStandardConfig::CustomFieldPrefix = QStringLiteral("Condition_CFID_");

namespace {

struct TStandardKind
{
    const char *name;
    const char *classKey;
    int code;
    const char *editorClass;
    const char *columns[3];
};

const char *const StringKey = "TOvFilterCondition_String";
const char *const IntegerKey = "TOvFilterCondition_Integer";
const char *const ArrayKey = "TOvFilterCondition_Array";
const char *const DateKey = "TOvFilterCondition_Date";
const char *const Date3Key = "TOvFilterCondition_Date3";
const char *const ArrayEditor = "TOvFilterVGridEditorCtrl_Array";
const char *const DateEditor = "TOvFilterVGridEditorCtrl_Date";

const TStandardKind StandardKinds[] = {
    {"TaskName",
     StringKey,
     TOvFilterStandardConfig::CodeTaskName,
     "TOvFilterVGridEditorCtrl_String",
     {"name"}},
    {"TaskNumber",
     IntegerKey,
     TOvFilterStandardConfig::CodeTaskNumber,
     "TOvFilterVGridEditorCtrl_Integer",
     {"task_number"}},
    {"Status", ArrayKey, TOvFilterStandardConfig::CodeStatus, ArrayEditor, {"id_status"}},
    {"Priority", ArrayKey, TOvFilterStandardConfig::CodePriority, ArrayEditor, {"priority"}},
    {"Assignment", ArrayKey, TOvFilterStandardConfig::CodeAssignment, ArrayEditor, {"%s"}},
    {"Owner", ArrayKey, TOvFilterStandardConfig::CodeOwner, ArrayEditor, {"id_owner"}},
    {"DateRange",
     Date3Key,
     TOvFilterStandardConfig::CodeDateRange,
     "TOvFilterVGridEditorCtrl_Date3",
     {"due_date", "begin_date", "end_date"}},
    {"Department", ArrayKey, TOvFilterStandardConfig::CodeDepartment, ArrayEditor, {"%s"}},
    {"DateCreated", DateKey, TOvFilterStandardConfig::CodeDateCreated, DateEditor, {"CREATED_DATE"}},
    {"DateModified", DateKey, TOvFilterStandardConfig::CodeDateModified, DateEditor, {"LAST_MODIFIED_DATE"}},
};

struct TCustomKind
{
    const char *classKey;
    const char *editorClass;
};

// By custom field type 0..6.
const TCustomKind CustomKinds[] = {
    {IntegerKey, "TOvFilterVGridEditorCtrl_Integer"},
    {StringKey, "TOvFilterVGridEditorCtrl_String"},
    {"TOvFilterCondition_DateOnly", DateEditor},
    {"TOvFilterCondition_Time", "TOvFilterVGridEditorCtrl_Time"},
    {DateKey, DateEditor},
    {ArrayKey, ArrayEditor},
    {"TOvFilterCondition_Float", "TOvFilterVGridEditorCtrl_Float"},
};

bool isDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// Equal ignoring case, as QString's case-insensitive comparison sees it, for an ASCII name.
// Written out because it runs for the names and columns of every condition of every filter
// build: a name's end or a different letter settles nearly every comparison at once.
bool sameText(QStringView text, const char *name)
{
    qsizetype i = 0;
    for (; i < text.size(); ++i) {
        const char16_t b = char16_t(uchar(name[i]));
        if (b == 0)
            return false;
        const char16_t a = text.at(i).unicode();
        if (a == b)
            continue;
        if (a > 127 || b > 127) {
            // Folded as QString folds them (the Kelvin sign folds to "k").
            if (QChar(a).toCaseFolded() != QChar(b).toCaseFolded())
                return false;
            continue;
        }
        const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; };
        if (lower(a) != lower(b))
            return false;
    }
    return name[i] == 0;
}

bool named(const TOvFilterCondition &condition, const char *name)
{
    return sameText(condition.name(), name);
}

// Every "%s" of a sub-query's condition becomes the column; QString::replace would set up a
// string matcher each time, and this runs on every filter build.
void replaceColumnMark(QString &text, const char *column)
{
    qsizetype mark = text.indexOf(QLatin1Char('%'));
    if (mark < 0)
        return;
    const QLatin1String value(column);
    QString result;
    result.reserve(text.size() + 4 * value.size());
    qsizetype from = 0;
    while (mark >= 0) {
        if (mark + 1 < text.size() && text.at(mark + 1) == QLatin1Char('s')) {
            result.append(QStringView(text).sliced(from, mark - from));
            result.append(value);
            from = mark + 2;
            mark = text.indexOf(QLatin1Char('%'), from);
        } else {
            mark = text.indexOf(QLatin1Char('%'), mark + 1);
        }
    }
    result.append(QStringView(text).sliced(from));
    text = std::move(result);
}

} // namespace

std::optional<TOvFilterCustomField> TOvFilterCustomFieldSource::findField(const QString &id) const
{
    for (const TOvFilterCustomField &field : fields()) {
        if (field.id.compare(id, Qt::CaseInsensitive) == 0)
            return field;
    }
    return std::nullopt;
}

void TOvFilterStandardConfig::install(TOvFilterManager &manager)
{
    m_manager = &manager;
    TOvFilterStructManager &kinds = manager.structManager();
    for (const TStandardKind &kind : StandardKinds)
        kinds.add(QLatin1String(kind.name), QLatin1String(kind.classKey), kind.code,
                  QLatin1String(kind.editorClass));
    registerCustomFieldKinds();

    manager.onConditionCreated = [this](TOvFilterCondition &condition) { conditionCreated(condition); };
    manager.onConditionSQL = [this](const TOvFilterCondition &condition, QString &sql) {
        conditionSQL(condition, sql);
    };
    manager.onBeforeBuildWhere = [this](TOvFilterItem &item) { beforeBuildWhere(item); };
    manager.onWhereBuilt = [](QString &where) { whereBuilt(where); };
    manager.onBeforeApplyPreset = [this](TOvFilterItem &preset) { beforeApplyPreset(preset); };
    manager.onLoadStream = [this](QByteArray &stream) { loadStream(stream); };
    manager.onSaveStream = [this](const QByteArray &stream) { saveStream(stream); };
}

void TOvFilterStandardConfig::setCustomFields(const TOvFilterCustomFieldSource *source)
{
    m_customFields = source;
    registerCustomFieldKinds();
}

void TOvFilterStandardConfig::registerCustomFieldKinds()
{
    if (!m_manager)
        return;
    TOvFilterStructManager &kinds = m_manager->structManager();
    for (int i = kinds.count() - 1; i >= 0; --i) {
        if (kinds.at(i).name.startsWith(CustomFieldPrefix, Qt::CaseInsensitive))
            kinds.remove(kinds.at(i).name);
    }
    if (!m_customFields)
        return;
    for (const TOvFilterCustomField &field : m_customFields->fields()) {
        if (!field.filtering || field.kind < 0 || field.kind >= int(std::size(CustomKinds)))
            continue;
        const TCustomKind &kind = CustomKinds[field.kind];
        kinds.add(CustomFieldPrefix + field.id, QLatin1String(kind.classKey), CodeCustomField,
                  QLatin1String(kind.editorClass));
    }
}

QString TOvFilterStandardConfig::customFieldIdOf(const QString &conditionName)
{
    return customFieldIdView(conditionName).toString();
}

QStringView TOvFilterStandardConfig::customFieldIdView(QStringView conditionName)
{
    if (conditionName.size() < CustomFieldPrefix.size() ||
        !sameText(conditionName.first(CustomFieldPrefix.size()), "Condition_CFID_"))
        return {};
    return conditionName.mid(CustomFieldPrefix.size());
}

namespace {

const TStandardKind *standardKindOf(QStringView conditionName)
{
    // The lengths of the names, so that most kinds are passed over without a look at a letter.
    static const auto lengths = [] {
        std::array<qsizetype, std::size(StandardKinds)> sizes{};
        for (std::size_t i = 0; i < sizes.size(); ++i)
            sizes[i] = qsizetype(std::strlen(StandardKinds[i].name));
        return sizes;
    }();
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        if (lengths[i] == conditionName.size() && sameText(conditionName, StandardKinds[i].name))
            return &StandardKinds[i];
    }
    return nullptr;
}

// The standard column of a condition at one index, without building the whole map: it is
// checked for every condition of every filter build. `kind` is the condition's standard kind,
// null for the other names.
bool isStandardColumn(const TStandardKind *kind, QStringView conditionName, int index, QStringView column)
{
    if (kind) {
        if (index < 0 || index >= int(std::size(kind->columns)) || !kind->columns[index])
            return false;
        return sameText(column, kind->columns[index]);
    }
    if (index != 0)
        return false;
    if (sameText(conditionName, "id_parent"))
        return sameText(column, "id_parent");
    const QStringView id = TOvFilterStandardConfig::customFieldIdView(conditionName);
    const QLatin1String prefix("CFT_");
    const QLatin1String suffix(".val");
    return isDigits(id) && column.size() == prefix.size() + id.size() + suffix.size() &&
           column.startsWith(prefix, Qt::CaseInsensitive) && column.endsWith(suffix, Qt::CaseInsensitive) &&
           column.mid(prefix.size(), id.size()).compare(id, Qt::CaseInsensitive) == 0;
}

} // namespace

QMap<int, QString> TOvFilterStandardConfig::standardColumns(const QString &conditionName)
{
    QMap<int, QString> columns;
    if (const TStandardKind *kind = standardKindOf(conditionName)) {
        for (int i = 0; i < int(std::size(kind->columns)) && kind->columns[i]; ++i)
            columns.insert(i, QLatin1String(kind->columns[i]));
        return columns;
    }
    if (conditionName.compare(QLatin1String("id_parent"), Qt::CaseInsensitive) == 0) {
        columns.insert(0, QStringLiteral("id_parent"));
        return columns;
    }
    // Only a numeric id makes a column name (and the alias of the value table's join).
    const QString id = customFieldIdOf(conditionName);
    if (isDigits(id))
        columns.insert(0, QStringLiteral("CFT_") % id % QStringLiteral(".val"));
    return columns;
}

bool TOvFilterStandardConfig::hasStandardColumns(const TOvFilterCondition &condition)
{
    const QMap<int, QString> &columns = condition.fieldNames();
    const TStandardKind *kind = standardKindOf(condition.name());
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        if (!it.value().isEmpty() && !isStandardColumn(kind, condition.name(), it.key(), it.value()))
            return false;
    }
    return true;
}

void TOvFilterStandardConfig::conditionCreated(TOvFilterCondition &condition) const
{
    const QMap<int, QString> columns = standardColumns(condition.name());
    for (auto it = columns.cbegin(); it != columns.cend(); ++it)
        condition.setFieldName(it.key(), it.value());

    if (named(condition, "Assignment")) {
        if (auto *list = dynamic_cast<TOvFilterCondition_Array *>(&condition))
            list->setShowNull(false);
    } else if (named(condition, "Department")) {
        if (auto *list = dynamic_cast<TOvFilterCondition_Array *>(&condition)) {
            list->setQuoteValues(true);
            list->setReplaseSQLChar(true);
            list->setShowNull(false);
        }
    } else if (named(condition, "DateCreated") || named(condition, "DateModified")) {
        if (auto *date = dynamic_cast<TOvFilterCondition_Date *>(&condition))
            date->setShowTasksWithoutDates(false);
    }
}

void TOvFilterStandardConfig::conditionSQL(const TOvFilterCondition &condition, QString &sql) const
{
    if (sql.isEmpty())
        return;
    if (!hasStandardColumns(condition)) {
        qWarning("Filter condition \"%s\" skipped: its columns are not those of its kind",
                 qUtf8Printable(condition.name()));
        sql.clear();
        return;
    }
    if (m_connectedView.isEmpty())
        return;
    const bool assignment = named(condition, "Assignment");
    const bool department = named(condition, "Department");
    if (!assignment && !department)
        return;
    const QString taskKey =
        m_connectedView.compare(QLatin1String("mv_calendar_events"), Qt::CaseInsensitive) == 0
            ? QStringLiteral("mv_calendar_events.id_task")
            : QStringLiteral("mv_tasks.id");
    QString inner = sql;
    if (assignment) {
        replaceColumnMark(inner, "A.id_resource");
        sql = QStringLiteral("exists(select * from assignments A where (A.id_task = ") % taskKey %
              QStringLiteral(") and (") % inner % QStringLiteral("))");
    } else {
        replaceColumnMark(inner, "R.department");
        sql = QStringLiteral("exists(select * from assignments A left join resources R on R.id=A.id_resource "
                             "where (A.id_task = ") %
              taskKey % QStringLiteral(") and (") % inner % QStringLiteral("))");
    }
}

std::optional<TOvFilterCustomField> TOvFilterStandardConfig::findCustomField(const QString &id) const
{
    return m_customFields ? m_customFields->findField(id) : std::nullopt;
}

void TOvFilterStandardConfig::beforeBuildWhere(TOvFilterItem &item) const
{
    // The field list is asked for once: the source builds it anew on every call.
    std::optional<QList<TOvFilterCustomField>> fields;
    for (int i = item.conditionCount() - 1; i >= 0; --i) {
        TOvFilterCondition *condition = item.conditionAt(i);
        const QStringView id = customFieldIdView(condition->name());
        if (id.isEmpty())
            continue;
        if (!m_customFields) {
            // The custom fields are not known yet: keep the condition, but out of the SQL.
            condition->setActive(false);
            continue;
        }
        if (!fields)
            fields = m_customFields->fields();
        const auto field =
            std::find_if(fields->cbegin(), fields->cend(), [id](const TOvFilterCustomField &f) {
                return id.compare(f.id, Qt::CaseInsensitive) == 0;
            });
        if (field == fields->cend() || !field->filtering)
            item.deleteCondition(i);
        else
            condition->setActive(field->active);
    }
}

void TOvFilterStandardConfig::whereBuilt(QString &where)
{
    // Task groups always pass, so the tree keeps the path to every matching task.
    if (!where.isEmpty())
        where = QStringLiteral("((task_type = 1) or (") % where % QStringLiteral("))");
}

void TOvFilterStandardConfig::beforeApplyPreset(TOvFilterItem &preset) const
{
    if (!m_customFields)
        return;
    for (int i = preset.conditionCount() - 1; i >= 0; --i) {
        const QString id = customFieldIdOf(preset.conditionAt(i)->name());
        if (id.isEmpty())
            continue;
        const std::optional<TOvFilterCustomField> field = findCustomField(id);
        if (!field || !field->filtering)
            preset.deleteCondition(i);
    }
}

void TOvFilterStandardConfig::loadStream(QByteArray &stream) const
{
    if (m_storage && m_userId > 0)
        stream = m_storage->load(m_userId);
}

void TOvFilterStandardConfig::saveStream(const QByteArray &stream) const
{
    if (m_storage && m_userId > 0)
        m_storage->save(m_userId, QStringLiteral("Filters_") % QString::number(m_userId), stream);
}
