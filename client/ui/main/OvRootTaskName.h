#pragma once

#include <QString>

class Tdm_db;
class TOvEventManager;

// The name of the root task group: read, checked and written back.
class TOvRootTaskName
{
public:
    // The size of TASKS.NAME in bytes.
    static constexpr int MaxBytes = 512;
    // Only this resource (the built-in administrator account) may rename the root.
    static constexpr qint64 AdministratorId = 2;

    // The root's name; throws TOvError on a database error.
    static QString read(Tdm_db &db);
    // Why a name cannot be stored, or an empty text when it can.
    static QString validate(const QString &name);
    // Writes the name of the root in a transaction of its own on the shared write query, then
    // announces the change (event 9 with the root id) when a bus is given. On an error the
    // transaction is rolled back and the error thrown again; the name is unchanged.
    static void write(Tdm_db &db, TOvEventManager *events, const QString &name);
};
