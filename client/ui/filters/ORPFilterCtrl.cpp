#include "ui/filters/ORPFilterCtrl.h"

#include "data/OvDialogs.h"
#include "data/dm_dm_u.h"
#include "domain/customfields/CustomFields.h"
#include "domain/filter/OvFilterConditions.h"
#include "domain/workflow/OvWorkflow.h"
#include "fb/FbQuery.h"
#include "shared/OvError.h"
#include "ui/editors/FrmBaseEdit.h"

#include <QIcon>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

const QString TORPFilterCtrl::LoadFailedText =
    QStringLiteral("Your saved filters could not be read (%1). They were left unchanged in the database.");

namespace {
using C = TOvFilterStandardConfig;

QList<QIcon> priorityImages()
{
    return {QIcon::fromTheme(QStringLiteral("arrow-down-double")),
            QIcon::fromTheme(QStringLiteral("arrow-down")),
            QIcon::fromTheme(QStringLiteral("arrow-right")),
            QIcon::fromTheme(QStringLiteral("arrow-up")),
            QIcon::fromTheme(QStringLiteral("arrow-up-double")),
            QIcon::fromTheme(QStringLiteral("emblem-important"))};
}
} // namespace

TORPFilterCtrl::TORPFilterCtrl(Tdm_db &dm, TOvDialogs &dialogs, TOvEventManager *bus, QObject *parent)
    : QObject(parent), m_dm(dm), m_dialogs(dialogs), m_bus(bus), m_storage(dm.database(), dm.tr_r()),
      m_popupForms(dm, dialogs)
{
    m_manager.setFactory(&m_factory);
    m_config.install(m_manager);
    m_config.setStorage(&m_storage);
    if (m_bus) {
        m_proxy = std::make_unique<TOvFilterEventsProxy_ToEvent>(*m_bus);
        m_manager.setEventsProxy(m_proxy.get());
        m_listener.onEvent = [this](TOvEventListener &, const TOvEvent &event) { handleEvent(event); };
        m_bus->attach(m_listener);
    }
    m_manager.onApply = [this](const QString &where) {
        if (m_viewSink)
            m_viewSink(where);
        m_presets.updateActions();
    };
    m_grid.setManager(&m_manager);
    m_grid.setEditorFactory(&m_editorFactory);
    m_grid.onPrepareEditor = [this](TOvFilterVGridEditorCtrl &editor) { fillEditorLists(editor); };
    m_grid.setPopupRunner([this](const QString &formClass, IOvDataObjectToString &object, int tag,
                                 QWidget *anchor) { return runPopup(formClass, object, tag, anchor); });
    // The change event comes before the manager marks itself modified: Apply is enabled here.
    connect(&m_grid, &TOvFilterVGridCtrl::filterWritten, this, [this] { m_presets.updateActions(); });
    m_presets.setDialogs(&m_dialogs);
    m_presets.setManager(&m_manager);
    m_columnFilters.setManager(&m_manager);
    m_columnFilters.onFilterValues = [this](const TOvFilterGridPopupListItem &item,
                                            QList<TOvGridValueItem> &values) {
        columnFilterValues(item, values);
    };
    m_columnFilters.onValuePicked = [this](const TOvFilterGridPopupListItem &item, const QString &value,
                                           const QString &text) { columnValuePicked(item, value, text); };
}

