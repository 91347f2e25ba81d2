#pragma once

#include "widgets/grid/OvGridColumn.h"
#include "widgets/grid/OvMemoryRowSource.h"

#include <QAbstractItemModelTester>
#include <QDate>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

// Rows shaped like the task list's: ID, NAME, STATUS, OWNER, DUE (date-time), HOURS, NOTE, LINK, DONE.
namespace OvWidgetsTest {
enum TField
{
    Id,
    Name,
    Status,
    Owner,
    Due,
    Hours,
    Note,
    Link,
    Done,
    Follow
};

inline QList<TOvFieldInfo> fields()
{
    return {{QStringLiteral("ID"), QMetaType::LongLong},   {QStringLiteral("NAME"), QMetaType::QString},
            {QStringLiteral("STATUS"), QMetaType::Int},    {QStringLiteral("OWNER"), QMetaType::QString},
            {QStringLiteral("DUE"), QMetaType::QDateTime}, {QStringLiteral("HOURS"), QMetaType::Double},
            {QStringLiteral("NOTE"), QMetaType::QString},  {QStringLiteral("LINK"), QMetaType::QString},
            {QStringLiteral("DONE"), QMetaType::Int},      {QStringLiteral("FOLLOW"), QMetaType::Int}};
}

// Row i: status 1 + i % 3, owner one of three, due on one of four days, hours i % 5.
inline QVariantList row(int i)
{
    static const QStringList owners = {QStringLiteral("Anna"), QStringLiteral("Tom"), QStringLiteral("Mia")};
    return {qlonglong(1000 + i),
            QStringLiteral("Task %1").arg(i, 5, 10, QLatin1Char('0')),
            1 + i % 3,
            owners[i % 3],
            QDateTime(QDate(2024, 3, 1 + i % 4), QTime(8 + i % 9, 30)),
            double(i % 5),
            i % 2 == 0 ? QStringLiteral("Note of task %1").arg(i) : QString(),
            i % 4 == 0 ? QStringLiteral("https://example.org/%1").arg(i) : QString(),
            i % 2,
            i};
}

inline QList<QVariantList> rows(int count)
{
    QList<QVariantList> list;
    for (int i = 0; i < count; ++i)
        list.append(row(i));
    return list;
}

inline TOvGridColumn column(const QString &field, const QString &caption,
                            TOvCellKind kind = TOvCellKind::Text)
{
    TOvGridColumn c;
    c.name = QStringLiteral("GVColumn_") + field;
    c.fieldName = field;
    c.caption = caption;
    c.kind = kind;
    c.width = 90;
    return c;
}

// A tree list's text column of a field ("TVColumn_" + field).
inline TOvGridColumn treeColumn(const QString &field, const QString &caption)
{
    TOvGridColumn c;
    c.name = QStringLiteral("TVColumn_") + field;
    c.fieldName = field;
    c.caption = caption;
    return c;
}

inline QList<TOvGridColumn> columns()
{
    QList<TOvGridColumn> list = {
        column(QStringLiteral("ID"), QStringLiteral("ID")),
        column(QStringLiteral("NAME"), QStringLiteral("Name")),
        column(QStringLiteral("STATUS"), QStringLiteral("Status"), TOvCellKind::ImageCombo),
        column(QStringLiteral("OWNER"), QStringLiteral("Owner")),
        column(QStringLiteral("DUE"), QStringLiteral("Due Date")),
        column(QStringLiteral("HOURS"), QStringLiteral("Hours")),
        column(QStringLiteral("LINK"), QStringLiteral("Attachment"), TOvCellKind::Hyperlink),
        column(QStringLiteral("DONE"), QStringLiteral("Done"), TOvCellKind::Check)};
    list[2].valueList = {{1, QStringLiteral("Open"), {}},
                         {2, QStringLiteral("Active"), {}},
                         {3, QStringLiteral("Closed"), {}}};
    list[4].groupByDate = true;
    return list;
}

// Runs Qt's model checks while alive and collects what they report.
class TModelCheck
{
public:
    explicit TModelCheck(QAbstractItemModel *model)
    {
        s_failures.clear();
        m_previous = qInstallMessageHandler(&TModelCheck::handler);
        m_tester = std::make_unique<QAbstractItemModelTester>(
            model, QAbstractItemModelTester::FailureReportingMode::Warning);
    }
    ~TModelCheck()
    {
        m_tester.reset();
        qInstallMessageHandler(m_previous);
    }
    static QStringList failures() { return s_failures; }

private:
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (type == QtWarningMsg &&
            QByteArray(context.category ? context.category : "").contains("modeltest"))
            s_failures.append(message);
    }
    inline static QStringList s_failures;
    QtMessageHandler m_previous = nullptr;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};
} // namespace OvWidgetsTest
