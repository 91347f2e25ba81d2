#include "ui/filters/OvFilterVGridEditorCtrl.h"

#include "domain/filter/OvFilterConditions.h"
#include "widgets/propertygrid/OvPropertyGrid.h"

namespace {
QDateTime atMidnight(QDate date)
{
    return QDateTime(date, QTime(0, 0));
}
} // namespace

void TOvFilterVGridEditorCtrl::bindRow(TOvPropertyGrid *grid, const QString &rowName)
{
    m_grid = grid;
    m_rowName = rowName;
    rowBound();
}

int TOvFilterVGridEditorCtrl::rowTag() const
{
    return m_grid ? m_grid->gridModel()->tag(m_rowName) : 0;
}

// -- String ------------------------------------------------------------------------------------

void TOvFilterVGridEditorCtrl_String::saveToCondition(TOvFilterCondition &condition)
{
    auto *string = dynamic_cast<TOvFilterCondition_String *>(&condition);
    if (!string || !m_grid)
        return;
    const QString text = m_grid->gridModel()->value(m_rowName).toString();
    if (text.isEmpty())
        string->reset();
    else
        string->setStrValue(text);
}

void TOvFilterVGridEditorCtrl_String::loadFromCondition(const TOvFilterCondition *condition)
{
    if (!m_grid)
        return;
    const auto *string = dynamic_cast<const TOvFilterCondition_String *>(condition);
    m_grid->gridModel()->setValue(m_rowName,
                                  string && !string->isEmpty() ? QVariant(string->strValue()) : QVariant());
}

// -- Integer -----------------------------------------------------------------------------------

void TOvFilterVGridEditorCtrl_Integer::saveToCondition(TOvFilterCondition &condition)
{
    auto *integer = dynamic_cast<TOvFilterCondition_Integer *>(&condition);
    if (!integer || !m_grid)
        return;
    const QVariant value = m_grid->gridModel()->value(m_rowName);
    if (value.isNull() || value.toInt() == 0) {
        integer->reset();
        return;
    }
    integer->setIntValue(value.toInt());
    integer->setIsNull(false);
}

void TOvFilterVGridEditorCtrl_Integer::loadFromCondition(const TOvFilterCondition *condition)
{
    if (!m_grid)
        return;
    const auto *integer = dynamic_cast<const TOvFilterCondition_Integer *>(condition);
    m_grid->gridModel()->setValue(m_rowName, integer && !integer->isEmpty() ? QVariant(integer->intValue())
                                                                            : QVariant());
}

// -- Array -------------------------------------------------------------------------------------

void TOvFilterVGridEditorCtrl_Array::showText()
{
    if (m_grid)
        m_grid->gridModel()->setDisplayText(m_rowName, m_object.dataObjectToString());
}

void TOvFilterVGridEditorCtrl_Array::saveToCondition(TOvFilterCondition &condition)
{
    auto *array = dynamic_cast<TOvFilterCondition_Array *>(&condition);
    if (!array)
        return;
    array->reset();
    QStringList values;
    QStringList captions;
    for (int i = 0; i < m_object.count(); ++i)
        if (m_object.itemAt(i).checked) {
            values.append(m_object.itemAt(i).value);
            captions.append(m_object.itemAt(i).caption);
        }
    array->setValues(values, captions);
    array->setShowNull(m_object.nullMode() == TOvArrayFilterDataObject::ShowEmpty);
}

void TOvFilterVGridEditorCtrl_Array::loadFromCondition(const TOvFilterCondition *condition)
{
    m_object.uncheckAll();
    const auto *array = dynamic_cast<const TOvFilterCondition_Array *>(condition);
    if (!array || array->isEmpty()) {
        m_object.setNullMode(TOvArrayFilterDataObject::ShowEmpty);
    } else {
        for (int i = 0; i < array->values().size(); ++i) {
            const QString &value = array->values().at(i);
            if (!m_object.checkByValue(value))
                m_object.addItem(value, array->descriptions().value(i, value), true);
        }
        m_object.setNullMode(array->showNull() ? TOvArrayFilterDataObject::ShowEmpty
                                               : TOvArrayFilterDataObject::DontShowEmpty);
    }
    showText();
}

bool TOvFilterVGridEditorCtrl_Array::prepareEditor(const TOvFilterPopupRunner &runner, QWidget *anchor)
{
    if (!runner || !runner(QStringLiteral("TFrmEditFilterCheckList"), m_object, rowTag(), anchor))
        return false;
    showText();
    return true;
}

// -- Date --------------------------------------------------------------------------------------

std::unique_ptr<TOvDateFilterDataObject> TOvFilterVGridEditorCtrl_Date::createDataObject() const
{
    return std::make_unique<TOvDateFilterDataObject>();
}

TOvDateFilterDataObject &TOvFilterVGridEditorCtrl_Date::dataObject()
{
    if (!m_object)
        m_object = createDataObject();
    return *m_object;
}