void TORPFilterCtrl::bindStandardColumns(const QString &assignmentColumn, const QString &createdColumn,
                                         const QString &modifiedColumn)
{
    const QString array = QStringLiteral("TOvFilterCondition_Array");
    const QString date3 = QStringLiteral("TOvFilterCondition_Date3");
    const QString date = QStringLiteral("TOvFilterCondition_Date");
    m_columnFilters.bindColumn(QStringLiteral("ID_STATUS"), QStringLiteral("Status"), array);
    m_columnFilters.bindColumn(QStringLiteral("PRIORITY"), QStringLiteral("Priority"), array);
    m_columnFilters.bindColumn(assignmentColumn, QStringLiteral("Assignment"), array);
    m_columnFilters.bindColumn(QStringLiteral("DISP_OWNER"), QStringLiteral("Owner"), array);
    m_columnFilters.bindColumn(QStringLiteral("DEPARTMENT_STR"), QStringLiteral("Department"), array);
    for (const char *column : {"BEGIN_DATE", "END_DATE", "DUE_DATE"})
        m_columnFilters.bindColumn(QLatin1String(column), QStringLiteral("DateRange"), date3);
    m_columnFilters.bindColumn(createdColumn, QStringLiteral("DateCreated"), date);
    m_columnFilters.bindColumn(modifiedColumn, QStringLiteral("DateModified"), date);
}

void TORPFilterCtrl::columnFilterValues(const TOvFilterGridPopupListItem &item,
                                        QList<TOvGridValueItem> &values)
{
    const QString &name = item.conditionName;
    QStringList taken;
    if (const auto *array =
            dynamic_cast<const TOvFilterCondition_Array *>(m_manager.workItem().findCondition(name)))
        taken = array->values();
    const auto add = [&](const QString &value, const QString &text) {
        if (!taken.contains(value))
            values.append({value, text, {}});
    };
    QString sql;
    if (name == QLatin1String("Status"))
        sql = QStringLiteral("select id,name from statuses where is_active = 1 order by follow");
    else if (name == QLatin1String("Assignment"))
        sql = QStringLiteral("select id,name from resources  where is_delete=0 order by name");
    else if (name == QLatin1String("Owner"))
        sql = QStringLiteral("select id,name from resources  where id<>1 and is_delete=0 order by name");
    else if (name == QLatin1String("Department"))
        sql = QStringLiteral("select distinct department id,department name from resources where id<>1 and "
                             "is_delete=0 and department<>'' order by name");
    if (!sql.isEmpty()) {
        TFbQuery query(m_dm.tr_r());
        query.execute(sql);
        while (query.next())
            add(query.value(0).toString(), query.value(1).toString());
        return;
    }
    if (name == QLatin1String("Priority")) {
        const QList<std::pair<const char *, const char *>> levels = {{"100", "Lowest"},  {"300", "Low"},
                                                                     {"500", "Normal"},  {"700", "High"},
                                                                     {"900", "Highest"}, {"1000", "Urgent"}};
        for (const auto &[value, text] : levels)
            add(QString::fromLatin1(value), QString::fromLatin1(text));
        return;
    }
    const TCFField *field =
        m_customFields ? m_customFields->findField(TOvFilterStandardConfig::customFieldIdOf(name)) : nullptr;
    if (field && field->kind() == cfkList) {
        for (const TCFFieldArrayItem &entry : field->listItems())
            values.append({entry.value, entry.title, {}});
        return;
    }
    const bool dateKind = name == QLatin1String("DateCreated") || name == QLatin1String("DateModified") ||
                          name == QLatin1String("DateRange") ||
                          (field && (field->kind() == cfkDate || field->kind() == cfkDateTime));
    if (dateKind) {
        static const char *const texts[] = {"Last Year", "Last Month", "Last Week", "Yesterday",
                                            "This Year", "This Month", "This Week", "Today",
                                            "Next Year", "Next Month", "Next Week", "Tomorrow"};
        for (int kind = 1; kind <= 12; ++kind)
            values.append({QString::number(kind), QString::fromLatin1(texts[kind - 1]), {}});
    }
}

void TORPFilterCtrl::columnValuePicked(const TOvFilterGridPopupListItem &item, const QString &value,
                                       const QString &text)
{
    TOvFilterCondition *condition = m_manager.workItem().findCondition(item.conditionName);
    if (auto *array = dynamic_cast<TOvFilterCondition_Array *>(condition)) {
        array->addValue(value, text);
    } else if (auto *date = dynamic_cast<TOvFilterCondition_Date *>(condition)) {
        bool ok = false;
        const int kind = value.toInt(&ok);
        if (!ok)
            return;
        date->setDateRangeKind(kind);
        date->setShowTasksWithoutDates(false);
    }
}

