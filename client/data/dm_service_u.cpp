#include "data/dm_service_u.h"

const TOvValueList &Tdm_service::priorityList()
{
    static const TOvValueList list = {
        {1000, QStringLiteral("Urgent"), 5}, {900, QStringLiteral("Highest"), 4},
        {700, QStringLiteral("High"), 3},    {500, QStringLiteral("Normal"), 2},
        {300, QStringLiteral("Low"), 1},     {100, QStringLiteral("Lowest"), 0},
    };
    return list;
}

const TOvValueList &Tdm_service::attachmentTypeList()
{
    static const TOvValueList list = {{1, QStringLiteral("Link"), 0}, {2, QStringLiteral("File"), -1}};
    return list;
}

const TOvValueList &Tdm_service::grantResultList()
{
    static const TOvValueList list = {
        {0, QStringLiteral("Deny(By Parent)"), 1},
        {1, QStringLiteral("Allow(By Parent)"), 2},
        {2, QStringLiteral("Deny"), 3},
        {3, QStringLiteral("Allow"), 0},
    };
    return list;
}

const TOvValueList &Tdm_service::checklistStatusList()
{
    static const TOvValueList list = {
        {-1, QStringLiteral("None"), 0},        {0, QStringLiteral("Created"), 0},
        {1, QStringLiteral("Open"), -1},        {2, QStringLiteral("Waiting"), -1},
        {3, QStringLiteral("Put On Hold"), -1}, {4, QStringLiteral("Cancelled"), -1},
        {5, QStringLiteral("Ok"), -1},
    };
    return list;
}

const TOvValueList &Tdm_service::draftModeList()
{
    static const TOvValueList list = {{1, QStringLiteral("Off"), 0}, {0, QStringLiteral("On"), -1}};
    return list;
}

const TOvValueItem *Tdm_service::find(const TOvValueList &list, const QVariant &value)
{
    if (!value.isValid())
        return nullptr;
    for (const TOvValueItem &item : list) {
        if (item.value.toLongLong() == value.toLongLong())
            return &item;
    }
    return nullptr;
}

QString Tdm_service::textOf(const TOvValueList &list, const QVariant &value)
{
    const TOvValueItem *item = find(list, value);
    return item ? item->text : QString();
}
