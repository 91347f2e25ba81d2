#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// One entry of a shared value list: the stored value, its display text, and the index of its
// image in the list's image set (-1 for none).
struct TOvValueItem
{
    QVariant value;
    QString text;
    int imageIndex = -1;
};

using TOvValueList = QList<TOvValueItem>;

// The value lists that editors and grids share.
class Tdm_service
{
public:
    static const TOvValueList &priorityList();
    static const TOvValueList &attachmentTypeList();
    static const TOvValueList &grantResultList();
    static const TOvValueList &checklistStatusList();
    static const TOvValueList &draftModeList();

    // Check box values: a checked box stores 1, an unchecked one 0 (null shows unchecked);
    // three-state boxes store 2 (checked), 1 (grayed) and 0.
    static constexpr int CheckedValue = 1;
    static constexpr int UncheckedValue = 0;
    static constexpr int ThreeStateChecked = 2;
    static constexpr int ThreeStateGrayed = 1;
    static constexpr int ThreeStateUnchecked = 0;

    // Longest text of the shared name editor.
    static constexpr int NameMaxLength = 255;

    // The display text of a value in a list, empty when the value is not listed.
    static QString textOf(const TOvValueList &list, const QVariant &value);
    static const TOvValueItem *find(const TOvValueList &list, const QVariant &value);
};
