#pragma once

#include "ui/editors/OvDataObject.h"

#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>

// One choice of a list condition.
struct TOvArrayFilterDataObjectItem
{
    QString value;
    QString caption;
    bool checked = false;
    int imageIndex = -1;
};

// What the check list pop-up edits: the choices, their pictures and whether tasks without a
// value are shown.
class TOvArrayFilterDataObject : public IOvDataObjectToString
{
public:
    enum TNullMode
    {
        ShowEmpty = 0,
        DontShowEmpty = 1
    };

    void addItem(const QString &value, const QString &caption, bool checked = false, int imageIndex = -1);
    void clear() { m_items.clear(); }
    int count() const { return int(m_items.size()); }
    TOvArrayFilterDataObjectItem &itemAt(int index) { return m_items[index]; }
    const TOvArrayFilterDataObjectItem &itemAt(int index) const { return m_items.at(index); }
    bool checkByValue(const QString &value);
    bool containsValue(const QString &value) const;
    void uncheckAll();
    QStringList checkedValues() const;

    const QList<QIcon> &images() const { return m_images; }
    void setImages(const QList<QIcon> &images) { m_images = images; }
    QIcon imageOf(int index) const;

    bool showNullVisible() const { return m_showNullVisible; }
    void setShowNullVisible(bool on) { m_showNullVisible = on; }
    int nullMode() const { return m_nullMode; }
    void setNullMode(int mode) { m_nullMode = mode == DontShowEmpty ? DontShowEmpty : ShowEmpty; }

    QString dataObjectToString() const override;

private:
    QList<TOvArrayFilterDataObjectItem> m_items;
    QList<QIcon> m_images;
    bool m_showNullVisible = false;
    int m_nullMode = ShowEmpty;
};
