#include "ui/filters/ArrayFilterDataObject.h"

void TOvArrayFilterDataObject::addItem(const QString &value, const QString &caption, bool checked,
                                       int imageIndex)
{
    m_items.append({value, caption, checked, imageIndex});
}

bool TOvArrayFilterDataObject::checkByValue(const QString &value)
{
    for (auto &item : m_items)
        if (item.value == value) {
            item.checked = true;
            return true;
        }
    return false;
}

bool TOvArrayFilterDataObject::containsValue(const QString &value) const
{
    for (const auto &item : m_items)
        if (item.value == value)
            return true;
    return false;
}

void TOvArrayFilterDataObject::uncheckAll()
{
    for (auto &item : m_items)
        item.checked = false;
}

QStringList TOvArrayFilterDataObject::checkedValues() const
{
    QStringList values;
    for (const auto &item : m_items)
        if (item.checked)
            values.append(item.value);
    return values;
}

QIcon TOvArrayFilterDataObject::imageOf(int index) const
{
    return index >= 0 && index < m_images.size() ? m_images.at(index) : QIcon();
}

QString TOvArrayFilterDataObject::dataObjectToString() const
{
    QStringList captions;
    for (const auto &item : m_items)
        if (item.checked)
            captions.append(item.caption);
    QString text = captions.join(QLatin1Char(','));
    if (!m_showNullVisible)
        return text;
    if (m_nullMode == ShowEmpty)
        return captions.isEmpty() ? QString() : text + QStringLiteral(" + ") + QStringLiteral("Show empty");
    if (captions.isEmpty())
        return QStringLiteral("Doesn't show empty");
    return text + QStringLiteral(" + ") + QStringLiteral("Doesn't show empty");
}