void TOvFilterVGridEditorCtrl_Date::showText()
{
    if (m_grid)
        m_grid->gridModel()->setDisplayText(m_rowName, dataObject().dataObjectToString());
}

void TOvFilterVGridEditorCtrl_Date::saveToCondition(TOvFilterCondition &condition)
{
    auto *date = dynamic_cast<TOvFilterCondition_Date *>(&condition);
    if (!date)
        return;
    const TOvDateFilterDataObject &data = dataObject();
    date->setDateRangeKind(data.dateRangeKind());
    date->setCustomDateBegin(atMidnight(data.beginDate));
    date->setCustomDateEnd(atMidnight(data.endDate));
    date->setCustomDateOne(atMidnight(data.oneDate));
    // Rows that do not offer the choice keep what the condition got when it was created.
    if (data.showEmptyVisible)
        date->setShowTasksWithoutDates(data.showEmpty);
}

void TOvFilterVGridEditorCtrl_Date::rowBound()
{
    // The dates a task always has offer no "Show empty date".
    const int tag = rowTag();
    dataObject().showEmptyVisible = tag != 10 && tag != 11;
}

void TOvFilterVGridEditorCtrl_Date::loadFromCondition(const TOvFilterCondition *condition)
{
    TOvDateFilterDataObject &data = dataObject();
    const auto *date = dynamic_cast<const TOvFilterCondition_Date *>(condition);
    if (!date || date->isEmpty()) {
        data.mode = TOvDateFilterDataObject::None;
        data.showEmpty = true;
    } else {
        const int kind = date->dateRangeKind();
        if (kind >= 1 && kind <= 12) {
            data.mode = TOvDateFilterDataObject::Relative;
            data.relativeIndex = TOvDateFilterDataObject::relativeIndexOfKind(kind);
        } else if (kind >= 14 && kind <= 19) {
            data.mode = TOvDateFilterDataObject::OneDate;
            data.operatorIndex = kind - 14;
        } else {
            data.mode = TOvDateFilterDataObject::Range;
        }
        data.beginDate = date->customDateBegin().date();
        data.endDate = date->customDateEnd().date();
        data.oneDate = date->customDateOne().date();
        data.showEmpty = date->showTasksWithoutDates();
    }
    showText();
}

bool TOvFilterVGridEditorCtrl_Date::prepareEditor(const TOvFilterPopupRunner &runner, QWidget *anchor)
{
    if (!runner || !runner(popupFormClass(), dataObject(), rowTag(), anchor))
        return false;
    showText();
    return true;
}

std::unique_ptr<TOvDateFilterDataObject> TOvFilterVGridEditorCtrl_Date3::createDataObject() const
{
    return std::make_unique<TOvDateFilterDataObject_Date3>();
}

void TOvFilterVGridEditorCtrl_Date3::saveToCondition(TOvFilterCondition &condition)
{
    TOvFilterVGridEditorCtrl_Date::saveToCondition(condition);
    if (auto *date3 = dynamic_cast<TOvFilterCondition_Date3 *>(&condition))
        date3->setFilterDateApplyScope(static_cast<TOvDateFilterDataObject_Date3 &>(dataObject()).scope);
}

void TOvFilterVGridEditorCtrl_Date3::loadFromCondition(const TOvFilterCondition *condition)
{
    const auto *date3 = dynamic_cast<const TOvFilterCondition_Date3 *>(condition);
    static_cast<TOvDateFilterDataObject_Date3 &>(dataObject()).scope =
        date3 ? date3->filterDateApplyScope() : 0;
    TOvFilterVGridEditorCtrl_Date::loadFromCondition(condition);
}

// -- Factory -----------------------------------------------------------------------------------

TOvFilterVGridEditorCtrl *TOvFilterVGridEditorCtrlFactory_Concrete::create(const QString &classKey)
{
    const QString key = classKey.toLower();
    std::unique_ptr<TOvFilterVGridEditorCtrl> made;
    if (key == QLatin1String("tovfiltervgrideditorctrl_string"))
        made = std::make_unique<TOvFilterVGridEditorCtrl_String>();
    else if (key == QLatin1String("tovfiltervgrideditorctrl_integer"))
        made = std::make_unique<TOvFilterVGridEditorCtrl_Integer>();
    else if (key == QLatin1String("tovfiltervgrideditorctrl_array"))
        made = std::make_unique<TOvFilterVGridEditorCtrl_Array>();
    else if (key == QLatin1String("tovfiltervgrideditorctrl_date"))
        made = std::make_unique<TOvFilterVGridEditorCtrl_Date>();
    else if (key == QLatin1String("tovfiltervgrideditorctrl_date3"))
        made = std::make_unique<TOvFilterVGridEditorCtrl_Date3>();
    if (!made)
        return nullptr;
    m_created.push_back(std::move(made));
    return m_created.back().get();
}
