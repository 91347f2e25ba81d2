#include "ui/filters/DateFilterDataObject.h"

#include <QLocale>

#include <array>

namespace {
constexpr std::array<int, TOvDateFilterDataObject::RelativeCount> RelativeKinds = {4, 8, 12, 3,  2,  1,
                                                                                   7, 6, 5,  11, 10, 9};
}

TOvDateFilterDataObject::TOvDateFilterDataObject()
    : oneDate(QDate::currentDate()), beginDate(QDate::currentDate()), endDate(QDate::currentDate())
{
}

const QStringList &TOvDateFilterDataObject::relativeTexts()
{
    static const QStringList texts = {
        QStringLiteral("Yesterday"), QStringLiteral("Today"),      QStringLiteral("Tomorrow"),
        QStringLiteral("Last Week"), QStringLiteral("Last Month"), QStringLiteral("Last Year"),
        QStringLiteral("This Week"), QStringLiteral("This Month"), QStringLiteral("This Year"),
        QStringLiteral("Next Week"), QStringLiteral("Next Month"), QStringLiteral("Next Year")};
    return texts;
}

int TOvDateFilterDataObject::relativeKind(int index)
{
    return index >= 0 && index < RelativeCount ? RelativeKinds[size_t(index)] : 0;
}

int TOvDateFilterDataObject::relativeIndexOfKind(int kind)
{
    for (int i = 0; i < RelativeCount; ++i)
        if (RelativeKinds[size_t(i)] == kind)
            return i;
    return -1;
}

const QStringList &TOvDateFilterDataObject::operatorTexts()
{
    static const QStringList texts = {QStringLiteral("equal"),   QStringLiteral("doesn't equal"),
                                      QStringLiteral("less"),    QStringLiteral("less or equal"),
                                      QStringLiteral("greater"), QStringLiteral("greater or equal")};
    return texts;
}

int TOvDateFilterDataObject::dateRangeKind() const
{
    switch (mode) {
    case Relative:
        return relativeKind(relativeIndex);
    case OneDate:
        return 14 + std::clamp(operatorIndex, 0, OperatorCount - 1);
    case Range:
        return 13;
    default:
        return 0;
    }
}

QString TOvDateFilterDataObject::dataObjectToString() const
{
    const QLocale locale;
    QString text;
    switch (mode) {
    case Relative:
        text = relativeTexts().value(relativeIndex);
        break;
    case OneDate:
        text = operatorTexts().value(operatorIndex) + QLatin1Char(' ') +
               locale.toString(oneDate, QLocale::ShortFormat);
        break;
    case Range:
        text = locale.toString(beginDate, QLocale::ShortFormat) + QStringLiteral(" - ") +
               locale.toString(endDate, QLocale::ShortFormat);
        break;
    default:
        return {};
    }
    if (showEmpty && showEmptyVisible)
        text += QStringLiteral("+") + QStringLiteral("Empty date");
    return text;
}

const QStringList &TOvDateFilterDataObject_Date3::scopeTexts()
{
    static const QStringList texts = {QStringLiteral("Apply to task range and due date"),
                                      QStringLiteral("Apply to due date only"),
                                      QStringLiteral("Apply to task range only")};
    return texts;
}

QString TOvDateFilterDataObject_Date3::dataObjectToString() const
{
    QString text = TOvDateFilterDataObject::dataObjectToString();
    if (!text.isEmpty() && (scope == 1 || scope == 2))
        text += QStringLiteral(" (") + scopeTexts().at(scope) + QLatin1Char(')');
    return text;
}
