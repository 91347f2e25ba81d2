#include "ui/filters/OvFilterVGridCtrl.h"

#include "domain/customfields/CustomFields.h"
#include "domain/filter/OvFilter.h"
#include "domain/filter/OvFilterStandard.h"
#include "widgets/propertygrid/OvPropertyGrid.h"

#include <QScrollBar>

#include <algorithm>

const QString TOvFilterVGridCtrl::CustomFieldCategory = QStringLiteral("catCustomFields");

namespace {
using Kind = TOvPropertyEditorKind;

QString rowOf(const TOvPropertyGrid &grid, const QString &tail)
{
    return grid.objectName() + QLatin1Char('_') + tail;
}

QString customFieldIdOfRow(const QString &rowName)
{
    const int at = rowName.indexOf(QLatin1String("CFID_"));
    return at < 0 ? QString() : rowName.mid(at + 5);
}

Kind kindForField(int fieldKind)
{
    switch (fieldKind) {
    case cfkInteger:
        return Kind::Spin;
    case cfkString:
        return Kind::Text;
    default:
        return Kind::Dialog;
    }
}
} // namespace

TOvFilterVGridCtrl::TOvFilterVGridCtrl(QObject *parent) : QObject(parent)
{
}

void TOvFilterVGridCtrl::buildRows(TOvPropertyGrid &grid)
{
    using C = TOvFilterStandardConfig;
    TOvPropertyGridModel *model = grid.gridModel();
    const auto category = [&](const char *name, const QString &caption, int tag = 0) {
        model->addCategory(rowOf(grid, QLatin1String(name)), caption, tag);
        return rowOf(grid, QLatin1String(name));
    };
    const auto row = [&](const QString &parent, const char *name, const QString &caption, Kind kind,
                         int tag) {
        model->addRow(parent, rowOf(grid, QLatin1String(name)), caption, kind, tag);
        return rowOf(grid, QLatin1String(name));
    };
    const QString common = category("catCommon", tr("Common"));
    const QString name = row(common, "Name", tr("Name"), Kind::Text, C::CodeTaskName);
    model->setMaxLength(name, 255);
    // With automatic applying the list follows every keystroke.
    model->setPostAtOnce(name, true);
    model->setRange(row(common, "ID", tr("ID"), Kind::Spin, C::CodeTaskNumber), 0, 2147483647);
    model->setRowVisible(row(common, "Done", tr("Done"), Kind::Check, C::CodeDone), false);
    row(common, "Status", tr("Status"), Kind::Dialog, C::CodeStatus);
    row(common, "Priority", tr("Priority"), Kind::Dialog, C::CodePriority);
    const QString byDate = category("catDate", tr("By Date"));
    row(byDate, "DateRange", tr("Date Range"), Kind::Dialog, C::CodeDateRange);
    row(byDate, "DateCreated", tr("Date Created"), Kind::Dialog, C::CodeDateCreated);
    row(byDate, "DateModified", tr("Date Last Modified"), Kind::Dialog, C::CodeDateModified);
    const QString byResource = category("catResource", tr("By Resource"));
    row(byResource, "Owner", tr("Owner"), Kind::Dialog, C::CodeOwner);
    row(byResource, "Assignment", tr("Assignment"), Kind::Dialog, C::CodeAssignment);
    row(byResource, "Department", tr("Department"), Kind::Dialog, C::CodeDepartment);
    category("catCustomFields", tr("Custom Fields"), -2);
    // The longest caption fits; the user may still drag the column.
    int widest = 0;
    for (const QString &name : model->rowNames())
        if (!model->isCategory(name))
            widest = std::max(widest, grid.fontMetrics().horizontalAdvance(model->caption(name)));
    grid.setRowHeaderWidth(widest + 2 * grid.indentation() + 24);
    // The values ("Today + Empty date", a date range, a list of statuses) need room as well:
    // the panel is not made narrower than captions and a readable value column.
    grid.setMinimumWidth(grid.rowHeaderWidth() +
                         grid.fontMetrics().horizontalAdvance(QStringLiteral("0")) * 20 +
                         grid.verticalScrollBar()->sizeHint().width() + 2 * grid.frameWidth());
}

void TOvFilterVGridCtrl::setGrid(TOvPropertyGrid *grid)
{
    if (m_grid == grid)
        return;
    if (m_grid) {
        disconnect(m_valueConnection);
        m_grid->setDialogHandler({});
    }
    m_grid = grid;
    if (!m_grid)
        return;
    if (m_grid->gridModel()->rowCount() == 0)
        buildRows(*m_grid);
    m_valueConnection = connect(m_grid->gridModel(), &TOvPropertyGridModel::valueChanged, this, [this] {
        if (!m_loading)
            saveToFilter();
    });
    m_grid->setDialogHandler(
        [this](const QString &name, QWidget *anchor) { return openRowEditor(name, anchor); });
    loadFromFilter();
}

