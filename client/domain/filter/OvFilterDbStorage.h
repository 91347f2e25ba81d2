#pragma once

#include "domain/filter/OvFilterStandard.h"

class TFbDatabase;
class TFbTransaction;

// The filter document of each user in table FILTERS (view code 1000): read with the given
// read transaction, written by FILTERS_IU_2 in a write transaction of its own.
class TOvFilterDbStorage : public TOvFilterStorage
{
public:
    TOvFilterDbStorage(TFbDatabase &database, TFbTransaction &read);

    QByteArray load(qint64 userId) override;
    // Commits, or rolls back and raises the database's error.
    void save(qint64 userId, const QString &name, const QByteArray &document) override;

private:
    TFbDatabase &m_database;
    TFbTransaction &m_read;
};
