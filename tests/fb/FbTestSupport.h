#pragma once

#include "fb/FbDatabase.h"

#include <QTemporaryDir>

// An empty database of its own for each test (no schema).
struct TFbEmptyDatabase
{
    TFbEmptyDatabase()
    {
        path = dir.path() + QStringLiteral("/empty.gdb");
        db.create(path, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
    }
    QTemporaryDir dir;
    QString path;
    TFbDatabase db;
};