QString TOvFilterVGridCtrl::conditionNameOf(const QString &rowName) const
{
    if (!m_grid || !m_manager)
        return {};
    const int tag = m_grid->gridModel()->tag(rowName);
    if (tag <= 0)
        return {};
    if (tag == TOvFilterStandardConfig::CodeCustomField) {
        const QString id = customFieldIdOfRow(rowName);
        return id.isEmpty() ? QString() : TOvFilterStandardConfig::CustomFieldPrefix + id;
    }
    const TOvFilterStructItem *kind = m_manager->structManager().findByCode(tag);
    return kind ? kind->name : QString();
}

TOvFilterVGridEditorCtrl *TOvFilterVGridCtrl::editorFor(const QString &conditionName)
{
    if (conditionName.isEmpty() || !m_manager || !m_factory)
        return nullptr;
    const QString key = conditionName.toUpper();
    if (auto found = m_editors.constFind(key); found != m_editors.constEnd())
        return found.value();
    const TOvFilterStructItem *kind = m_manager->structManager().findByName(conditionName);
    if (!kind)
        return nullptr;
    TOvFilterVGridEditorCtrl *editor = m_factory->create(kind->editorClass);
    if (editor)
        m_editors.insert(key, editor);
    return editor;
}

QStringList TOvFilterVGridCtrl::editorRows() const
{
    QStringList rows;
    if (!m_grid)
        return rows;
    const TOvPropertyGridModel *model = m_grid->gridModel();
    for (const QString &name : model->rowNames())
        if (!model->isCategory(name) && model->isRowVisible(name) && model->tag(name) > 0)
            rows.append(name);
    return rows;
}

void TOvFilterVGridCtrl::loadFromFilter()
{
    if (!m_grid || !m_manager)
        return;
    m_loading = true;
    rebuildCustomFieldRows();
    for (const QString &row : editorRows()) {
        const QString name = conditionNameOf(row);
        TOvFilterVGridEditorCtrl *editor = editorFor(name);
        if (!editor)
            continue;
        editor->bindRow(m_grid, row);
        editor->loadFromCondition(m_manager->workItem().findCondition(name));
    }
    m_loading = false;
}

void TOvFilterVGridCtrl::saveToFilter()
{
    if (!m_grid || !m_manager)
        return;
    m_manager->beginUpdate();
    m_loading = true;
    m_grid->postEditor();
    m_loading = false;
    for (const QString &row : editorRows()) {
        const QString name = conditionNameOf(row);
        TOvFilterVGridEditorCtrl *editor = editorFor(name);
        if (!editor)
            continue;
        TOvFilterCondition *condition = m_manager->workItem().findCondition(name);
        if (!condition)
            condition = m_manager->workItem().createCondition(name);
        if (!condition)
            continue;
        editor->bindRow(m_grid, row);
        editor->saveToCondition(*condition);
    }
    m_manager->endUpdate();
    emit filterWritten();
}

bool TOvFilterVGridCtrl::openRowEditor(const QString &rowName, QWidget *anchor)
{
    TOvFilterVGridEditorCtrl *editor = editorFor(conditionNameOf(rowName));
    if (!editor)
        return false;
    editor->bindRow(m_grid, rowName);
    if (onPrepareEditor)
        onPrepareEditor(*editor);
    if (!editor->prepareEditor(m_popupRunner, anchor))
        return false;
    saveToFilter();
    return true;
}

void TOvFilterVGridCtrl::rebuildCustomFieldRows()
{
    if (!m_grid)
        return;
    TOvPropertyGridModel *model = m_grid->gridModel();
    const QString category = rowOf(*m_grid, CustomFieldCategory);
    if (!m_customFields) {
        model->setRowVisible(category, false);
        return;
    }
    const QString prefix = m_grid->objectName() + QStringLiteral("_CFID_");
    // Rows of fields that are gone or no longer offered in filters go.
    const QStringList names = model->rowNames();
    for (auto it = names.crbegin(); it != names.crend(); ++it) {
        if (!it->startsWith(prefix))
            continue;
        const TCFField *field = m_customFields->findField(customFieldIdOfRow(*it));
        if (!field || !field->filtering())
            model->removeRowByName(*it);
        else
            model->setRowVisible(*it, field->active());
    }
    // The fields in display order.
    QList<const TCFField *> fields;
    for (int i = 0; i < m_customFields->fieldCount(); ++i)
        fields.append(m_customFields->fieldAt(i));
    std::stable_sort(fields.begin(), fields.end(),
                     [](const TCFField *a, const TCFField *b) { return a->follow() < b->follow(); });
    int position = 0;
    for (const TCFField *field : std::as_const(fields)) {
        if (!field->filtering())
            continue;
        const QString name = prefix + field->id();
        if (!model->contains(name)) {
            model->addRow(category, name, field->title(), kindForField(field->kind()),
                          TOvFilterStandardConfig::CodeCustomField, position);
            if (field->kind() == cfkInteger)
                model->setPostAtOnce(name, true);
            if (field->kind() == cfkString) {
                model->setMaxLength(name, 255);
                model->setPostAtOnce(name, true);
            }
        } else {
            model->moveRowTo(name, category, position);
            model->setCaption(name, field->title());
        }
        model->setRowVisible(name, field->active());
        ++position;
    }
    model->setRowVisible(category, position > 0);
}
