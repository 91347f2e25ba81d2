#pragma once

#include "domain/filter/OvFilterStandard.h"

class TCFManager;

// The custom field definitions as the filter sees them: the manager's fields that can hold
// values (an id that is a database number), with their type and flags.
class TCFFilterFieldSource final : public TOvFilterCustomFieldSource
{
public:
    explicit TCFFilterFieldSource(const TCFManager &manager) : m_manager(manager) {}

    QList<TOvFilterCustomField> fields() const override;

private:
    const TCFManager &m_manager;
};
