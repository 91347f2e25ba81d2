#include "domain/customfields/CFFilterFieldSource.h"

#include "domain/customfields/CustomFields.h"

QList<TOvFilterCustomField> TCFFilterFieldSource::fields() const
{
    QList<TOvFilterCustomField> fields;
    for (int i = 0; i < m_manager.fieldCount(); ++i) {
        const TCFField *field = m_manager.fieldAt(i);
        bool numeric = false;
        field->numericId(&numeric);
        if (!numeric)
            continue; // its id would go into SQL text
        fields.append(TOvFilterCustomField{field->id(), field->kind(), field->filtering(), field->active()});
    }
    return fields;
}
