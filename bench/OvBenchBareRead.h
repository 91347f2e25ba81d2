#pragma once

// The baseline of the database figures: a plain query reading rows into memory, with nothing
// of the program's datasets or views in between.
#include "fb/FbQuery.h"
#include "fb/FbTransaction.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <benchmark/benchmark.h>

// Reads up to `rows` rows of the statement in the transaction; the rows read.
inline int OvBenchReadBare(TFbTransaction &transaction, const QString &sql, int rows)
{
    TFbQuery query(transaction);
    query.execute(sql);
    QList<QVariantList> read;
    while (read.size() < rows && query.next()) {
        QVariantList row;
        for (int i = 0; i < query.fieldCount(); ++i)
            row.append(query.value(i));
        read.append(row);
    }
    benchmark::DoNotOptimize(read.size());
    return int(read.size());
}
