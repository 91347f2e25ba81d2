#pragma once

#include "fb/FbParameterBlock.h"

#include "fb/FbHandle.h"

#include <QStringList>

class TFbDatabase;

// A transaction on one database, described by the parameter names of its block
// ("write", "read", "nowait", "wait", "rec_version", "no_rec_version", "read_committed",
// "concurrency", "consistency"). Rolled back when destroyed while active.
class TFbTransaction
{
public:
    // The read transaction of the client: "nowait", "rec_version", "read_committed".
    static QStringList readParams();
    // The write transaction of the client: "write", "nowait", "rec_version", "read_committed".
    static QStringList writeParams();

    TFbTransaction(TFbDatabase &database, QStringList params);
    ~TFbTransaction();
    TFbTransaction(const TFbTransaction &) = delete;
    TFbTransaction &operator=(const TFbTransaction &) = delete;

    void start();
    void commit();
    void commitRetaining();
    void rollback();
    // Rolls back and forgets the transaction without reporting errors.
    void forceRollback() noexcept;
    bool isActive() const { return m_handle != 0; }

    TFbDatabase &database() const { return m_database; }
    const QStringList &params() const { return m_params; }
    TFbHandle *handle() { return &m_handle; }

private:
    TFbDatabase &m_database;
    QStringList m_params;
    TFbParameterBlock m_tpb; // built once: unknown parameters fail at construction
    TFbHandle m_handle = 0;
};