TORPFilterCtrl::~TORPFilterCtrl()
{
    m_listener.detach();
    m_manager.setEventsProxy(nullptr);
}

void TORPFilterCtrl::setCustomFieldManager(TCFManager *manager)
{
    m_customFields = manager;
    m_customFieldSource = manager ? std::make_unique<TCFFilterFieldSource>(*manager) : nullptr;
    m_config.setCustomFields(m_customFieldSource.get());
    m_config.registerCustomFieldKinds();
    m_grid.setCustomFieldManager(manager);
    bindCustomFieldColumns();
    m_grid.loadFromFilter();
}

void TORPFilterCtrl::bindCustomFieldColumns()
{
    const QString prefix = QStringLiteral("CF_");
    QStringList bound;
    for (const TOvFilterGridPopupListItem &item : m_columnFilters.items())
        if (item.column.startsWith(prefix, Qt::CaseInsensitive))
            bound.append(item.column);
    for (const QString &column : std::as_const(bound))
        m_columnFilters.unbindColumn(column);
    if (!m_customFields)
        return;
    // The list columns of filterable date, date-and-time and list fields filter through the
    // field's condition, as the standard columns do.
    for (int i = 0; i < m_customFields->fieldCount(); ++i) {
        const TCFField *field = m_customFields->fieldAt(i);
        bool numeric = false;
        field->numericId(&numeric);
        if (!numeric || !field->filtering())
            continue;
        QString classKey;
        if (field->kind() == cfkDate)
            classKey = QStringLiteral("TOvFilterCondition_DateOnly");
        else if (field->kind() == cfkDateTime)
            classKey = QStringLiteral("TOvFilterCondition_Date");
        else if (field->kind() == cfkList)
            classKey = QStringLiteral("TOvFilterCondition_Array");
        else
            continue;
        m_columnFilters.bindColumn(prefix + field->id(),
                                   TOvFilterStandardConfig::CustomFieldPrefix + field->id(), classKey);
    }
}

void TORPFilterCtrl::setTaskView(const QString &viewName, TViewSink sink)
{
    m_config.setConnectedView(viewName);
    m_viewSink = viewName.isEmpty() ? TViewSink() : std::move(sink);
}

void TORPFilterCtrl::setCurrentUserId(qint64 userId)
{
    m_userId = userId;
    m_config.setCurrentUserId(userId);
    if (userId <= 0)
        return;
    try {
        m_manager.loadFromXml();
    } catch (const TOvError &error) {
        m_dialogs.error(LoadFailedText.arg(QString::fromUtf8(error.what())));
    }
    m_grid.loadFromFilter();
    m_presets.refresh();
}

void TORPFilterCtrl::setPopupRunner(TOvFilterPopupRunner runner)
{
    m_grid.setPopupRunner(std::move(runner));
}

bool TORPFilterCtrl::runPopup(const QString &formClass, IOvDataObjectToString &object, int, QWidget *anchor)
{
    TFrmBaseEdit *form = m_popupForms.form(formClass);
    if (!form)
        return false;
    form->loadObject(&object);
    if (anchor) {
        // Below the field, kept on the screen.
        QPoint at = anchor->mapToGlobal(QPoint(0, anchor->height()));
        form->adjustSize();
        if (const QScreen *screen = anchor->screen()) {
            const QRect area = screen->availableGeometry();
            at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - form->width())));
            if (at.y() + form->height() > area.bottom())
                at.setY(std::max(area.top(), anchor->mapToGlobal(QPoint(0, 0)).y() - form->height()));
        }
        form->move(at);
    }
    return form->execEditor();
}

