#pragma once

#include "domain/filter/OvFilter.h"
#include "domain/filter/OvFilterConditions.h"
#include "domain/filter/OvFilterStandard.h"
#include "shared/OvClock.h"
#include "shared/OvError.h"

#include <QDateTime>
#include <QMap>

#include <gtest/gtest.h>

// A manager with the concrete factory, counting its notifications.
class TFilterFixture : public ::testing::Test
{
protected:
    TFilterFixture()
    {
        manager.setFactory(&factory);
        manager.onChanged = [this] { ++changed; };
        manager.onApply = [this](const QString &where) {
            ++applied;
            lastApplied = where;
        };
        manager.onItemsChanged = [this] { ++itemsChanged; };
    }

    void resetCounters() { changed = applied = itemsChanged = 0; }

    template <typename T>
    T *add(TOvFilterItem &item, const QString &name, const QString &column = QStringLiteral("F"))
    {
        T probe;
        auto *condition = dynamic_cast<T *>(item.addCondition(name, probe.classKey()));
        if (condition && !column.isEmpty())
            condition->setFieldName(0, column);
        return condition;
    }
    template <typename T> T *add(const QString &name, const QString &column = QStringLiteral("F"))
    {
        return add<T>(manager.workItem(), name, column);
    }

    TOvFixedClock clock{QDateTime(QDate(2024, 3, 5), QTime(10, 15))};
    TOvFilterConditionFactory_Concrete factory;
    TOvFilterManager manager;
    int changed = 0;
    int applied = 0;
    int itemsChanged = 0;
    QString lastApplied;
};

// Custom fields held in a list.
class TFakeCustomFields : public TOvFilterCustomFieldSource
{
public:
    QList<TOvFilterCustomField> fields() const override { return list; }
    QList<TOvFilterCustomField> list;
};

// Keeps the stored document in memory, one per user.
class TFakeFilterStorage : public TOvFilterStorage
{
public:
    QByteArray load(qint64 userId) override
    {
        ++loads;
        return documents.value(userId);
    }
    void save(qint64 userId, const QString &name, const QByteArray &document) override
    {
        ++saves;
        lastName = name;
        if (failSaving)
            throw TOvError(QStringLiteral("storage failed"));
        documents.insert(userId, document);
    }

    QMap<qint64, QByteArray> documents;
    QString lastName;
    int loads = 0;
    int saves = 0;
    bool failSaving = false;
};
