#pragma once

#include "domain/customfields/CustomFields.h"

class Tdm_db;
class TOvEventManager;

// Keeps the custom field definitions in table CUSTOM_FIELDS, one document per field, and
// announces their changes on the event bus (42 created, 43 changed, 44 deleted, each with the
// field's id), all changes of one update bracket in one delivery.
class TOvCustomFiledsCtrl
{
public:
    // The bus may be none (nothing is announced then).
    TOvCustomFiledsCtrl(Tdm_db &db, TOvEventManager *events);
    TOvCustomFiledsCtrl(const TOvCustomFiledsCtrl &) = delete;
    TOvCustomFiledsCtrl &operator=(const TOvCustomFiledsCtrl &) = delete;

    TCFManager &manager() { return m_manager; }
    const TCFManager &manager() const { return m_manager; }

    void loadDefinitions() { m_manager.loadDefinitions(); }

private:
    QStringList listIds();
    QByteArray loadField(const QString &id);
    void saveField(const QString &id, const QByteArray &document);
    void deleteFields(const QStringList &ids);
    void post(quint8 code, const QString &id);

    Tdm_db &m_db;
    TOvEventManager *m_events;
    TCFManager m_manager{TCFManager::PerField};
};