void TORPFilterCtrl::fillEditorLists(TOvFilterVGridEditorCtrl &editor)
{
    const int tag = editor.rowTag();
    if (auto *array = dynamic_cast<TOvFilterVGridEditorCtrl_Array *>(&editor)) {
        TOvArrayFilterDataObject &object = array->dataObject();
        const QStringList remembered = object.checkedValues();
        object.clear();
        object.setShowNullVisible(false);
        object.setImages({});
        QString sql;
        switch (tag) {
        case C::CodeOwner:
            sql = QStringLiteral("select id,name from resources where id<>1 and is_delete=0 order by name");
            break;
        case C::CodeAssignment:
            sql = QStringLiteral("select id,name from resources  where is_delete=0 order by name");
            break;
        case C::CodeStatus:
            sql = QStringLiteral("select id,name from statuses where is_active = 1 order by follow");
            break;
        case C::CodeDepartment:
            sql =
                QStringLiteral("select distinct department id,department name from resources where id<>1 and "
                               "is_delete=0 and department<>'' order by name");
            object.setShowNullVisible(true);
            break;
        default:
            break;
        }
        if (!sql.isEmpty()) {
            // Statuses show their pictures, as the status column does.
            const bool pictures = tag == C::CodeStatus && m_statuses && !m_statuses->images().isEmpty();
            TFbQuery query(m_dm.tr_r());
            query.execute(sql);
            while (query.next()) {
                const QString value = query.value(0).toString();
                const int image = pictures ? m_statuses->imageIndexOf(value.toLongLong()) : -1;
                object.addItem(value, query.value(1).toString(), remembered.contains(value), image);
            }
            if (pictures) {
                QList<QIcon> images;
                for (const QImage &picture : m_statuses->images())
                    images.append(QIcon(QPixmap::fromImage(picture)));
                object.setImages(images);
            }
        } else if (tag == C::CodePriority) {
            const QList<std::pair<const char *, const char *>> levels = {
                {"100", "Lowest"}, {"300", "Low"},     {"500", "Normal"},
                {"700", "High"},   {"900", "Highest"}, {"1000", "Urgent"}};
            for (int i = 0; i < levels.size(); ++i) {
                const QString value = QString::fromLatin1(levels[i].first);
                object.addItem(value, QString::fromLatin1(levels[i].second), remembered.contains(value), i);
            }
            object.setImages(priorityImages());
        } else if (tag == C::CodeCustomField && m_customFields) {
            const QString id = C::customFieldIdOf(m_grid.conditionNameOf(editor.rowName()));
            if (const TCFField *field = m_customFields->findField(id)) {
                QList<QIcon> images;
                for (int i = 0; i < field->listItemCount(); ++i) {
                    const TCFFieldArrayItem &item = field->listItem(i);
                    images.append(item.bitmap.isNull() ? QIcon() : QIcon(QPixmap::fromImage(item.bitmap)));
                    object.addItem(item.value, item.title, remembered.contains(item.value), i);
                }
                object.setImages(images);
                object.setShowNullVisible(true);
            }
        }
        array->showText();
        return;
    }
    if (auto *date = dynamic_cast<TOvFilterVGridEditorCtrl_Date *>(&editor))
        date->dataObject().showEmptyVisible = tag != C::CodeDateCreated && tag != C::CodeDateModified;
}

void TORPFilterCtrl::handleEvent(const TOvEvent &event)
{
    const auto save = [this] {
        if (m_userId <= 0)
            return;
        try {
            m_manager.saveToXml();
        } catch (const TOvError &error) {
            // The filter in memory stays as it is; the next change tries again.
            m_dialogs.error(QString::fromUtf8(error.what()));
        }
    };
    switch (event.code) {
    case OvEventCode::WorkFilterChanged:
        m_grid.loadFromFilter();
        m_presets.refresh();
        save();
        Q_EMIT workFilterChanged();
        break;
    case OvEventCode::FilterPresetsChanged:
        m_presets.refresh();
        save();
        break;
    case OvEventCode::CustomFieldCreated:
    case OvEventCode::CustomFieldChanged:
    case OvEventCode::CustomFieldDeleted:
        m_config.registerCustomFieldKinds();
        bindCustomFieldColumns();
        m_grid.loadFromFilter();
        Q_EMIT workFilterChanged();
        break;
    default:
        break;
    }
}
